// The page's layout on phones, tablets and a desk, each emulated (touch and
// a mobile viewport where they have them, in both orientations): the
// screen as large as the viewport allows and readable sideways, the page
// saying so upright on a phone, the cursor visible, the touch keys each a
// fingertip's size, inside the viewport, the game's own keys only, and
// taken by the game without the page zooming or scrolling. A screenshot
// and the figures of each go to build/web-shots/.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { axeViolations } from './lib/axe.mjs';
import { PageGame } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { pageUrl } from './lib/lockstep.mjs';
import { ROOT } from './lib/paths.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

const SHOTS = process.env.WEB_SHOTS_DIR ?? path.join(ROOT, 'build/web-shots');

const DEVICES = [
  { name: 'phone-sideways', width: 915, height: 412, touch: true },
  { name: 'phone-upright', width: 412, height: 915, touch: true },
  { name: 'tablet-sideways', width: 1280, height: 800, touch: true },
  { name: 'tablet-upright', width: 800, height: 1280, touch: true },
  { name: 'desk', width: 1024, height: 720, touch: false },
];

// What the touch keys must and must not offer, by their codes: the keys
// each game asks for, and none it never reads.
const digits = [...'0123456789'].map((d) => d.charCodeAt(0));
const GAMES = {
  voyzen: { has: [...'YNEFRBLC'].map((c) => c.charCodeAt(0)).concat(digits, 8, 13, 27), hasNot: [46] },
  cardelo: { has: [...'YNSHDCBR'].map((c) => c.charCodeAt(0)).concat(digits, 46, 8, 13), hasNot: [27] },
};
// The answers to the first question; every other key is refused there.
const ANSWERS = [89, 78];

const HINT = 'turn the phone sideways for a larger screen';
const MIN_KEY = 44;    // CSS px, the least a fingertip hits
const MIN_FONT = 10;   // CSS px, the least that reads well

// Where everything is, in CSS px of the layout viewport.
function measure() {
  const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
  const screen = document.querySelector('#screen');
  const cursor = document.querySelector('#cursor');
  const turn = document.querySelector('#turn');
  const style = getComputedStyle(screen);
  return {
    innerWidth, innerHeight,
    scrollWidth: document.documentElement.scrollWidth,
    scrollHeight: document.documentElement.scrollHeight,
    scale: visualViewport.scale,
    scroll: [scrollX, scrollY, visualViewport.offsetLeft, visualViewport.offsetTop],
    font: parseFloat(style.fontSize),
    lineHeight: parseFloat(style.lineHeight),
    screen: box(screen),
    frame: box(document.querySelector('#frame')),
    cursor: { ...box(cursor), shown: cursor.checkVisibility(),
      col: Number(cursor.style.getPropertyValue('--col')), row: Number(cursor.style.getPropertyValue('--row')) },
    turn: { ...box(turn), shown: turn.checkVisibility(), text: turn.textContent,
      lineHeight: parseFloat(getComputedStyle(turn).lineHeight) },
    keysBox: box(document.querySelector('#touchkeys')),
    keys: [...document.querySelectorAll('button[data-key]')].map((b) => ({
      code: Number(b.dataset.key), inRow: b.parentElement.id === 'touchkeys', shown: b.checkVisibility(), ...box(b) })),
  };
}

const inside = (r, w, h) => r.left >= 0 && r.top >= 0 && r.right <= w + 0.5 && r.bottom <= h + 0.5;

// Every control the page offers (its links and buttons, the touch keys
// apart): those that show, and those folded into the menu. Each with its
// box after it was scrolled into view, and whether it is then in sight:
// inside the viewport and on top at its centre (not under the keys, nor
// scrolled out of its box).
function offered() {
  const folded = document.body.classList.contains('folded');
  return [...document.querySelectorAll('button:not([data-key]), a[href]')]
    .filter((el) => el.checkVisibility() || (folded && el.closest('#tools') && !el.closest('[hidden]')))
    .map((el) => {
      const shown = el.checkVisibility();
      if (shown) el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = el.getBoundingClientRect();
      const top = shown ? document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2) : null;
      return { text: el.textContent, id: el.id, shown, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
        width: r.width, height: r.height, onTop: !!top && el.contains(top) };
    });
}

