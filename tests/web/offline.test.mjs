// The site with no network: after the first visit every page plays from the
// service worker's cache, a page never opened included; Play again loads
// nothing; a warm reload sends no file again; a new build replaces the old
// one whole (never a page of one build with files of another); Chromium
// finds it installable; and a page opened as a file says what it needs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import { after, before, describe, it } from 'node:test';
import { chromium } from 'playwright-core';
import { chromiumArgs, chromiumPath, launchBrowser, PageGame, startServer } from './lib/browser.mjs';
import { ROOT, SITE } from './lib/paths.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

const GAMES = ['voyzen', 'cardelo'];

// The pixels of a PNG as the site's icon tool writes it (8-bit RGB, every
// row unfiltered), as rows of [r, g, b].
function pngPixels(bytes) {
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  assert.deepEqual([bytes[24], bytes[25]], [8, 2], 'an 8-bit RGB image');
  const chunks = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    if (bytes.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const row = raw.subarray(y * (1 + 3 * width), (y + 1) * (1 + 3 * width));
    assert.equal(row[0], 0, `row ${y} is unfiltered`);
    rows.push(Array.from({ length: width }, (_, x) => [row[1 + 3 * x], row[2 + 3 * x], row[3 + 3 * x]]));
  }
  return rows;
}
const state = (page) => page.evaluate(() => document.querySelector('#screen').getAttribute('data-state'));

// Opens `url` in a new page and waits until the service worker controls it.
async function controlledPage(context, url) {
  const g = await PageGame.open(context, url);
  await g.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  return g;
}

// cardelo from its first screen to its end, with sound: the opening tune
// plays (the worklet and the synth loaded) and a bet of 999 leaves.
async function cardeloWithSound(g) {
  await g.press('n');
  await g.press('y');
  await g.page.waitForFunction(() => window.speakerStats().played > 48000, null, { timeout: 20000 });
  for (const k of ['9', '9', '9']) await g.press(k);
  const last = await g.press('Enter');
  assert.equal(last.state, 'ended', last.screen);
  return last;
}

async function playAgain(g) {
  await g.page.getByRole('button', { name: /play again/i }).click();
  return g.settled(-1);
}

// The page's text outside the screen: where messages go.
const messageOf = (page) => page.evaluate(() => {
  const s = document.querySelector('#screen');
  return document.body.innerText.replace(s.innerText, '').trim();
});

// A copy of the built site to deploy builds into, served by its own server.
function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'offline-site-'));
  for (const name of fs.readdirSync(SITE)) fs.copyFileSync(path.join(SITE, name), path.join(dir, name));
  return dir;
}

const buildOf = (dir) => /const BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'service-worker.js'), 'utf8'))[1];

