// The recorded games of tests/recordings/ played in the page: each journal,
// in an address of the page (#j=), is taken up to its end by the game's
// wasm and ends on the screen beside it (NAME.screen: 25 lines, trailing
// blanks cut); the shortest ones are also watched (#w=), at the replay's
// pace, to the same end.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, it } from 'node:test';
import { screenDiff } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { ROOT } from './lib/paths.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

const DIR = path.join(ROOT, 'tests/recordings');
const RECORDINGS = fs.readdirSync(DIR).filter((f) => f.endsWith('.journal')).map((f) => f.slice(0, -'.journal'.length)).sort();
const link = (text) => zlib.gzipSync(Buffer.from(text, 'latin1')).toString('base64url');
const trimmed = (screen) => screen.split('\n').map((row) => row.replace(/ +$/, '')).join('\n') + '\n';
// Watched at a watcher's pace, these take a few seconds each.
const WATCHED = ['voyzen_launch_crash', 'voyzen_moon_crash'];

async function endedScreen(page, timeout) {
  await page.waitForFunction(() => ['ended', 'error'].includes(document.querySelector('#screen').getAttribute('data-state')),
    null, { polling: 20, timeout });
  return page.evaluate(() => ({
    state: document.querySelector('#screen').getAttribute('data-state'),
    screen: document.querySelector('#screen').textContent,
    status: document.querySelector('#status').textContent,
  }));
}

describe('the recorded games in the page', { concurrency: Math.min(4, CASES_AT_ONCE) }, () => {
  const site = siteFixture();

  it('there are recordings of both games', () => {
    assert.ok(RECORDINGS.some((n) => n.startsWith('voyzen_')) && RECORDINGS.some((n) => n.startsWith('cardelo_')), RECORDINGS.join(' '));
  });

  for (const name of RECORDINGS) {
    const game = name.split('_')[0];
    const marks = WATCHED.includes(name) ? ['j', 'w'] : ['j'];
    for (const mark of marks) {
      it(`${name} (#${mark}=) ends on its screen`, async () => {
        const journal = fs.readFileSync(path.join(DIR, `${name}.journal`), 'latin1');
        const wanted = fs.readFileSync(path.join(DIR, `${name}.screen`), 'latin1');
        const context = await site.context();
        try {
          const page = await context.newPage();
          const errors = [];
          page.on('pageerror', (e) => errors.push(e.message));
          await page.goto(`${site.server.url}${game}.html#${mark}=${link(journal)}`);
          const end = await endedScreen(page, mark === 'w' ? 2 * HANG_GUARD_MS : HANG_GUARD_MS);
          assert.equal(end.state, 'ended', `the game did not end by itself: ${end.status}`);
          const got = trimmed(end.screen);
          assert.equal(got, wanted, screenDiff(wanted, got, 'recorded', 'page'));
          assert.deepEqual(errors, []);
        } finally {
          await context.close();
        }
      });
    }
  }
});