// Checks that every control offered can be reached: in sight as it is, or
// in the menu, whose button is in sight and which shows it in sight once
// opened; on a touch screen each is at least 44 px square. Returns the
// texts of all of them.
async function everyControlReached(page, d, where) {
  const [vw, vh] = await page.evaluate(() => [innerWidth, innerHeight]);
  const check = (c) => {
    assert.ok(inside(c, vw, vh) && c.onTop, `${where}: ${c.text} is in sight: ${JSON.stringify(c)}`);
    if (d.touch) assert.ok(c.width >= MIN_KEY - 0.01 && c.height >= MIN_KEY - 0.01, `${where}: ${c.text} is ${c.width}x${c.height} px`);
  };
  const all = await page.evaluate(offered);
  for (const c of all.filter((c) => c.shown)) check(c);
  const folded = all.filter((c) => !c.shown);
  if (folded.length > 0) {
    assert.ok(all.some((c) => c.id === 'menu' && c.shown), `${where}: the menu shows for ${folded.map((c) => c.text)}`);
    await (d.touch ? page.tap('#menu') : page.click('#menu'));
    const open = await page.evaluate(offered);
    for (const c of folded) {
      const now = open.find((o) => o.id === c.id && o.text === c.text);
      assert.ok(now?.shown, `${where}: the menu shows ${c.text}`);
      check(now);
    }
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('#tools').matches(':popover-open'));
    // The menu's button keeps the focus (Enter would open it again): the
    // screen takes it back, as a player's click on it does.
    await page.focus('#screen');
  }
  return all.map((c) => c.text);
}

