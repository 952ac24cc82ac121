// The same keys to the terminal game and to its page give the same 80x25
// screen after every key, from the title to the last screen, and Play
// again starts the same game again.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { siteFixture } from './lib/fixture.mjs';
import { expectSameScreen, Lockstep } from './lib/lockstep.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

const PAGES_V = ['y', 'b', 'c', 'C', 'c', 'b', 'B', 'r'];        // through the instruction pages and back
const PAGES_C = ['k', 'Y', 'b', 'c', 'C', 'c', 'b', 'b', 'R'];   // with a refused key first

const CASES = [
  { what: 'voyzen: pages, refused keys, three spins, a declined quit, then quit', game: 'voyzen', seed: 1,
    plan: ['x', ...PAGES_V, 'q', 'n', 'x', 'b', { spins: 3 }, 'Escape', 'x', 'n', 'Escape', 'y'] },
  { what: 'voyzen: four spins, then quit', game: 'voyzen', seed: 2,
    plan: ['N', 'n', 'B', { spins: 4 }, 'Escape', 'Y'] },
  { what: 'voyzen: the launch that crashes', game: 'voyzen', seed: 55,
    plan: ['n', 'n', 'b'] },
  { what: 'cardelo: pages, bets refused below and above the limits, four hands, leave with 999', game: 'cardelo', seed: 1,
    plan: [...PAGES_C, 'n', '3', 'Enter', '2', '5', '0', 'Enter', '1', '0', 'Enter', { hands: 3, bet: '10' },
      '9', '9', '9', 'Enter'] },
  { what: 'cardelo: sound on, a bet typed over with Backspace, five hands', game: 'cardelo', seed: 2,
    plan: ['n', 'y', '1', '2', 'Backspace', '5', 'Enter', { hands: 4, bet: '100' }, '9', '9', '9', 'Enter'] },
  { what: 'cardelo: six hands of the smallest bet', game: 'cardelo', seed: 3,
    plan: ['N', 'n', { hands: 6, bet: '5' }, '9', '9', '9', 'Enter'] },
];

describe('the page shows the terminal\'s screens', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  for (const c of CASES) {
    it(`${c.what} (seed ${c.seed})`, async () => {
      const context = await site.context();
      const both = await Lockstep.start(context, site.server.url, c.game, c.seed);
      try {
        const last = await both.play(c.plan);
        assert.equal(last.state, 'ended', `the plan ended before the game did:\n${last.screen}`);
        assert.equal(last.status, 0, 'the terminal game ended by itself');

        // The last screen stays, with a way to play again: the same seed
        // from the address, so the same first screen.
        const page = both.page.page;
        const again = page.getByRole('button', { name: /play again/i });
        assert.ok(await again.isVisible(), 'a visible Play again button');
        await page.evaluate(() => {
          window.__states = [];
          new MutationObserver((records) => {
            for (const r of records) window.__states.push(r.target.getAttribute('data-state'));
          }).observe(document.querySelector('#screen'), { attributes: true, attributeFilter: ['data-state'] });
        });
        await again.click();
        const playing = await page.waitForFunction(() => window.__states.includes('playing'), null, { polling: 10, timeout: HANG_GUARD_MS })
          .then(() => true, () => false);
        const seen = await page.evaluate(() => ({ states: window.__states, status: document.body.innerText.split('\n').slice(-4) }));
        assert.ok(playing, `Play again never reached "playing": ${JSON.stringify(seen)}`);
        const first = await both.page.settled(-1);
        assert.deepEqual([...new Set(seen.states)].slice(0, 2), ['loading', 'playing'], `states after Play again: ${seen.states}`);
        expectSameScreen(both.term.first, first, ['(Play again)']);
        assert.equal(await again.isVisible(), false, 'Play again is gone while the game runs');
        assert.deepEqual(both.page.errors, []);
      } finally {
        await both.close();
        await context.close();
      }
    });
  }
});
