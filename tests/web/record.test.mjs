// "Your record" on a game page, a dialog from its button: worked
// out by the game from the finished journals the browser keeps, the same
// figures as the terminal's --record of the same journals; a game that ends
// counts at once; each of the latest games watches its own game to its
// final screen; while it is open the keys are its own.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { PageGame } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { pageUrl } from './lib/lockstep.mjs';
import { gameBinary, ROOT } from './lib/paths.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

const SHOTS = path.join(ROOT, 'build/screenshots');
const RECORDINGS = path.join(ROOT, 'tests/recordings');

// The recorded games of `game`, oldest first, each started a minute after
// the one before: {name, started (ms), text}.
function recordings(game) {
  const names = fs.readdirSync(RECORDINGS).filter((f) => f.startsWith(`${game}_`) && f.endsWith('.journal')).sort();
  const base = Date.UTC(2027, 0, 3, 12, 0, 0);
  return names.map((f, i) => ({
    name: f.replace(/\.journal$/, ''),
    started: base + i * 60000,
    text: fs.readFileSync(path.join(RECORDINGS, f), 'latin1'),
  }));
}

// The terminal's --record --json of the same journals, in a state folder
// named as the terminal names them.
function terminalRecord(game, games) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'record-web-'));
  try {
    fs.mkdirSync(path.join(home, game), { mode: 0o700 });
    for (const g of games) {
      const stamp = new Date(g.started).toISOString().replace(/[-:]/g, '').replace(/\.(\d{3})Z$/, '.$1000Z');
      fs.writeFileSync(path.join(home, game, `${stamp}-1.journal`), g.text, { mode: 0o600 });
    }
    const run = spawnSync(gameBinary(game), ['--record', '--json'], { env: { ...process.env, XDG_STATE_HOME: home }, encoding: 'latin1' });
    assert.equal(run.status, 0, run.stderr);
    return JSON.parse(run.stdout);
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

// The figures as the terminal's table shows them, in its order.
function figureRows(record) {
  const money = (v) => (v < 0 ? `-$${(-v).toFixed(2)}` : `$${v.toFixed(2)}`);
  const shown = (v, unit) => (v === null ? '-' : unit === 'money' ? money(v) : String(v));
  return [
    [record.games_label, String(record.games)],
    ...record.endings.map((e) => [e.label, String(e.count)]),
    ...record.figures.map((f) => [f.label, shown(f.value, f.unit)]),
  ];
}

// What the page's record shows: its figures, the last games' buttons, its lines.
async function pageRecord(page) {
  return page.evaluate(() => {
    const s = document.querySelector('#record');
    return {
      open: s.open,
      rows: [...s.querySelectorAll('table tr')].map((tr) => [tr.querySelector('th').textContent, tr.querySelector('td').textContent]),
      last: [...s.querySelectorAll('ol button')].map((b) => ({ id: b.dataset.id, text: b.textContent })),
      text: s.textContent,
    };
  });
}

// Opens the record and waits until it shows `games` games (a number in its
// first row).
async function recordOf(page, games) {
  if (!(await page.evaluate(() => document.querySelector('#record').open))) await page.click('#showrecord');
  await page.waitForFunction((n) => {
    const first = document.querySelector('#record table tr td');
    return first && first.textContent === String(n);
  }, games, { polling: 50, timeout: 30000 });
  return pageRecord(page);
}

async function keep(page, game, games) {
  await page.evaluate(({ prefix, games }) => {
    for (const g of games) localStorage.setItem(`${prefix}${g.started}-${g.name.slice(-6).replace(/[^a-z0-9]/g, 'x')}`, g.text);
  }, { prefix: `${game}.journal.`, games });
}

describe('the page\'s record of play', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  for (const game of ['voyzen', 'cardelo']) {
    it(`${game}: shows the terminal's figures for the recorded games, and each row watches its game to its end`, async () => {
      const games = recordings(game);
      const want = terminalRecord(game, games);
      assert.equal(want.games, games.length);
      const context = await site.context();
      try {
        const g = await PageGame.open(context, pageUrl(site.server.url, game, 1));
        await keep(g.page, game, games);
        await g.page.reload();
        const got = await recordOf(g.page, games.length);
        assert.deepEqual(got.rows, figureRows(want));
        // The last ten, newest first: the recordings from the end.
        const newest = games.slice(-10).reverse();
        assert.equal(got.last.length, newest.length);
        assert.deepEqual(got.last.map((b) => b.id.split('-')[0]), newest.map((n) => String(n.started)));
        fs.mkdirSync(SHOTS, { recursive: true });
        await g.page.screenshot({ path: path.join(SHOTS, `record-${game}.png`) });

        // The shortest of them, watched: its recorded final screen.
        const at = newest.reduce((best, n, i) => (n.text.length < newest[best].text.length ? i : best), 0);
        const pick = newest[at];
        const screen = fs.readFileSync(path.join(RECORDINGS, `${pick.name}.screen`), 'latin1');
        await g.page.locator('#record ol button').nth(at).click();
        assert.equal((await pageRecord(g.page)).open, false, 'the dialog gave way to the game');
        await g.page.waitForFunction(() => document.querySelector('#screen').dataset.state !== 'ended', null, { timeout: 30000 });
        await g.page.waitForFunction(() => document.querySelector('#screen').dataset.state === 'ended', null, { polling: 100, timeout: 600000 });
        const shown = await g.page.evaluate(() => document.querySelector('#screen').textContent);
        assert.equal(shown.split('\n').map((l) => l.trimEnd()).join('\n') + '\n', screen, `${pick.name} watched`);
        // Watching leaves the record as it was.
        assert.deepEqual((await recordOf(g.page, games.length)).rows, got.rows);
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  it('cardelo: a game played to its end counts at once, as the terminal counts it', async () => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, pageUrl(site.server.url, 'cardelo', 7));
      await g.page.click('#showrecord');
      await g.page.waitForFunction(() => /No finished games yet/.test(document.querySelector('#record').textContent));
      // Its keys are its own: the game takes none of them, and Escape closes it.
      await g.page.keyboard.press('n');
      await g.page.keyboard.press('Escape');
      assert.equal((await pageRecord(g.page)).open, false);
      assert.equal(await g.keysRead(), 0);
      for (const k of ['n', 'n', '9', '9', '9']) await g.press(k);
      await g.page.keyboard.press('Enter');
      await g.page.waitForFunction(() => document.querySelector('#screen').dataset.state === 'ended');
      const got = await recordOf(g.page, 1);
      const journal = await g.page.evaluate(() => window.gameJournal());
      const want = terminalRecord('cardelo', [{ started: Date.now(), text: journal }]);
      assert.deepEqual(got.rows, figureRows(want));
      assert.deepEqual(got.rows.find(([label]) => label === 'Broke even'), ['Broke even', '1']);
      assert.equal(got.last.length, 1);
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  it('voyzen: a kept game this version no longer plays to its end is named, not counted', async () => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      const [landing] = recordings('voyzen').filter((r) => r.name === 'voyzen_mars_landing');
      // One key fewer: the game asks for a key the journal does not hold.
      const cut = { ...landing, name: 'cut', started: landing.started + 1, text: landing.text.replace(/.\nend\n$/, '\nend\n') };
      await keep(g.page, 'voyzen', [landing, cut]);
      await g.page.reload();
      const got = await recordOf(g.page, 1);
      assert.deepEqual(got.rows.find(([label]) => label === 'Landed on Mars'), ['Landed on Mars', '1']);
      assert.match(got.text, /1 kept game is not counted/);
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });
});