describe('the page after a game has ended', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();
  for (const d of DEVICES) {
    it(`on a ${d.name} (${d.width}x${d.height}): Play again and every journal control reached, no touch key left`, async () => {
      const context = await site.browser.newContext({
        viewport: { width: d.width, height: d.height }, deviceScaleFactor: d.touch ? 2 : 1,
        isMobile: d.touch, hasTouch: d.touch,
      });
      try {
        const g = await PageGame.open(context, pageUrl(site.server.url, 'cardelo', 7));
        for (const k of ['n', 'n', '9', '9', '9']) await g.press(k);
        assert.equal((await g.press('Enter')).state, 'ended');
        await g.page.getByRole('button', { name: /play again/i }).waitFor();
        const names = await everyControlReached(g.page, d, d.name);
        for (const name of ['Play again', 'Save this game', 'Link to this game', 'Watch a journal']) {
          assert.ok(names.includes(name), `${name} is offered: ${names}`);
        }
        const keys = await g.page.evaluate(() => [...document.querySelectorAll('button[data-key]')].filter((b) => b.checkVisibility()).length);
        assert.equal(keys, 0, 'no touch key is left with nothing to type into');
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

// Browser zoom as the browser does it: the viewport in CSS px divided by
// the zoom, the pixel ratio multiplied by it. A screenshot of each goes to
// build/web-shots/zoom-*.png.
const ZOOMS = [1, 2, 3, 4];

describe('zoomed in, on phones, tablets and a desk', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();
  fs.mkdirSync(SHOTS, { recursive: true });

  for (const d of DEVICES) {
    it(`${d.name} (${d.width}x${d.height}) at ${ZOOMS.map((z) => `${z * 100} %`).join(', ')}: the screen's text never smaller than at 100 %, ` +
       'every control reached, upright no band between the controls and the keys, nothing for axe-core, playing and ended', async () => {
      let atFirst = null;
      const figures = [];
      for (const z of ZOOMS) {
        const base = d.touch ? 2 : 1;
        const context = await site.browser.newContext({
          viewport: { width: Math.round(d.width / z), height: Math.round(d.height / z) }, deviceScaleFactor: base * z,
          isMobile: d.touch, hasTouch: d.touch,
        });
        try {
          const g = await PageGame.open(context, pageUrl(site.server.url, 'cardelo', 7));
          const page = g.page;
          await g.press('n');  // the journal's controls show once the game has had a key
          for (const state of ['playing', 'ended']) {
            if (state === 'ended') {
              for (const k of ['n', '9', '9', '9']) await g.press(k);
              assert.equal((await g.press('Enter')).state, 'ended');
            }
            const where = `${d.name} at ${z * 100} %, ${state}`;
            const m = await page.evaluate(() => {
              const below = document.querySelector('#below').getBoundingClientRect();
              const keys = document.querySelector('#touchkeys');
              return {
                text: parseFloat(getComputedStyle(document.querySelector('#screen')).fontSize) * devicePixelRatio,
                innerWidth, innerHeight, scrollWidth: document.documentElement.scrollWidth,
                frame: document.querySelector('#frame').getBoundingClientRect().toJSON(),
                band: keys.checkVisibility() ? keys.getBoundingClientRect().top - below.bottom : null,
              };
            });
            // The text in device pixels: the size on the display, less only
            // what the viewport lost to whole CSS pixels (412 / 3 is 137).
            atFirst ??= m.text;
            const kept = Math.min(m.innerWidth * z / d.width, m.innerHeight * z / d.height);
            assert.ok(m.text >= atFirst * kept * 0.999,
              `${where}: the text is ${m.text.toFixed(2)} device px, ${atFirst.toFixed(2)} at 100 %`);
            assert.equal(m.innerWidth, Math.round(d.width / z), `${where}: the layout viewport is the window's`);
            assert.ok(m.scrollWidth <= m.innerWidth, `${where}: no sideways scroll (${m.scrollWidth} > ${m.innerWidth})`);
            assert.ok(m.frame.left >= 0 && m.frame.right <= m.innerWidth + 0.5, `${where}: 80 columns in the width`);
            if (m.band !== null && d.height > d.width) assert.ok(m.band <= 16, `${where}: ${m.band.toFixed(0)} px between the controls and the keys`);
            await everyControlReached(page, d, where);
            assert.deepEqual(await axeViolations(page), [], `${where}: axe-core finds nothing`);
            await page.evaluate(() => scrollTo(0, 0));
            await page.screenshot({ path: path.join(SHOTS, `zoom-${d.name}-${z * 100}-${state}.png`) });
            figures.push(`${where}: text ${m.text.toFixed(2)} device px`);
          }
          assert.deepEqual(g.errors, []);
        } finally {
          await context.close();
        }
      }
      fs.writeFileSync(path.join(SHOTS, `zoom-${d.name}.txt`), figures.join('\n') + '\n');
    });
  }
});

describe('the layout on phones, tablets and a desk', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();
  fs.mkdirSync(SHOTS, { recursive: true });

  for (const d of DEVICES) {
    for (const [game, want] of Object.entries(GAMES)) {
      it(`${game} on a ${d.name} (${d.width}x${d.height})`, async () => {
        const context = await site.browser.newContext({
          viewport: { width: d.width, height: d.height }, deviceScaleFactor: d.touch ? 2 : 1,
          isMobile: d.touch, hasTouch: d.touch,
        });
        try {
          const g = await PageGame.open(context, pageUrl(site.server.url, game, 7));
          const page = g.page;
          const m = await page.evaluate(measure);
          const where = `${d.name}: ${JSON.stringify({ font: m.font, screen: m.screen, frame: m.frame })}`;

          // The page fits the viewport: nothing to scroll, nothing cut off.
          assert.equal(m.innerWidth, d.width, `the layout viewport is the device's (${m.innerWidth})`);
          assert.ok(m.scrollWidth <= d.width, `no horizontal scroll: ${m.scrollWidth} > ${d.width}`);
          assert.ok(m.scrollHeight <= d.height, `no vertical scroll: ${m.scrollHeight} > ${d.height}`);
          assert.ok(inside(m.frame, d.width, d.height), `the screen is inside the viewport: ${where}`);

          const sideways = d.width > d.height;
          const share = m.screen.width / d.width;
          if (d.touch && sideways) {
            assert.ok(share >= 0.7, `the screen spans ${(share * 100).toFixed(1)} % of the width: ${where}`);
          }
          if (sideways) assert.ok(m.font >= MIN_FONT, `the text is ${m.font} px: ${where}`);
          if (!d.touch) {
            // At a desk the screen is as large as it was: the width less a
            // margin or the height less the header and the line under it.
            assert.ok(m.font >= 20, `the desk's text is ${m.font} px`);
            assert.ok(Math.abs((m.frame.left + m.frame.right) / 2 - d.width / 2) < 1, `the screen is centred: ${where}`);
          }

          // Upright, where 80 columns cannot be read, the page says so in
          // one line above the keys; where they can, it says nothing.
          if (d.touch && !sideways && m.font < MIN_FONT) {
            assert.ok(m.turn.shown, 'the page says to turn the phone');
            assert.equal(m.turn.text, HINT);
            assert.ok(m.turn.height < 1.5 * m.turn.lineHeight, `the hint is one line: ${m.turn.height} px`);
            assert.ok(m.turn.top >= m.frame.bottom && m.turn.bottom <= m.keysBox.top, 'the hint is between the screen and the keys');
            assert.ok(inside(m.turn, d.width, d.height), 'the hint is inside the viewport');
          } else {
            assert.equal(m.turn.shown, false, `no hint at ${m.font} px`);
          }

          // The cursor: visible, at least 2 px, at the foot of its cell.
          const cellW = m.screen.width / 80;
          const cellH = m.screen.height / 25;
          assert.ok(m.cursor.shown, 'the cursor shows');
          assert.ok(m.cursor.height >= 2, `the cursor is ${m.cursor.height} px tall`);
          const cell = { left: m.screen.left + m.cursor.col * cellW, top: m.screen.top + m.cursor.row * cellH };
          assert.ok(Math.abs(m.cursor.left - cell.left) < 1 && Math.abs(m.cursor.width - cellW) < 1,
            `the cursor spans its column: ${JSON.stringify(m.cursor)} in ${JSON.stringify(cell)}`);
          assert.ok(m.cursor.top >= cell.top + cellH / 2 && m.cursor.bottom <= cell.top + cellH + 0.5,
            `the cursor sits at the foot of its row: ${JSON.stringify(m.cursor)} in ${JSON.stringify(cell)}`);

          // The touch keys: on a touch screen only; buttons of the row,
          // fingertip-sized, inside the viewport; the game's keys only.
          const codes = m.keys.map((k) => k.code);
          for (const code of want.has) assert.ok(codes.includes(code), `a touch key for ${code}`);
          for (const code of want.hasNot) assert.ok(!codes.includes(code), `no touch key for ${code}: ${game} never reads it`);
          assert.equal(new Set(codes).size, codes.length, 'each key once');
          for (const k of m.keys) {
            assert.ok(k.inRow, `key ${k.code} is in #touchkeys`);
            assert.equal(k.shown, d.touch, `key ${k.code} shows on a touch screen only`);
            if (!d.touch) continue;
            assert.ok(k.width >= MIN_KEY && k.height >= MIN_KEY, `key ${k.code} is ${k.width}x${k.height} px`);
            assert.ok(inside(k, d.width, d.height), `key ${k.code} is inside the viewport: ${JSON.stringify(k)}`);
          }

          if (d.touch) {
            // Every key reaches the game (the first question refuses all
            // but its answers), a quick double tap as two keys, and the
            // page neither zooms nor scrolls.
            const first = (await g.snapshot()).screen;
            const tap = (code) => page.tap(`#touchkeys button[data-key="${code}"]`);
            for (const code of codes.filter((c) => !ANSWERS.includes(c))) {
              const snap = await g.press(String(code), () => tap(code));
              assert.equal(snap.taken, 1, `the tap on ${code} gave the game one key`);
              assert.equal(snap.screen, first, `the first question refuses ${code}`);
            }
            const twice = await g.press('0', async () => { await tap(48); await tap(48); });
            assert.equal(twice.taken, 2, 'a double tap is two keys');
            const after = await page.evaluate(measure);
            assert.equal(after.scale, 1, 'the taps never zoomed the page');
            assert.deepEqual(after.scroll, [0, 0, 0, 0], 'the taps never scrolled the page');
            const answered = await g.press('N', () => page.tap('#touchkeys button[data-key="78"]'));
            assert.notEqual(answered.screen, first, 'N answers the question');
          }

          await page.screenshot({ path: path.join(SHOTS, `${d.name}-${game}.png`) });
          fs.writeFileSync(path.join(SHOTS, `${d.name}-${game}.txt`),
            `${d.name} ${d.width}x${d.height} ${game}: text ${m.font.toFixed(2)} px (rows ${m.lineHeight.toFixed(2)} px), ` +
            `screen ${m.screen.width.toFixed(0)} px wide, ${(share * 100).toFixed(1)} % of the viewport's width\n`);
          assert.deepEqual(g.errors, []);
        } finally {
          await context.close();
        }
      });
    }
  }
});
