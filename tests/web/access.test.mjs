// The page for a player with a screen reader or a keyboard only: a polite
// live region says, each time the game waits for a key, the rows that
// changed since it last waited (what the terminal's screens before and
// after show), with "(beep)" for the bell, never the same twice in a row;
// the screen is a labelled region; Tab reaches every link and button, and
// Enter follows the focused one while every other key stays the game's.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { axeViolations } from './lib/axe.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { Lockstep, pageUrl } from './lib/lockstep.mjs';
import { PageGame } from './lib/browser.mjs';
import { pilotFor } from './lib/pilots.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

// What a player hears, between two terminal screens around one key, as
// the page's announcement at the wait: the rows that differ, trimmed, blank
// ones left out, after "(beep)" when the bell rang and after the number
// typed when ENTER ended one; the prompt (the cursor's row) last. A
// character typed into a number is said alone and a backspace there says
// the row; a key that changed nothing says the question again, or its
// answers ("Y or N", or the same words with a no-break space after them)
// when the region holds the question already. `typing`
// carries the number being typed from key to key.
class Hearing {
  typing = null;

  expect(before, after, name, held) {
    const was = before.screen.split('\n');
    const rows = after.screen.split('\n');
    const [col, row] = after.cursor;
    const changed = rows.map((text, r) => ({ r, text })).filter((c) => c.text !== was[c.r]);
    const onlyTheRow = changed.length === 1 && changed[0].r === row - 1 && before.cursor[1] === row;
    if (onlyTheRow && name.length === 1 && rows[row - 1] === was[row - 1].slice(0, before.cursor[0] - 1) + name + was[row - 1].slice(col - 1)) {
      this.typing = (this.typing ?? '') + name;
      return { lines: [name] };
    }
    if (onlyTheRow && name === 'Backspace' && this.typing !== null) {
      this.typing = this.typing.slice(0, -1);
      return { lines: [rows[row - 1].trim()] };
    }
    const lines = changed.map((c) => c.text.trim()).filter((t) => t !== '');
    const prompt = rows[row - 1].trim();
    const first = [];
    if (name === 'Enter' && this.typing) first.push(this.typing.trim());
    this.typing = null;
    if (after.bells > before.bells) first.push('(beep)');
    if (lines.length === 0 && first.length === 0 && after.state !== 'ended' && prompt) {
      // The same words again differ by a no-break space.
      const short = prompt.lastIndexOf('  ') < 0 ? `${prompt}\u00a0` : prompt.slice(prompt.lastIndexOf('  ')).trim();
      return { lines: [held === prompt ? short : prompt] };
    }
    const last = after.state !== 'ended' && lines.includes(prompt) ? prompt : null;
    if (last !== null) lines.splice(lines.indexOf(prompt), 1);
    return { first, lines, last };
  }
}

// Checks what the region said after a key against what the player must
// hear (`want`, from Hearing): `wrote` is every text the region took since
// the key, `now` what it holds. Screens that stood still on the way (a
// launch, a pause of a second) may have been said before the wait: then
// those and the last say every row between them, and the last says
// nothing else.
function checkHeard(want, wrote, now, where) {
  const lines = now === '' ? [] : now.split('\n');
  if (want.first === undefined) {
    assert.deepEqual(lines, want.lines, where);
    return;
  }
  const all = [...want.first, ...want.lines, ...(want.last === null ? [] : [want.last])];
  const before = wrote.slice(0, wrote.at(-1) === now ? -1 : undefined);
  if (before.length === 0) {
    // Nothing was said on the way: the rows in the order they came, the
    // prompt last.
    assert.deepEqual(lines.slice(0, want.first.length), want.first, `${where}: ${now}`);
    assert.deepEqual(lines.slice(want.first.length, want.first.length + want.lines.length).sort(), [...want.lines].sort(), `${where}: ${now}`);
    if (want.last !== null) assert.equal(lines.at(-1), want.last, `${where}: the prompt last: ${now}`);
    assert.equal(lines.length, all.length, `${where}: ${now}`);
    return;
  }
  const said = before.concat(now).flatMap((t) => t.split('\n'));
  for (const line of all) assert.ok(said.includes(line), `${where}: "${line}" was said: ${JSON.stringify(before.concat(now))}`);
  for (const line of lines) assert.ok(all.includes(line), `${where}: "${line}" is new: ${JSON.stringify(before.concat(now))}`);
  if (want.last !== null && lines.includes(want.last)) assert.equal(lines.at(-1), want.last, `${where}: the prompt last: ${now}`);
}

const spoken = (page) => page.evaluate(() => document.getElementById('spoken').textContent);