// A new build of the site in `dir`: `change` edits its files, then the
// service worker is stamped again, as the build does, with `except` left
// out of the files it checks (to make a worker whose files do not match).
function deploy(dir, change) {
  const worker = fs.readFileSync(path.join(dir, 'service-worker.js'), 'utf8');
  const files = [...worker.matchAll(/\['([^']+)', '[0-9a-f]{64}'\]/g)].map((m) => m[1]);
  const kept = change(dir) ?? {};
  execFileSync('cmake', [`-DSITE=${kept.stampFrom ?? dir}`, `-DTEMPLATE=${path.join(ROOT, 'web/service-worker.js.in')}`,
    `-DOUTPUT=${path.join(dir, 'service-worker.js')}`, `-DFILES=${files.join(',')}`,
    '-P', path.join(ROOT, 'web/stamp-service-worker.cmake')]);
  return buildOf(dir);
}

// Evaluates `f(arg)` in the page, awaiting it, until it is true.
async function until(page, f, arg, what, timeoutMs = 20000) {
  for (const deadline = Date.now() + timeoutMs; ;) {
    if (await page.evaluate(f, arg).catch(() => false)) return;
    if (Date.now() > deadline) assert.fail(`timed out waiting until ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const onlyCache = (page, build) => until(page, (b) => caches.keys().then((k) => k.length === 1 && k[0].endsWith(' ' + b)),
  build, `the only cache is build ${build}'s`);

const MARK = (n) => `\n/* build ${n} */\n`;
const styleOf = (page) => page.evaluate(() => fetch('style.css').then((r) => r.text()));
const cachesOf = (page) => page.evaluate(() => caches.keys());

describe('the site offline and installed', { concurrency: CASES_AT_ONCE }, () => {
  let server;
  let browser;
  before(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
  });
  after(async () => {
    await Promise.allSettled([browser?.close(), server?.close()]);
  });

  it('after the first visit, with no network: a reload, a page never opened, sound, and Play again', async () => {
    const context = await browser.newContext();
    try {
      const first = await controlledPage(context, `${server.url}voyzen.html?seed=3`);
      await context.setOffline(true);
      // The same page at another address (its seed, a fragment), reloaded.
      await first.page.goto(`${server.url}voyzen.html?seed=55#screen`);
      await first.settled(-1);
      await first.press('n');
      await first.press('y');
      await first.page.waitForFunction(() => window.speakerStats().played > 48000, null, { timeout: 20000 });
      assert.doesNotMatch(await messageOf(first.page), /No sound/);
      // The other game, never opened online; and the index.
      const other = await PageGame.open(context, `${server.url}cardelo.html?seed=7`);
      await cardeloWithSound(other);
      const again = await playAgain(other);
      assert.equal(again.state, 'playing');
      assert.match(again.screen, /CARDELO/);
      await cardeloWithSound(other);
      const index = await context.newPage();
      await index.goto(server.url);
      assert.match(await index.textContent('h1'), /voyzen and cardelo/);
      assert.deepEqual([...first.errors, ...other.errors], []);
    } finally {
      await context.close();
    }
  });

  it('Play again loads nothing: it plays, with sound, with no network and no service worker', async () => {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    try {
      const g = await PageGame.open(context, `${server.url}cardelo.html?seed=8`);
      await cardeloWithSound(g);
      const asked = [];
      g.page.on('request', (r) => asked.push(r.url()));
      await context.setOffline(true);
      const again = await playAgain(g);
      assert.equal(again.state, 'playing');
      await cardeloWithSound(g);
      assert.doesNotMatch(await messageOf(g.page), /No sound|could not/);
      assert.deepEqual(asked, [], 'nothing was fetched');
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  // A reload once everything is loaded: the files come from the service
  // worker, or without one from the browser's cache, checked with 304s.
  for (const serviceWorkers of ['allow', 'block']) {
    it(`a warm reload sends no file again (service worker: ${serviceWorkers})`, async () => {
      // A server of its own, so that only this page's requests are seen.
      const own = await startServer({ log: true });
      const context = await browser.newContext({ serviceWorkers });
      try {
        const g = serviceWorkers === 'allow'
          ? await controlledPage(context, `${own.url}voyzen.html?seed=4`)
          : await PageGame.open(context, `${own.url}voyzen.html?seed=4`);
        await g.page.waitForLoadState('networkidle');
        const from = own.responses.length;
        await g.page.reload();
        await g.settled(-1);
        await g.page.waitForLoadState('networkidle');
        const sent = own.responses.slice(from);
        assert.deepEqual(sent.filter((r) => r.status !== 304), [], 'only 304s');
        assert.ok(sent.length > (serviceWorkers === 'allow' ? 0 : 5), `the files are checked: ${JSON.stringify(sent)}`);
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
        await own.close();
      }
    });
  }

  it('a new build replaces the cached one, whole, on the next visit', async () => {
    const dir = copySite();
    const own = await startServer({ args: [dir], log: true });
    const context = await browser.newContext();
    try {
      const v1 = buildOf(dir);
      const first = await controlledPage(context, `${own.url}cardelo.html?seed=2`);
      assert.deepEqual((await cachesOf(first.page)).map((k) => k.split(' ').pop()), [v1]);
      await first.close();
      const v2 = deploy(dir, (d) => fs.appendFileSync(path.join(d, 'style.css'), MARK(2)));
      assert.notEqual(v2, v1, 'a new build is a new version');
      // The next visit starts from the old cache, finds the new build and,
      // having had no key yet, takes it and reloads.
      const next = new PageGame(await context.newPage());
      await next.page.goto(`${own.url}cardelo.html?seed=2`);
      await onlyCache(next.page, v2);
      await until(next.page, () => performance.getEntriesByType('navigation')[0].type === 'reload'
        && fetch('style.css').then((r) => r.text()).then((t) => t.includes('build 2')), null, 'the page reloaded with the new style');
      await next.settled(-1);
      assert.equal(await state(next.page), 'playing');
      await context.setOffline(true);
      await next.page.reload();
      await next.settled(-1);
      assert.ok((await styleOf(next.page)).includes(MARK(2)), 'offline, the new build plays');
      assert.deepEqual(next.errors, []);
    } finally {
      await context.close();
      await own.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  it('a page that has begun keeps its build; the next visit gets the new one', async () => {
    const dir = copySite();
    const own = await startServer({ args: [dir] });
    const context = await browser.newContext();
    try {
      const g = await controlledPage(context, `${own.url}cardelo.html?seed=5`);
      await g.press('n');
      await g.page.evaluate(() => { window.stayed = true; });
      const v2 = deploy(dir, (d) => fs.appendFileSync(path.join(d, 'style.css'), MARK(2)));
      await g.page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        await r.update();
        for (let i = 0; i < 200 && !r.waiting; ++i) await new Promise((f) => setTimeout(f, 50));
      });
      assert.ok(await g.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null)), 'the new build waits');
      assert.equal(await g.page.evaluate(() => window.stayed), true, 'the page was not reloaded');
      assert.ok(!(await styleOf(g.page)).includes('build 2'), 'the old page gets the old files');
      await g.press('n');
      await g.close();
      const next = await controlledPage(context, `${own.url}cardelo.html?seed=5`);
      await onlyCache(next.page, v2);
      assert.ok((await styleOf(next.page)).includes('build 2'));
    } finally {
      await context.close();
      await own.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  it('a build whose files do not match its worker (a deployment under way) is not taken', async () => {
    const dir = copySite();
    const own = await startServer({ args: [dir] });
    const context = await browser.newContext();
    try {
      const v1 = buildOf(dir);
      const first = await controlledPage(context, `${own.url}voyzen.html?seed=6`);
      // The worker of build 3 is out, but style.css is still build 2's.
      const staged = copySite();
      fs.appendFileSync(path.join(staged, 'style.css'), MARK(3));
      deploy(dir, () => ({ stampFrom: staged }));
      fs.appendFileSync(path.join(dir, 'style.css'), MARK(2));
      fs.rmSync(staged, { recursive: true, force: true });
      const failed = await first.page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        await r.update().catch(() => {});
        for (let i = 0; i < 100 && r.installing; ++i) await new Promise((f) => setTimeout(f, 50));
        return r.waiting === null && r.installing === null;
      });
      assert.ok(failed, 'the new worker was given up');
      assert.deepEqual((await cachesOf(first.page)).map((k) => k.split(' ').pop()), [v1]);
      await context.setOffline(true);
      await first.page.reload();
      await first.settled(-1);
      assert.ok(!(await styleOf(first.page)).includes('build'), 'still the first build, whole');
    } finally {
      await context.close();
      await own.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  for (const where of ['', 'voyzen.html', 'cardelo.html']) {
    it(`${where || 'the index'} links the manifest and registers the service worker`, async () => {
      const context = await browser.newContext();
      try {
        const page = await context.newPage();
        await page.goto(`${server.url}${where}`);
        assert.equal(await page.locator('link[rel="manifest"]').getAttribute('href'), 'site.webmanifest');
        const scope = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.scope));
        assert.equal(scope, server.url);
      } finally {
        await context.close();
      }
    });
  }

  it('Chromium finds the site installable; its manifest names both games, with icons of their sizes', async () => {
    // Installing needs a profile of its own (not an incognito context).
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'offline-profile-'));
    const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath(), args: chromiumArgs(), headless: true });
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const { url, errors, data } = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.display, 'standalone');
      assert.equal(manifest.name, 'voyzen and cardelo');
      assert.deepEqual(manifest.shortcuts.map((s) => s.url), GAMES.map((g) => `${g}.html`));
      const icons = [...manifest.icons, ...manifest.shortcuts.flatMap((s) => s.icons)];
      for (const icon of icons) {
        const bytes = Buffer.from(await (await fetch(new URL(icon.src, url))).arrayBuffer());
        assert.equal(bytes.subarray(1, 4).toString(), 'PNG', icon.src);
        assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, icon.src);
      }
      // Installed, the icon may be cut to any shape: the maskable one is
      // black to its edges and draws nothing outside the middle circle of
      // 80 %, and it shows the games' names, as the others do.
      const maskable = manifest.icons.filter((i) => (i.purpose ?? '').split(' ').includes('maskable'));
      assert.equal(maskable.length, 1, `one maskable icon: ${JSON.stringify(manifest.icons)}`);
      const rows = pngPixels(Buffer.from(await (await fetch(new URL(maskable[0].src, url))).arrayBuffer()));
      const size = rows.length;
      let drawn = 0;
      for (const [y, row] of rows.entries()) {
        for (const [x, [r, g, b]] of row.entries()) {
          if (r + g + b === 0) continue;
          ++drawn;
          const d = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2);
          assert.ok(d <= 0.4 * size, `pixel ${x},${y} is drawn ${(d / size * 100).toFixed(1)} % from the middle`);
        }
      }
      assert.ok(drawn > size * size * 0.02, `the picture is there: ${drawn} pixels`);
      for (const [x, y] of [[0, 0], [size - 1, 0], [0, size - 1], [size - 1, size - 1]]) {
        assert.deepEqual(rows[y][x], [0, 0, 0], 'black to the corners');
      }
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  for (const game of GAMES) {
    it(`${game}: opened as a file, the page says to open it through a web server`, async () => {
      const context = await browser.newContext();
      try {
        const page = await context.newPage();
        await page.goto(pathToFileURL(path.join(SITE, `${game}.html`)).href);
        await page.waitForFunction(() => document.querySelector('#screen').getAttribute('data-state') !== 'loading', null, { timeout: 10000 });
        assert.equal(await state(page), 'error');
        assert.match(await messageOf(page), /open it through a web server, for example \.\/run web/);
      } finally {
        await context.close();
      }
    });
  }
});
