// The page's journals: kept in the browser's storage at every key in the
// terminal's format (the last five unfinished of a game; a game with no key
// displaces none), offered and resumed where the game stood, saved, a
// dropped or chosen file watched as --replay plays it, the share link and
// its #w= twin in a fresh browser context, a journal in the address that
// cannot be read, and journals that travel between the terminal and the
// page.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, it } from 'node:test';
import { PageGame, screenDiff } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { expectSameScreen, Lockstep, pageUrl } from './lib/lockstep.mjs';
import { key } from './lib/keys.mjs';
import { gameBinary, ROOT } from './lib/paths.mjs';
import { TerminalGame } from './lib/terminal.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

const SHOTS = path.join(ROOT, 'build/screenshots');
const VERSION = fs.readFileSync(path.join(ROOT, 'CMakeLists.txt'), 'utf8').match(/project\(\S+ VERSION (\S+)/)[1];

function scratch() { return fs.mkdtempSync(path.join(os.tmpdir(), 'journal-web-')); }

// The one journal file a terminal game left in `home`.
function terminalJournal(home, game) {
  const dir = path.join(home, game);
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.journal'));
  assert.equal(files.length, 1, `journals in ${dir}: ${files}`);
  return fs.readFileSync(path.join(dir, files[0]), 'latin1');
}

const link = (text) => zlib.gzipSync(Buffer.from(text, 'latin1')).toString('base64url');
// The journal an address of the page carries after #j= (or #w=).
function unlink(href) {
  const code = new URL(href).hash.slice(3);
  return zlib.gunzipSync(Buffer.from(code, 'base64url')).toString('latin1');
}
const header = (game, seed, version = VERSION) => `${game} journal 1\nversion ${version}\nseed ${seed}\nkeys\n`;

// The kept journals of the page's storage: {key: text}.
async function kept(page, game) {
  return page.evaluate((prefix) => Object.fromEntries(Object.entries(localStorage).filter(([k]) => k.startsWith(prefix))),
    `${game}.journal.`);
}

async function waitState(page, states, timeout = HANG_GUARD_MS) {
  await page.waitForFunction((want) => want.includes(document.querySelector('#screen')?.getAttribute('data-state')),
    states, { polling: 20, timeout });
  return page.evaluate(() => document.querySelector('#screen').getAttribute('data-state'));
}

// Records every state and screen the page shows: from now on, or, with
// `fromStart`, from the next page loaded on it.
function recordScreens() {
  window.__states = [];
  window.__screens = [];
  const s = document.querySelector('#screen');
  new MutationObserver(() => {
    const state = s.getAttribute('data-state');
    if (window.__states.at(-1) !== state) window.__states.push(state);
    if (window.__screens.at(-1) !== s.textContent) window.__screens.push(s.textContent);
  }).observe(s, { attributes: true, attributeFilter: ['data-state'], childList: true, characterData: true, subtree: true });
}
async function watchPage(page, { fromStart = false } = {}) {
  if (!fromStart) return page.evaluate(recordScreens);
  await page.addInitScript(`document.addEventListener('DOMContentLoaded', ${recordScreens.toString()})`);
}
const seen = (page) => page.evaluate(() => ({ states: window.__states, screens: window.__screens }));

// The page's own line under the screen.
const statusOf = (page) => page.evaluate(() => document.querySelector('#status').textContent);

async function shoot(page, name) {
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, name) });
}

// Plays `names` on a page game alone, each once the game has taken it.
async function pressAll(g, names) {
  let snap;
  for (const n of names) snap = await g.press(n);
  return snap;
}

