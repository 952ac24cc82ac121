// The page for a player with a screen reader or a keyboard only: a polite
// live region says, each time the game waits for a key, the rows that
// changed since it last waited (what the terminal's screens before and
// after show), with "(beep)" for the bell, never the same twice in a row;
// the screen is a labelled region; Tab reaches every link and button, and
// Enter follows the focused one while every other key stays the game's.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { siteFixture } from './lib/fixture.mjs';
import { Lockstep, pageUrl } from './lib/lockstep.mjs';
import { PageGame } from './lib/browser.mjs';
import { pilotFor } from './lib/pilots.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

// What the region must say between two terminal screens: the rows that
// differ, trimmed, blank ones left out, top to bottom, after "(beep)" when
// the bell rang in between.
function expected(before, after, bells) {
  const was = before === null ? [] : before.split('\n');
  const rows = after.split('\n').filter((row, r) => row !== was[r]).map((row) => row.trim()).filter((row) => row !== '');
  return (bells > 0 ? ['(beep)', ...rows] : rows).join('\n');
}

const spoken = (page) => page.evaluate(() => document.getElementById('spoken').textContent);

// Keys that change nothing come twice in a row ('x', 'k'): the region then
// says nothing at all.
const PLAYS = [
  { game: 'voyzen', seed: 4, plan: ['x', 'x', 'n', 'n', 'b', { spins: 3 }, 'Escape', 'n', 'Escape', 'y'] },
  { game: 'cardelo', seed: 5, plan: ['k', 'k', 'n', 'y', '1', '2', 'Backspace', '0', 'Enter', { hands: 2, bet: '10' }, '9', '9', '9', 'Enter'] },
];

