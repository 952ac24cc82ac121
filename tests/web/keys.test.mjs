// Keys the games never see, typed between the digits of a bet, leave no
// trace on the line or in the game's key count; Backspace erases; Escape
// reaches the trip's quit question. The terminal, given the same keys less
// the dropped ones, shows what the page must show.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { siteFixture } from './lib/fixture.mjs';
import { key } from './lib/keys.mjs';
import { Lockstep } from './lib/lockstep.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

const DROPPED = [
  'ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
  'Tab', 'F1', 'F2', 'F9', 'F12',
  'Control+a', 'Control+b', 'Control+Shift+K', 'Control+1',
  'Alt+x', 'Alt+5', 'Alt+Backspace', 'Meta+m', 'Meta+2',
];

// Each dropped key between two keys that edit the bet line.
const EDITS = ['1', 'Backspace', '2', '5', 'Backspace', '0'];

describe('keys the games never see', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  for (const [i, group] of [DROPPED.slice(0, 12), DROPPED.slice(12)].entries()) {
    it(`between the digits of a bet: ${group.join(', ')}`, async () => {
      const context = await site.context();
      const both = await Lockstep.start(context, site.server.url, 'cardelo', 11 + i);
      const page = both.page.page;
      try {
        await both.play(['n', 'n']);
        const url = page.url();
        for (const [k, name] of group.entries()) {
          assert.ok(key(name).dropped);
          const before = await both.page.keysRead();
          await page.keyboard.press(name);
          // The next key the game takes must be the only one it took.
          await both.press(EDITS[k % EDITS.length]);
          assert.equal(await both.page.keysRead(), before + 1, `${name} reached the game`);
          assert.equal(page.url(), url, `${name} navigated the page`);
          assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0], `${name} scrolled the page`);
        }
        const line = both.last.screen.split('\n')[19];
        assert.match(line, /Place your bet {2}\d*\s*$/, 'only digits on the bet line');
        // Tab has left the focus on a link, which Enter would follow: a
        // click on the screen gives the game its Enter back.
        await page.click('#screen');
        await both.play(['Enter', { hands: 1, bet: '5' }]);
        assert.deepEqual(both.page.errors, []);
      } finally {
        await both.close();
        await context.close();
      }
    });
  }

  const EDITING = [
    { what: 'Backspace erases the last digit', keys: ['1', '2', 'Backspace', '5'], line: 'Place your bet  15' },
    { what: 'Backspace on an empty line erases nothing', keys: ['Backspace', '7', 'Backspace', 'Backspace', '8'], line: 'Place your bet  8' },
    { what: 'Backspace to nothing, then typed again', keys: ['4', '0', 'Backspace', 'Backspace', '2', '0'], line: 'Place your bet  20' },
  ];
  for (const c of EDITING) {
    it(c.what, async () => {
      const context = await site.context();
      const both = await Lockstep.start(context, site.server.url, 'cardelo', 21);
      try {
        await both.play(['n', 'n', ...c.keys]);
        assert.equal(both.last.screen.split('\n')[19].trimEnd(), ' '.repeat(32) + c.line);
        // The bet taken is the one shown: the bankroll after the hand is
        // the terminal's.
        await both.play(['Enter', { hands: 0, bet: '5' }]);
        assert.match(both.last.screen, /Bankroll is \$/);
      } finally {
        await both.close();
        await context.close();
      }
    });
  }

  it('a key the game takes is the page\'s alone; one it never sees stays the browser\'s', async () => {
    // A window smaller than the page, so that a key could scroll it.
    const context = await site.browser.newContext({ viewport: { width: 480, height: 240 } });
    const both = await Lockstep.start(context, site.server.url, 'cardelo', 22);
    const page = both.page.page;
    try {
      await both.play(['n', 'n']);
      await page.evaluate(() => {
        window.__handled = [];
        window.addEventListener('keydown', (e) => window.__handled.push([e.key, e.defaultPrevented]));
      });
      const taken = ['Space', '7', 'Backspace', '/', "'", '1'];
      for (const name of taken) await both.press(name === 'Space' ? ' ' : name, () => page.keyboard.press(name));
      for (const name of ['ArrowDown', 'PageDown', 'End', 'Tab']) await page.keyboard.press(name);
      const handled = await page.evaluate(() => window.__handled);
      assert.deepEqual(handled.slice(0, taken.length).map(([, prevented]) => prevented), taken.map(() => true),
        `the game's keys have their default action prevented: ${JSON.stringify(handled)}`);
      assert.deepEqual(handled.slice(taken.length).map(([, prevented]) => prevented), [false, false, false, false],
        `the other keys are left to the browser: ${JSON.stringify(handled)}`);
      // The bet line shows what the game took, and nothing else (once a
      // click has taken the focus from the link Tab moved it to).
      await page.click('#screen');
      await both.press('Enter');
      await both.play([{ hands: 0, bet: '5' }]);
    } finally {
      await both.close();
      await context.close();
    }
  });

  it('the touch keys give the game the keys they show', async () => {
    const context = await site.browser.newContext({ viewport: { width: 800, height: 600 }, hasTouch: true, isMobile: true });
    const both = await Lockstep.start(context, site.server.url, 'cardelo', 23);
    const page = both.page.page;
    try {
      const row = page.locator('#touchkeys');
      assert.ok(await row.isVisible(), 'the touch keys show on a touch screen');
      const CODES = { Enter: 13, Backspace: 8, Escape: 27 };
      const tap = (name) => () => page.tap(`#touchkeys button[data-key="${CODES[name] ?? name.toUpperCase().charCodeAt(0)}"]`);
      for (const name of ['n', 'y', '1', '2', 'Backspace', '5', 'Enter', 's']) await both.press(name, tap(name));
      assert.deepEqual(both.page.errors, []);
    } finally {
      await both.close();
      await context.close();
    }
  });

  it('Escape at the spin prompt asks whether to quit; N goes back to the wheel', async () => {
    const context = await site.context();
    const both = await Lockstep.start(context, site.server.url, 'voyzen', 31);
    try {
      await both.play(['n', 'n', 'b']);
      const quit = 'Do you want to quit this game?  Y or N';
      await both.press('Escape');
      assert.ok(both.last.screen.split('\n')[20].includes(quit), both.last.screen);
      await both.press('n');
      assert.ok(both.last.screen.split('\n')[20].includes('Press ENTER to spin cosmic wheel'), both.last.screen);
      await both.play(['Escape', 'y']);
      assert.equal(both.last.state, 'ended');
      assert.ok(both.last.screen.includes('BYE FOR NOW SPACE CAPTAIN!'), both.last.screen);
    } finally {
      await both.close();
      await context.close();
    }
  });
});