// Keys that change nothing come twice in a row ('x', 'k'): the question is
// said again, then its answers. A bet is typed digit by digit, with a
// backspace.
const PLAYS = [
  { game: 'voyzen', seed: 4, plan: ['x', 'x', 'n', 'n', 'c', 'c', 'b', { spins: 3 }, 'Escape', 'n', 'Escape', 'y'] },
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
        // The first screen, against the page's blank one: the prompt last.
        const blank = { screen: '', cursor: [1, 1], bells: 0, state: 'waiting' };
        const hearing = new Hearing();
        checkHeard(hearing.expect(blank, both.term.first, '', ''), [], await spoken(page), 'the first screen');
        // Every text the region takes from here on, in order.
        await page.evaluate(() => {
          const region = document.getElementById('spoken');
          window.__said = [];
          new MutationObserver(() => window.__said.push(region.textContent))
            .observe(region, { childList: true, characterData: true, subtree: true });
        });
        let prev = both.term.first;
        const heard = async (name) => {
          const held = await spoken(page);
          const from = await page.evaluate(() => window.__said.length);
          return async () => {
            const now = both.last;
            const [wrote, text] = await page.evaluate((n) => [window.__said.slice(n), document.getElementById('spoken').textContent], from);
            checkHeard(hearing.expect(prev, now, name, held), wrote, text, `after ${name} (key ${both.keys.length})`);
            prev = now;
          };
        };
        for (const step of c.plan) {
          if (typeof step === 'string') {
            const check = await heard(step);
            await both.press(step);
            await check();
            continue;
          }
          const pilot = pilotFor(c.game, step);
          for (let name; (name = pilot.next(both.last)) !== null;) {
            const check = await heard(name);
            await both.press(name);
            await check();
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

  // Every text the region takes from now on, in order, in window.__said.
  const listen = (page) => page.evaluate(() => {
    const region = document.getElementById('spoken');
    window.__said = [];
    new MutationObserver(() => window.__said.push(region.textContent))
      .observe(region, { childList: true, characterData: true, subtree: true });
  });

  it('voyzen with sound: "IGNITION!" is said while the launch plays, long before the next prompt', async () => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 4));
      await g.press('n');
      assert.match((await g.press('y')).screen, /Press B when ready to blast off/);
      await listen(g.page);
      await g.page.keyboard.press('b');
      // The launch's effect holds the screen for many seconds: it is said
      // while it stands, with the game still busy.
      await g.page.waitForFunction(() => window.__said.includes('IGNITION!'), null, { timeout: 60000 });
      const now = await g.page.evaluate(() => ({ screen: document.querySelector('#screen').textContent, waiting: window.gameWaiting() }));
      assert.match(now.screen, /IGNITION!/, 'the screen said is the one standing');
      assert.equal(now.waiting, false, 'the game is still busy with the launch');
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  it('voyzen: the spin is said before the situation, and the question last', async () => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 4));
      for (const k of ['n', 'n', 'b']) await g.press(k);
      await listen(g.page);
      const after = await g.press('Enter');
      const spun = /You spun a (\d+)/.exec(after.screen);
      assert.ok(spun, `the screen shows the spin:\n${after.screen}`);
      const lines = (await g.page.evaluate(() => window.__said)).flatMap((t) => t.split('\n'));
      assert.ok(lines.indexOf(spun[0]) >= 0, `the spin is said: ${JSON.stringify(lines)}`);
      assert.equal(lines.at(-1), 'Press E - F - R or N', `the question comes last: ${JSON.stringify(lines)}`);
      const situation = after.screen.split('\n')[4].trim();
      assert.ok(lines.indexOf(spun[0]) < lines.lastIndexOf(situation), `the spin before the situation: ${JSON.stringify(lines)}`);
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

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
        await Promise.all([page.waitForURL(site.server.url, { timeout: 10000 }), page.keyboard.press('Enter')]);
        assert.match(await page.title(), /^voyzen and cardelo$/, 'Enter followed the link to the index');
      } finally {
        await context.close();
      }
    });
  }

  // axe-core's rules at every device size: the page as it first plays,
  // with the journal's controls shown, its menu open where the controls
  // are folded, and the page once the game has ended.
  const SIZES = [
    { name: 'phone sideways', viewport: { width: 915, height: 412 }, touch: true },
    { name: 'phone upright', viewport: { width: 412, height: 915 }, touch: true },
    { name: 'tablet sideways', viewport: { width: 1280, height: 800 }, touch: true },
    { name: 'tablet upright', viewport: { width: 800, height: 1280 }, touch: true },
    { name: 'desk', viewport: { width: 1024, height: 720 }, touch: false },
    { name: 'desk at 200 %', viewport: { width: 512, height: 360 }, scale: 2, touch: false },
  ];
  for (const d of SIZES) {
    for (const game of ['voyzen', 'cardelo']) {
      it(`${game} on a ${d.name}: axe-core finds no violation, playing, in the menu and ended`, async () => {
        const context = await site.browser.newContext({ viewport: d.viewport, deviceScaleFactor: d.scale ?? (d.touch ? 2 : 1), isMobile: d.touch, hasTouch: d.touch });
        try {
          // Seed 55's launch crashes at once: voyzen ends after three keys.
          const seed = game === 'voyzen' ? 55 : 7;
          const g = await PageGame.open(context, pageUrl(site.server.url, game, seed));
          const page = g.page;
          assert.deepEqual(await axeViolations(page), [], 'at the first screen');
          await g.press('n');
          assert.ok(await page.locator('#share').evaluate((a) => !a.hidden), 'the link to the game is offered');
          assert.deepEqual(await axeViolations(page), [], 'playing, with the journal\'s controls');
          if (await page.locator('#menu').isVisible()) {
            await (d.touch ? page.tap('#menu') : page.click('#menu'));
            assert.ok(await page.locator('#tools').evaluate((j) => j.matches(':popover-open')));
            assert.deepEqual(await axeViolations(page), [], 'with the menu open');
            await page.keyboard.press('Escape');
            await page.focus('#screen');
          }
          for (const k of game === 'voyzen' ? ['n', 'b'] : ['n', '9', '9', '9', 'Enter']) await g.press(k);
          assert.equal((await g.snapshot()).state, 'ended');
          assert.deepEqual(await axeViolations(page), [], 'ended');
          assert.deepEqual(g.errors, []);
        } finally {
          await context.close();
        }
      });
    }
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
      await page.waitForFunction(() => document.querySelector('#screen').dataset.state === 'playing', null, { timeout: 20000 });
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
