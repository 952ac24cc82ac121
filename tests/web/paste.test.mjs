// A 1 MiB paste at the first question of each game, as a burst of keydown
// events: the game's keyboard buffer never holds more than 15 keys, drops
// the rest, the refusals of those that waited are soon over, and the next
// key typed answers the question.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { PageGame } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { pageUrl } from './lib/lockstep.mjs';
import { pageBurst } from './lib/paste.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

const PASTE_KEYS = 1 << 20;

describe('a long paste at the first question', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  for (const game of ['voyzen', 'cardelo']) {
    it(`${game}: at most 15 keys wait, the rest are dropped, and the next key answers`, async () => {
      const context = await site.context();
      try {
        const g = await PageGame.open(context, pageUrl(site.server.url, game, 5));
        const out = await pageBurst((e) => g.page.evaluate(e), PASTE_KEYS);
        assert.equal(out.state, 'playing');
        assert.equal(out.end.read + out.end.dropped - out.start.read - out.start.dropped, PASTE_KEYS,
          'every key pasted was taken or dropped');
        // Once every key was in: the key taken then, and those that waited.
        assert.ok(out.handed.queued <= 14, `${out.handed.queued} keys waited behind the one taken`);
        assert.equal(out.end.read - out.handed.read, out.handed.queued, 'the game took just the keys that waited');
        assert.match(out.screen, /Do you want instructions\?/);
        const answered = await g.press('n');
        assert.equal(answered.taken, 1);
        assert.match(answered.screen, /Do you want sound effects\?/);
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
