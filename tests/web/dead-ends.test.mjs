// No dead ends on a game page: a file or a typed address the game cannot
// play leaves the game on the screen as it was, with the reason beside it;
// every error says what happened in a player's words, the game's own line
// under them, and offers a new game (and Resume where a game is kept); an
// address typed into an open page is taken; the game just left is offered
// back at once.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, it } from 'node:test';
import { PageGame, screenDiff } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { pageUrl } from './lib/lockstep.mjs';
import { gameBinary } from './lib/paths.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

const VERSION = fs.readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8').match(/project\(\S+ VERSION (\S+)/)[1];
const header = (game, seed) => `${game} journal 1\nversion ${VERSION}\nseed ${seed}\nkeys\n`;
const link = (text) => zlib.gzipSync(Buffer.from(text, 'latin1')).toString('base64url');

const WORDS = {
  link: 'This link to a game is damaged or cut short.',
  file: 'This file is not a journal the game can play.',
  seed: 'This address asks for a game by a number the game does not have.',
  load: 'The game could not be loaded. Check the connection, then try again.',
  browser: 'This browser cannot run the game.',
};

// What the terminal says of a journal it is given to replay, as FILE.
function terminalRefusal(game, name, text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dead-ends-'));
  try {
    fs.writeFileSync(path.join(dir, name), text, 'latin1');
    const term = spawnSync(gameBinary(game), ['--replay', name], { cwd: dir, env: { ...process.env, XDG_STATE_HOME: dir }, encoding: 'latin1' });
    assert.equal(term.status, 2, `the terminal refuses ${name}`);
    return term.stderr.trimEnd();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// What the page says went wrong, and whether the words stand above the
// game's own line.
const trouble = (page) => page.evaluate(() => {
  const words = document.querySelector('#problem');
  const line = document.querySelector('#status');
  return {
    state: document.querySelector('#screen').dataset.state,
    words: words.textContent,
    line: line.textContent,
    wordsAbove: words.getBoundingClientRect().bottom <= line.getBoundingClientRect().top + 0.5,
    shown: words.checkVisibility() && line.checkVisibility(),
  };
});
const shown = (page, id) => page.evaluate((i) => document.getElementById(i).checkVisibility(), id);

async function giveFile(page, how, name, text) {
  if (how === 'chosen') {
    await page.setInputFiles('#watch', { name, mimeType: 'application/octet-stream', buffer: Buffer.from(text, 'latin1') });
  } else {
    await page.evaluate(([n, t]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([t], n));
      document.querySelector('#screen').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, [name, text]);
  }
}

// A kept unfinished game in the context's storage, from the first page on.
async function keepOne(context, game, seed, keys) {
  const key = `${game}.journal.${Date.UTC(2024, 4, 1, 12, 0, 0)}-kept`;
  await context.addInitScript(([k, v]) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem(k, v);
  }, [key, header(game, seed) + keys]);
}

describe('no dead ends on a game page', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  const FILES = [
    { what: 'notes', name: 'notes.txt', text: 'some notes\n', how: 'dropped' },
    { what: 'the other game\'s journal', name: 'hand.journal', text: header('cardelo', 3) + 'nn', how: 'chosen' },
    { what: 'an empty file', name: 'empty.journal', text: '', how: 'dropped' },
    { what: 'a journal with text after its end', name: 'long.journal', text: header('voyzen', 1) + 'n\nend\nn\n', how: 'chosen' },
  ];
  for (const f of FILES) {
    it(`voyzen: ${f.what} ${f.how} onto a game in play leaves it playing as it was, the reason beside it`, async () => {
      const context = await site.context();
      try {
        const said = terminalRefusal('voyzen', f.name, f.text);
        const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
        await g.press('n');
        const before = await g.press('n');
        const journal = await g.page.evaluate(() => window.gameJournal());
        await giveFile(g.page, f.how, f.name, f.text);
        await g.page.waitForFunction(() => document.querySelector('#status').textContent !== '', null, { timeout: 20000 });
        const t = await trouble(g.page);
        assert.deepEqual({ state: t.state, words: t.words, line: t.line, wordsAbove: t.wordsAbove, shown: t.shown },
          { state: 'playing', words: WORDS.file, line: said, wordsAbove: true, shown: true });
        const still = await g.snapshot();
        assert.equal(still.screen, before.screen, screenDiff(before.screen, still.screen, 'before', 'after'));
        assert.equal(await g.page.evaluate(() => window.gameJournal()), journal, 'the same game, the same journal');
        // And it plays on from there.
        const next = await g.press('b');
        assert.equal(next.state, 'playing');
        assert.equal(next.taken, 1);
        assert.equal(await g.page.evaluate(() => window.gameJournal()), journal + 'b');
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  // Each way the page can fail to start a game: the player's words, the
    // game's line under them, New game where a new game can start, and Resume
  // where a game is kept. `forgets`: New game takes the broken link out of
  // the address, so that a reload does not bring the error back.
  const ERRORS = [
    { what: 'a link cut short', url: (b) => `${b}voyzen.html#j=H4sIAAAA`, words: WORDS.link, line: 'voyzen: shared.journal: not gzip data', again: true, forgets: true },
    { what: 'a link that is not base64url', url: (b) => `${b}voyzen.html#w=%%%`, words: WORDS.link, line: 'voyzen: shared.journal: not base64url text', again: true, forgets: true },
    {
      what: 'a link to the other game\'s journal', url: (b) => `${b}voyzen.html#j=${link(header('cardelo', 1) + 'nn')}`, words: WORDS.link,
      line: terminalRefusal('voyzen', 'shared.journal', header('cardelo', 1) + 'nn'), again: true, forgets: true,
    },
    // A new game then draws its own seed.
    { what: 'a bad seed', url: (b) => `${b}voyzen.html?seed=abc`, words: WORDS.seed, line: /^voyzen: invalid seed 'abc': \?seed= takes /, again: true },
    {
      what: 'the wasm missing', url: (b) => pageUrl(b, 'voyzen', 1), words: WORDS.load, line: /^The game could not start: voyzen\.wasm could not be loaded \(HTTP 404\)/,
      again: true, setup: (page) => page.route('**/voyzen.wasm', (r) => r.fulfill({ status: 404, body: 'not found' })),
    },
    {
      what: 'no WebAssembly', url: (b) => pageUrl(b, 'voyzen', 1), words: WORDS.browser, line: /WebAssembly/, again: null,
      setup: (page) => page.addInitScript(() => { delete globalThis.WebAssembly; }),
    },
  ];
  for (const c of ERRORS) {
    it(`voyzen: ${c.what}: the page says what happened, then offers a new game and the kept one`, async () => {
      const context = await site.context();
      try {
        await keepOne(context, 'voyzen', 7, 'nn');
        const page = await context.newPage();
        const g = new PageGame(page);
        if (c.setup) await c.setup(page);
        await page.goto(c.url(site.server.url));
        await page.waitForFunction(() => ['error', 'playing'].includes(document.querySelector('#screen').dataset.state), null, { timeout: 20000 });
        const t = await trouble(page);
        assert.equal(t.state, 'error');
        assert.equal(t.words, c.words);
        if (typeof c.line === 'string') assert.equal(t.line, c.line);
        else assert.match(t.line, c.line);
        assert.ok(t.wordsAbove && t.shown, `the words stand above the game's line: ${JSON.stringify(t)}`);
        if (c.again === null) {
          assert.equal(await shown(page, 'newgame'), false, 'no new game where the browser cannot run one');
          return;
        }
        await page.locator('#resume').waitFor({ state: 'visible', timeout: 10000 });
        assert.match(await page.textContent('#resume'), /^Resume the game of 2024-/);
        assert.ok(await shown(page, 'newgame'), 'New game is offered');
        // The wasm is back: New game fetches it again.
        await page.unrouteAll();
        await page.click('#newgame');
        const fresh = await g.settled(-1);
        assert.equal(fresh.state, 'playing');
        assert.match(fresh.screen, /Do you want instructions\?/);
        assert.equal(await page.textContent('#problem'), '');
        assert.equal(await page.textContent('#status'), '');
        if (c.forgets) {
          assert.equal(new URL(page.url()).hash, '', 'the address no longer names the broken link');
          // A reload gives a new game, not the error again.
          await page.reload();
          assert.equal((await g.settled(-1)).state, 'playing');
        }
        // Resume, from where the kept game stood.
        await page.click('#resume');
        const resumed = await g.settled(-1);
        assert.equal(resumed.state, 'playing');
        assert.match(resumed.screen, /LAUNCHING PAD/);
        assert.equal(await page.evaluate(() => window.gameJournal()), header('voyzen', 7) + 'nn');
      } finally {
        await context.close();
      }
    });
  }

  // An address typed or pasted into a page already open is taken as a new
  // address; one that cannot be played leaves the game as it was.
  const TYPED = [
    { what: '#j= goes on with the game', mark: 'j', text: header('voyzen', 2) + 'nn', journal: header('voyzen', 2) + 'nn' },
    // Watched, nothing is kept until a key is played.
    { what: '#w= watches it', mark: 'w', text: header('voyzen', 2) + 'nn', journal: '' },
    { what: 'a broken #j= is refused beside the game', mark: 'j', code: 'H4sIAAAA', words: WORDS.link, line: 'voyzen: shared.journal: not gzip data' },
    { what: 'a #w= of a bad journal is refused beside the game', mark: 'w', text: 'voyzen journal 7\n', words: WORDS.link },
  ];
  for (const c of TYPED) {
    it(`voyzen: typed into an open page, ${c.what}`, async () => {
      const context = await site.context();
      try {
        const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
        const before = await g.press('n');
        await g.page.evaluate((hash) => { location.hash = hash; }, `#${c.mark}=${c.code ?? link(c.text)}`);
        if (c.words) {
          await g.page.waitForFunction(() => document.querySelector('#status').textContent !== '', null, { timeout: 20000 });
          const t = await trouble(g.page);
          assert.equal(t.state, 'playing');
          assert.equal(t.words, c.words);
          assert.equal(t.line, c.line ?? terminalRefusal('voyzen', 'shared.journal', c.text));
          assert.equal((await g.snapshot()).screen, before.screen, 'the game stays as it was');
          assert.equal(await g.page.evaluate(() => window.gameJournal()), header('voyzen', 1) + 'n');
          assert.equal(new URL(g.page.url()).hash, '', 'a reload gives no refusal again');
          assert.equal((await g.press('n')).taken, 1, 'and plays on');
        } else {
          await g.page.waitForFunction(() => document.querySelector('#screen').textContent.includes('LAUNCHING PAD'), null, { timeout: 20000 });
          const now = await g.settled(-1);
          assert.equal(now.state, 'playing');
          assert.equal(await g.page.evaluate(() => window.gameJournal()), c.journal);
          // The game left is kept and offered at once.
          await g.page.locator('#resume').waitFor({ state: 'visible', timeout: 10000 });
        }
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  // The game left behind is offered back at once, with no key played.
  const LEAVE = [
    { what: 'watching a journal', leave: (page) => giveFile(page, 'chosen', 'trip.journal', header('voyzen', 3) + 'nn') },
    { what: 'resuming an older game', leave: (page) => page.click('#resume') },
    { what: 'New game', leave: (page) => page.click('#newgame') },
  ];
  for (const c of LEAVE) {
    it(`voyzen: the game left by ${c.what} is offered by Resume at once, and resumes where it stood`, async () => {
      const context = await site.context();
      try {
        await keepOne(context, 'voyzen', 7, 'nn');
        const g = await PageGame.open(context, pageUrl(site.server.url, 'voyzen', 1));
        await g.press('n');
        await g.press('n');
        const left = await g.press('b');
        const journal = await g.page.evaluate(() => window.gameJournal());
        const runs = await g.page.evaluate(() => performance.getEntriesByName('loading').length);
        await c.leave(g.page);
        await g.page.waitForFunction((n) => performance.getEntriesByName('loading').length > n, runs, { timeout: 20000 });
        await g.settled(-1);
        assert.notEqual(await g.page.evaluate(() => window.gameJournal()), journal, 'another game is on the screen');
        // Offered at once: no key, no reload.
        await g.page.waitForFunction(() => document.querySelector('#resume').checkVisibility(), null, { timeout: 5000 });
        const d = await g.page.evaluate((j) => {
          const entry = Object.entries(localStorage).find(([, v]) => v === j);
          return Number(entry[0].split('.').at(-1).split('-')[0]);
        }, journal);
        const p2 = (n) => String(n).padStart(2, '0');
        const at = new Date(d);
        assert.equal(await g.page.textContent('#resume'), `Resume the game of ${at.getFullYear()}-${p2(at.getMonth() + 1)}-${p2(at.getDate())} ` +
          `${p2(at.getHours())}:${p2(at.getMinutes())}:${p2(at.getSeconds())}`, 'the game just left, the newest kept');
        await g.page.click('#resume');
        const back = await g.settled(-1);
        assert.equal(back.screen, left.screen, screenDiff(left.screen, back.screen, 'left', 'resumed'));
        assert.equal(await g.page.evaluate(() => window.gameJournal()), journal);
        assert.deepEqual(g.errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