describe('the page for a screen reader and a keyboard', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  for (const c of PLAYS) {
    it(`${c.game}: the live region says what changed at each wait, from the first screen to the last`, async () => {
      const context = await site.context();
      const both = await Lockstep.start(context, site.server.url, c.game, c.seed);
      const page = both.page.page;
      try {
        // The first screen, against the page's blank one.
        assert.equal(await spoken(page), expected(null, both.term.first.screen, both.term.first.bells));
        // Every text the region takes from here on, in order.
        await page.evaluate(() => {
          const region = document.getElementById('spoken');
          window.__said = [];
          new MutationObserver(() => window.__said.push(region.textContent))
            .observe(region, { childList: true, characterData: true, subtree: true });
        });
        let prev = both.term.first;
        const check = async (name) => {
          const now = both.last;
          const want = expected(prev.screen, now.screen, now.bells - prev.bells);
          assert.equal(await spoken(page), want, `after ${name} (key ${both.keys.length})`);
          prev = now;
        };
        for (const step of c.plan) {
          if (typeof step === 'string') {
            await both.press(step);
            await check(step);
            continue;
          }
          const pilot = pilotFor(c.game, step);
          for (let name; (name = pilot.next(both.last)) !== null;) {
            await both.press(name);
            await check(name);
          }
        }
        assert.equal(both.last.state, 'ended', 'the plan plays the game to its end');
        const said = await page.evaluate(() => window.__said);
        for (let i = 1; i < said.length; ++i) assert.notEqual(said[i], said[i - 1], `the region said "${said[i]}" twice in a row`);
        assert.deepEqual(both.page.errors, []);
      } finally {
        await both.close();
        await context.close();
      }
    });
  }

  for (const game of ['voyzen', 'cardelo']) {
    it(`${game}: the screen is a labelled region; the live region is polite, outside it, and hidden from sight only`, async () => {
      const context = await site.context();
      try {
        const g = await PageGame.open(context, pageUrl(site.server.url, game, 6));
        const page = g.page;
        const region = page.getByRole('region', { name: `${game} screen, 80 by 25` });
        assert.equal(await region.count(), 1, 'one region named after the screen');
        assert.equal(await region.evaluate((el) => el.id), 'screen');
        const live = await page.evaluate(() => {
          const el = document.getElementById('spoken');
          const r = el.getBoundingClientRect();
          return { polite: el.getAttribute('aria-live'), inScreen: !!el.closest('#screen'), rendered: el.checkVisibility(),
            size: [r.width, r.height], text: el.textContent };
        });
        assert.equal(live.polite, 'polite');
        assert.equal(live.inScreen, false);
        assert.equal(live.rendered, true, 'rendered, so that screen readers read it');
        assert.ok(live.size[0] <= 1 && live.size[1] <= 1, `no bigger than a pixel on the screen: ${live.size}`);
        assert.match(live.text, /Do you want instructions\?/);
        // In the accessibility tree as the screen reader gets it.
        const tree = await page.locator('body').ariaSnapshot();
        assert.match(tree, /Do you want instructions\?/);
      } finally {
        await context.close();
      }
    });
  }

  // The page's focusable elements as Tab reaches them, from the start of
  // the page once round.
  async function tabRound(page) {
    const seen = [];
    for (let i = 0; i < 60; ++i) {
      await page.keyboard.press('Tab');
      const id = await page.evaluate(() => {
        const f = document.activeElement;
        return f === document.body ? null : f.id || f.dataset.key || f.getAttribute('href');
      });
      if (id === null || seen.includes(id)) break;
      seen.push(id);
    }
    return seen;
  }
  const reachable = (page) => page.evaluate(() => [...document.querySelectorAll('a[href], button, #screen')]
    .filter((el) => el.checkVisibility()).map((el) => el.id || el.dataset.key || el.getAttribute('href')));

  const DEVICES = [
    { what: 'at a desk', options: { viewport: { width: 1024, height: 720 } } },
    { what: 'on a touch screen', options: { viewport: { width: 915, height: 412 }, isMobile: true, hasTouch: true } },
  ];
  for (const d of DEVICES) {
    it(`Tab reaches every link and button and the screen ${d.what}; Enter follows the focused link, and is the game's on the screen`, async () => {
      const context = await site.browser.newContext(d.options);
      try {
        const g = await PageGame.open(context, pageUrl(site.server.url, 'cardelo', 8));
        const page = g.page;
        const all = await reachable(page);
        assert.ok(all.includes('./') && all.includes('screen'), `the link and the screen: ${all}`);
        assert.deepEqual((await tabRound(page)).sort(), all.sort(), 'Tab reaches each once');
        // With the link focused a letter is still the game's.
        await page.focus('header a');
        const asked = await g.press('n');
        assert.equal(asked.taken, 1, 'the game takes a letter while the link has the focus');
        assert.match(asked.screen, /Do you want sound effects\?/);
        // The next stop is the screen, where Enter is the game's (the
        // question refuses it).
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
        assert.equal((await g.press('Enter')).taken, 1, 'the game takes Enter on the screen');
        await page.keyboard.press('Shift+Tab');
        await Promise.all([page.waitForURL(site.server.url, { timeout: HANG_GUARD_MS }), page.keyboard.press('Enter')]);
        assert.match(await page.title(), /^voyzen and cardelo$/, 'Enter followed the link to the index');
      } finally {
        await context.close();
      }
    });
  }

  it('a focused touch key gives the game its own key for Enter and Space, as the terminal gets it', async () => {
    const context = await site.browser.newContext({ viewport: { width: 915, height: 412 }, isMobile: true, hasTouch: true });
    const both = await Lockstep.start(context, site.server.url, 'cardelo', 12);
    const page = both.page.page;
    try {
      for (const [code, name, by] of [[78, 'n', 'Enter'], [89, 'y', ' ']]) {
        await page.focus(`#touchkeys button[data-key="${code}"]`);
        await both.press(name, () => page.keyboard.press(by));
      }
      assert.match(both.last.screen, /Place your bet/);
      assert.deepEqual(both.page.errors, []);
    } finally {
      await both.close();
      await context.close();
    }
  });

  it('Play again by Enter, then Enter is the new game\'s again', async () => {
    const context = await site.context();
    try {
      // Seed 55's launch crashes at once: the game ends after three keys.
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 55));
      for (const k of ['n', 'n', 'b']) await g.press(k);
      assert.equal((await g.snapshot()).state, 'ended');
      const page = g.page;
      assert.equal(await page.evaluate(() => document.activeElement.id), 'again', 'Play again has the focus');
      const spokenAtEnd = await spoken(page);
      assert.match(spokenAtEnd, /\S/, 'the last screen is said');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.querySelector('#screen').dataset.state === 'playing', null, { timeout: HANG_GUARD_MS });
      const first = await g.settled(-1);
      assert.equal(first.state, 'playing');
      assert.equal(first.keysRead, 0);
      assert.match(await spoken(page), /^\(beep\)\nVOYZEN\nDo you want instructions\?/, 'the new game\'s first screen is said whole');
      const taken = await g.press('Enter');
      assert.equal(taken.taken, 1, 'the game took the Enter');
    } finally {
      await context.close();
    }
  });
});
