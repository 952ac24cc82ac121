// What each test file shares: one server and one browser, started once.
import { after, before } from 'node:test';
import { launchBrowser, startServer } from './browser.mjs';

export function siteFixture() {
  const f = { server: null, browser: null };
  before(async () => {
    [f.server, f.browser] = await Promise.all([startServer(), launchBrowser()]);
  });
  after(async () => {
    await Promise.allSettled([f.browser?.close(), f.server?.close()]);
  });
  // A fresh browser context (no cache, no storage) for one test.
  f.context = () => f.browser.newContext({ viewport: { width: 1024, height: 720 } });
  return f;
}