describe('the page\'s journals', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  for (const [game, seed, plan] of [
    ['cardelo', 4, ['n', 'n', '1', '2', 'Backspace', '5', 'Enter', 'x', 's', '7', '.', '5', '0', 'Enter', 'h']],
    ['voyzen', 1, ['n', 'n', 'b', 'Enter', 'e', 'Escape', 'n']],
  ]) {
    it(`${game}: the journal is kept at every key, the same text the terminal writes`, async () => {
      const home = scratch();
      const context = await site.context();
      const both = await Lockstep.start(context, site.server.url, game, seed, { stateHome: home });
      try {
        const page = both.page.page;
        assert.deepEqual(await kept(page, game), {}, 'no key yet: nothing kept');
        for (const name of plan) {
          await both.press(name);
          const journal = await page.evaluate(() => window.gameJournal());
          const stored = Object.values(await kept(page, game));
          assert.deepEqual(stored, [journal], `kept after ${name}`);
        }
        assert.equal(await page.evaluate(() => window.gameJournal()), terminalJournal(home, game));
        assert.deepEqual(both.page.errors, []);
      } finally {
        await both.close();
        await context.close();
        fs.rmSync(home, { recursive: true, force: true });
      }
    });
  }

  it('the last five unfinished journals of a game are kept, and a game with no key displaces none', async () => {
    const context = await site.context();
    try {
      const base = Date.UTC(2024, 4, 1, 12, 0, 0);
      const shelf = {};
      for (let i = 0; i < 5; ++i) shelf[`voyzen.journal.${base + i * 60000}-k${i}`] = header('voyzen', 10 + i) + 'nn';
      shelf[`voyzen.journal.${base - 60000}-done`] = header('voyzen', 9) + 'nnb\\ey\nend\n';
      shelf[`cardelo.journal.${base}-other`] = header('cardelo', 3) + 'n';
      await context.addInitScript((items) => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
      }, shelf);
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      assert.deepEqual(await kept(g.page, 'voyzen'), Object.fromEntries(Object.entries(shelf).filter(([k]) => k.startsWith('voyzen'))));
      const offer = g.page.locator('#resume');
      assert.ok(await offer.isVisible());
      const d = new Date(base + 4 * 60000);
      const p2 = (n) => String(n).padStart(2, '0');
      assert.equal(await offer.textContent(), `Resume the game of ${d.getFullYear()}-${p2(d.getMonth() + 1)}-${p2(d.getDate())} ` +
        `${p2(d.getHours())}:${p2(d.getMinutes())}:${p2(d.getSeconds())}`);

      await g.press('n');
      const after = await kept(g.page, 'voyzen');
      const keys = Object.keys(after).sort();
      assert.equal(keys.length, 6, keys.join(' '));
      assert.ok(!keys.includes(`voyzen.journal.${base}-k0`), 'the oldest unfinished one is dropped');
      assert.ok(keys.includes(`voyzen.journal.${base - 60000}-done`), 'a finished one is no unfinished one');
      assert.equal(after[keys.at(-1)], header('voyzen', 1) + 'n', 'the new one');
      assert.deepEqual(Object.keys(await kept(g.page, 'cardelo')), [`cardelo.journal.${base}-other`]);
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  it('voyzen: the kept game is offered beside a new one, resumes where it stood and goes on in its journal', async () => {
    const context = await site.context();
    const home = scratch();
    const plan = ['n', 'n', 'b', 'Enter', 'e', 'Enter'];
    try {
      // Played on a page, then the tab closed.
      const both = await Lockstep.start(context, site.server.url, 'voyzen', 1, { stateHome: home });
      await both.play(plan);
      const journal = await both.page.page.evaluate(() => window.gameJournal());
      const [storedKey] = Object.keys(await kept(both.page.page, 'voyzen'));
      await both.page.close();

      const g = await PageGame.open(context, `${site.server.url}voyzen.html`);
      const fresh = await g.snapshot();
      assert.match(fresh.screen, /Do you want instructions\?/, 'a new game starts as ever');
      const offer = g.page.locator('#resume');
      assert.ok(await offer.isVisible(), 'the kept game is offered');
      assert.match(await offer.textContent(), /^Resume the game of \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
      await shoot(g.page, 'resume-button.png');

      await watchPage(g.page);
      await offer.click();
      const resumed = await g.settled(-1);
      assert.deepEqual((await seen(g.page)).states, ['loading', 'playing']);
      expectSameScreen(both.last, resumed, plan);
      assert.equal(await offer.isVisible(), false, 'the only kept game is on the screen');

      // It goes on as the terminal does, in the same kept journal.
      const t = await both.term.type(key('e').bytes);
      const p = await g.press('e');
      expectSameScreen(t, p, [...plan, 'e']);
      assert.deepEqual(await kept(g.page, 'voyzen'), { [storedKey]: journal + 'e' });
      assert.equal(await g.page.evaluate(() => window.gameJournal()), journal + 'e');
      assert.deepEqual(g.errors, []);
      await both.term.close();
    } finally {
      await context.close();
      fs.rmSync(home, { recursive: true, force: true });
    }
  });

  it('voyzen: a game that ended stays kept as a finished one, never offered to resume, and its journal ends with end', async () => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      const last = await pressAll(g, ['n', 'n', 'b', 'Escape', 'y']);
      assert.equal(last.state, 'ended');
      const journal = header('voyzen', 1) + 'nnb\\ey\nend\n';
      assert.equal(await g.page.evaluate(() => window.gameJournal()), journal);
      assert.deepEqual(Object.values(await kept(g.page, 'voyzen')), [journal], 'kept for the record of play');
      await g.page.reload();
      await g.settled(-1);
      assert.equal(await g.page.locator('#resume').isVisible(), false, 'nothing to resume');
    } finally {
      await context.close();
    }
  });

  it('voyzen: with the browser\'s storage full the game plays on and says its journal stopped', async () => {
    const context = await site.context();
    try {
      await context.addInitScript(() => {
        if (sessionStorage.getItem('filled')) return;
        sessionStorage.setItem('filled', '1');
        const block = 'x'.repeat(1 << 20);
        let i = 0;
        try { for (;;) localStorage.setItem(`filler.${i++}`, block); } catch {}
        // What is left, down to the last characters.
        try { for (let size = 1 << 19; size > 0; size >>= 1) for (;;) localStorage.setItem(`filler.${i++}`, 'x'.repeat(size)); } catch {}
        try { for (;;) localStorage.setItem(`filler.${i++}`, ''); } catch {}
      });
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      const snap = await pressAll(g, ['n', 'n', 'b']);
      assert.match(snap.screen, /Press ENTER to spin cosmic wheel/, 'the game plays on');
      assert.deepEqual(await kept(g.page, 'voyzen'), {});
      assert.match(await g.page.evaluate(() => document.querySelector('#note').textContent),
        /^voyzen: this game's journal stopped: the browser's storage is full/);
      assert.equal(await g.page.evaluate(() => window.gameJournal()), header('voyzen', 1) + 'nnb', 'it can still be saved and shared');
    } finally {
      await context.close();
    }
  });

  it('voyzen: with the storage full of finished games the oldest give way, and the game\'s journal is kept', async () => {
    const context = await site.context();
    try {
      await context.addInitScript(() => {
        if (sessionStorage.getItem('filled')) return;
        sessionStorage.setItem('filled', '1');
        const block = 'x'.repeat(1 << 20);
        let i = 0;
        try { for (;;) localStorage.setItem(`filler.${i++}`, block); } catch {}
        localStorage.removeItem('filler.0');
        // Finished games where the first block was, then every last character.
        const ended = `voyzen journal 1\nversion 1.0.0\nseed 3\nkeys\n${'n'.repeat(100000)}\nend\n`;
        try { for (let t = 1000; ; ++t) localStorage.setItem(`voyzen.journal.${t}-old`, ended); } catch {}
        try { for (let size = 1 << 19; size > 0; size >>= 1) for (;;) localStorage.setItem(`filler.${i++}`, 'x'.repeat(size)); } catch {}
        try { for (;;) localStorage.setItem(`filler.${i++}`, ''); } catch {}
      });
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      const before = Object.keys(await kept(g.page, 'voyzen'));
      assert.ok(before.length >= 2, `finished games kept: ${before.length}`);
      await pressAll(g, ['n', 'n', 'b']);
      const after = await kept(g.page, 'voyzen');
      const journal = header('voyzen', 1) + 'nnb';
      assert.ok(Object.values(after).includes(journal), 'the game\'s journal is kept');
      const old = Object.keys(after).filter((k) => k.endsWith('-old'));
      assert.ok(old.length < before.length && old.length > 0, `finished games left: ${old.length} of ${before.length}`);
      assert.ok(!old.includes('voyzen.journal.1000-old'), 'the oldest went first');
      assert.equal(await g.page.evaluate(() => document.querySelector('#note').textContent), '');
    } finally {
      await context.close();
    }
  });

  it('cardelo: Save downloads the game\'s journal as cardelo-<start time>.journal', async () => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, pageUrl(site.server.url, 'cardelo', 9));
      assert.equal(await g.page.locator('#save').isVisible(), false, 'nothing to save before a key');
      await pressAll(g, ['n', 'n', '2', '5']);
      const download = g.page.waitForEvent('download');
      await g.page.click('#save');
      const file = await download;
      assert.match(file.suggestedFilename(), /^cardelo-\d{8}T\d{6}Z\.journal$/);
      const text = fs.readFileSync(await file.path(), 'latin1');
      assert.equal(text, header('cardelo', 9) + 'nn25');
      assert.equal(text, await g.page.evaluate(() => window.gameJournal()));
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  for (const how of ['chosen with the file picker', 'dropped onto the page']) {
    it(`voyzen: a terminal's journal ${how} plays as --replay plays it, then goes on live in a new journal`, async () => {
      const home = scratch();
      const context = await site.context();
      const term = await TerminalGame.start('voyzen', ['--seed', '2'], { stateHome: home });
      try {
        let snap;
        for (const name of ['n', 'n', 'b', 'Enter']) snap = await term.type(key(name).bytes);
        const text = terminalJournal(home, 'voyzen');
        assert.equal(text, header('voyzen', 2) + 'nnb\\r');

        const g = await PageGame.open(context, `${site.server.url}voyzen.html`);
        await watchPage(g.page);
        if (how.startsWith('chosen')) {
          await g.page.setInputFiles('#watch', { name: 'trip.journal', mimeType: 'application/octet-stream', buffer: Buffer.from(text) });
        } else {
          await g.page.evaluate((t) => {
            const dt = new DataTransfer();
            dt.items.add(new File([t], 'trip.journal'));
            document.querySelector('#screen').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
          }, text);
        }
        // Keys pressed while it plays never reach the game.
        await g.page.waitForFunction(() => document.querySelector('#screen').textContent.includes('Do you want sound effects?'),
          null, { polling: 10, timeout: HANG_GUARD_MS });
        await g.page.keyboard.press('y');
        const watched = await g.settled(-1);
        expectSameScreen(snap, watched, ['(replayed)']);
        const { states, screens } = await seen(g.page);
        assert.deepEqual(states, ['loading', 'playing']);
        assert.ok(screens.some((s) => s.includes('**YOU ARE ON THE LAUNCHING PAD AT CAPE CANAVERAL**')),
          'the game is watched on its way, screen by screen');
        assert.deepEqual(await kept(g.page, 'voyzen'), {}, 'only watched so far');

        // Played on: a new journal, the replayed keys and the new one.
        const t = await term.type(key('e').bytes);
        const p = await g.press('e');
        expectSameScreen(t, p, ['(replayed)', 'e']);
        assert.deepEqual(Object.values(await kept(g.page, 'voyzen')), [text + 'e']);
        assert.deepEqual(g.errors, []);
      } finally {
        await term.close();
        await context.close();
        fs.rmSync(home, { recursive: true, force: true });
      }
    });
  }

  it('cardelo: the share link resumes the game for whoever opens it, and #w= replays it, in fresh browser contexts', async () => {
    const mine = await site.context();
    const theirs = await site.context();
    const watcher = await site.context();
    try {
      const g = await PageGame.open(mine, pageUrl(site.server.url, 'cardelo', 5));
      const snap = await pressAll(g, ['n', 'n', '1', '0', 'Enter']);
      const journal = await g.page.evaluate(() => window.gameJournal());
      // The link is made from the journal asynchronously (it is gzipped).
      let href = '';
      for (const deadline = Date.now() + HANG_GUARD_MS; Date.now() < deadline;) {
        href = await g.page.evaluate(() => document.querySelector('#share').href);
        if (href.includes('#j=') && unlink(href) === journal) break;
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.ok(href.startsWith(`${site.server.url}cardelo.html#j=`), href);
      assert.equal(unlink(href), journal, 'the link carries the game as it stands');

      const them = new PageGame(await theirs.newPage());
      await them.page.goto(href);
      const opened = await them.settled(-1);
      assert.equal(opened.screen, snap.screen, screenDiff(snap.screen, opened.screen, 'shared', 'opened'));
      await shoot(them.page, 'shared-link.png');
      assert.deepEqual(await kept(them.page, 'cardelo'), {}, 'nothing of theirs is touched before they play');
      const [mineNext, theirsNext] = await Promise.all([g.press('s'), them.press('s')]);
      assert.equal(theirsNext.screen, mineNext.screen);
      assert.deepEqual(Object.values(await kept(them.page, 'cardelo')), [journal + 's']);

      const w = new PageGame(await watcher.newPage());
      await watchPage(w.page, { fromStart: true });
      await w.page.goto(href.replace('#j=', '#w='));
      const watched = await w.settled(-1);
      assert.equal(watched.screen, snap.screen);
      assert.ok((await seen(w.page)).screens.some((s) => s.includes('Do you want sound effects?')), 'replayed on its way');
      assert.deepEqual(await kept(w.page, 'cardelo'), {});
      assert.deepEqual([...g.errors, ...them.errors, ...w.errors], []);
    } finally {
      await Promise.allSettled([mine.close(), theirs.close(), watcher.close()]);
    }
  });

  const BAD = [
    { what: 'a bad seed', text: 'voyzen journal 1\nversion 1.0.0\nseed x\nkeys\n' },
    { what: 'the other game\'s', text: header('cardelo', 1) + 'nn' },
    { what: 'an unknown format', text: 'voyzen journal 7\nversion 1.0.0\nseed 1\nkeys\n' },
    { what: 'an unknown escape', text: header('voyzen', 1) + 'n\\q' },
    { what: 'text after the end', text: header('voyzen', 1) + 'n\nend\nn\n' },
    { what: 'a cut escape', text: header('voyzen', 1) + 'n\\' },
  ];
  for (const c of BAD) {
    for (const mark of ['j', 'w']) {
      it(`voyzen: #${mark}= with ${c.what} is an error in the terminal's words, never a silent new game`, async () => {
        const dir = scratch();
        const context = await site.context();
        try {
          fs.writeFileSync(path.join(dir, 'shared.journal'), c.text, 'latin1');
          const term = spawnSync(gameBinary('voyzen'), ['--replay', 'shared.journal'],
            { cwd: dir, env: { ...process.env, XDG_STATE_HOME: dir }, encoding: 'latin1' });
          assert.equal(term.status, 2);
          const page = await context.newPage();
          await page.goto(`${site.server.url}voyzen.html#${mark}=${link(c.text)}`);
          assert.equal(await waitState(page, ['error', 'ended']), 'error');
          assert.equal(`${await statusOf(page)}\n`, term.stderr);
          assert.deepEqual(await kept(page, 'voyzen'), {});
        } finally {
          await context.close();
          fs.rmSync(dir, { recursive: true, force: true });
        }
      });
    }
  }

  for (const [what, hash, message] of [
    ['not base64url', '#j=no%20such!', 'voyzen: shared.journal: not base64url text'],
    ['not gzip', `#j=${Buffer.from('voyzen journal 1').toString('base64url')}`, 'voyzen: shared.journal: not gzip data'],
  ]) {
    it(`voyzen: an address whose journal is ${what} is an error`, async () => {
      const context = await site.context();
      try {
        const page = await context.newPage();
        await page.goto(`${site.server.url}voyzen.html${hash}`);
        assert.equal(await waitState(page, ['error', 'playing']), 'error');
        assert.equal(await statusOf(page), message);
      } finally {
        await context.close();
      }
    });
  }

  it('voyzen: a journal of another version plays, and a line beside the screen says the rules may have changed', async () => {
    const context = await site.context();
    try {
      const page = await context.newPage();
      await page.goto(`${site.server.url}voyzen.html#j=${link(header('voyzen', 1, '0.0.1') + 'nnb\\ey\nend\n')}`);
      assert.equal(await waitState(page, ['ended', 'error']), 'ended');
      assert.match(await page.evaluate(() => document.querySelector('#screen').textContent), /BYE FOR NOW SPACE CAPTAIN!/);
      assert.equal(await page.evaluate(() => document.querySelector('#note').textContent),
        'voyzen: this journal was written by version 0.0.1; the rules may have changed since');
    } finally {
      await context.close();
    }
  });

  it('voyzen: a journal played in the page resumes in the terminal where the page stands', async () => {
    const home = scratch();
    const context = await site.context();
    try {
      const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
      const snap = await pressAll(g, ['n', 'n', 'b', 'Enter', 'n']);
      fs.mkdirSync(path.join(home, 'voyzen'), { recursive: true, mode: 0o700 });
      fs.writeFileSync(path.join(home, 'voyzen', '20240501T120003.000000Z-1.journal'),
        await g.page.evaluate(() => window.gameJournal()), { mode: 0o600 });
      const term = await TerminalGame.start('voyzen', ['--resume'], { stateHome: home });
      try {
        assert.equal(term.first.screen, snap.screen, screenDiff(term.first.screen, snap.screen));
      } finally {
        await term.close();
      }
    } finally {
      await context.close();
      fs.rmSync(home, { recursive: true, force: true });
    }
  });
});
