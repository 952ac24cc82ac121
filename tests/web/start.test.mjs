// How the pages start: the index, the state before the game runs, seeds
// given in the address (good ones as the terminal plays them, bad ones
// refused with the terminal's message), and pages that cannot start.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { describe, it } from 'node:test';
import { PageGame, screenShapeError } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { expectSameScreen, pageUrl } from './lib/lockstep.mjs';
import { gameBinary } from './lib/paths.mjs';
import { TerminalGame } from './lib/terminal.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

const GAMES = ['voyzen', 'cardelo'];

// The page's text outside the screen: where messages go.
async function messageOf(page) {
  return page.evaluate(() => {
    const s = document.querySelector('#screen');
    return document.body.innerText.replace(s.innerText, '').trim();
  });
}

async function waitState(page, states, timeout = HANG_GUARD_MS) {
  await page.waitForFunction((want) => want.includes(document.querySelector('#screen')?.getAttribute('data-state')),
    states, { polling: 20, timeout });
  return page.evaluate(() => document.querySelector('#screen').getAttribute('data-state'));
}

describe('starting the pages', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  it('the index links both games and says how to play, with no console error', async () => {
    const context = await site.context();
    try {
      const page = await context.newPage();
      const g = new PageGame(page);
      await page.goto(site.server.url);
      for (const game of GAMES) {
        assert.equal(await page.locator(`a[href$="${game}.html"]`).count() > 0, true, `a link to ${game}.html`);
      }
      const text = await page.evaluate(() => document.body.innerText);
      assert.match(text, /ENTER/i, 'the keys are explained');
      await page.waitForLoadState('networkidle');
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  for (const game of GAMES) {
    it(`${game}: the page is "loading" from its first byte, with a full blank screen`, async () => {
      const html = await (await fetch(`${site.server.url}${game}.html`)).text();
      assert.match(html, /<[^>]*id="screen"[^>]*data-state="loading"|<[^>]*data-state="loading"[^>]*id="screen"/);
      const context = await site.context();
      try {
        const page = await context.newPage();
        // Hold the wasm back: the page must stay "loading" meanwhile.
        let release;
        const held = new Promise((r) => { release = r; });
        await page.route('**/*.wasm', async (route) => { await held; await route.continue(); });
        await page.goto(pageUrl(site.server.url, game, 5), { waitUntil: 'domcontentloaded' });
        const first = await page.evaluate(() => {
          const s = document.querySelector('#screen');
          return { state: s.getAttribute('data-state'), screen: s.textContent };
        });
        assert.equal(first.state, 'loading');
        assert.equal(screenShapeError(first.screen), null);
        release();
        assert.equal(await waitState(page, ['playing', 'error']), 'playing');
      } finally {
        await context.close();
      }
    });
  }

  // Seeds at the ends of the range play the terminal's game.
  for (const [game, seed] of [['voyzen', 0], ['cardelo', 65535], ['voyzen', '000001']]) {
    it(`${game}: ?seed=${seed} shows the terminal's first screen`, async () => {
      const context = await site.context();
      const term = await TerminalGame.start(game, ['--seed', String(seed)]);
      try {
        const g = await PageGame.open(context, pageUrl(site.server.url, game, seed));
        expectSameScreen(term.first, await g.snapshot(), []);
        assert.deepEqual(g.errors, []);
      } finally {
        await term.close();
        await context.close();
      }
    });
  }

  // As the address holds them: the message quotes them so, undecoded
  // ("+5" is no " 5", "%00" no empty string). An address holds a control
  // character or a letter beyond ASCII only percent-encoded, so the page
  // can never be handed one raw (the terminal's escaping of those is held
  // by its own tests).
  const BAD_SEEDS = ['abc', '-1', '65536', '1.5', '', '99999999999999999999', '12x', '0000065536', '+5', '%00',
    '%2B5', '5%20', encodeURIComponent('\x1b]0;pwned\x07\x1b[2J'), encodeURIComponent('caf\u00e9')];
  for (const [i, seed] of BAD_SEEDS.entries()) {
    const game = GAMES[i % 2];
    it(`${game}: ?seed=${JSON.stringify(seed)} is refused as the terminal refuses it`, async () => {
      const term = spawnSync(gameBinary(game), ['--seed', seed], { encoding: 'utf8' });
      assert.equal(term.status, 2);
      const said = term.stderr.split('\n')[0].replace(`${game}: `, '');
      assert.equal(said, `invalid seed '${seed}'`);
      assert.doesNotMatch(said, /[^\x20-\x7e]/, 'the message is printable ASCII only');
      // The page then says which seeds there are, as --help says it.
      const help = spawnSync(gameBinary(game), ['--help'], { encoding: 'utf8' }).stdout;
      const range = help.match(/--seed=N +play the game of seed N, ([^,]+),/)?.[1];
      assert.ok(range, `--help names the seeds: ${help}`);
      const context = await site.context();
      try {
        const page = await context.newPage();
        await page.goto(`${site.server.url}${game}.html?seed=${seed}`);
        assert.equal(await waitState(page, ['playing', 'error']), 'error');
        assert.ok((await messageOf(page)).includes(said), `the page says "${said}": ${await messageOf(page)}`);
        assert.ok((await messageOf(page)).includes(`?seed= takes ${range}.`), `the page names the seeds: ${await messageOf(page)}`);
        assert.equal(screenShapeError(await page.textContent('#screen')), null);
      } finally {
        await context.close();
      }
    });
  }

  const BROKEN = [
    { what: 'the wasm is missing', setup: (page) => page.route('**/*.wasm', (r) => r.fulfill({ status: 404, body: 'not found' })) },
    { what: 'the wasm fails to load', setup: (page) => page.route('**/*.wasm', (r) => r.abort('connectionreset')) },
    { what: 'the wasm is not WebAssembly', setup: (page) => page.route('**/*.wasm', (r) => r.fulfill({ status: 200, contentType: 'application/wasm', body: 'this is no module' })) },
    { what: 'the browser has no WebAssembly', setup: (page) => page.addInitScript(() => { delete globalThis.WebAssembly; }) },
  ];
  for (const game of GAMES) {
    for (const c of BROKEN) {
      it(`${game}: ${c.what}: the page says so and its state is "error"`, async () => {
        const context = await site.context();
        try {
          const page = await context.newPage();
          await c.setup(page);
          await page.goto(pageUrl(site.server.url, game, 9));
          assert.equal(await waitState(page, ['playing', 'ended', 'error']), 'error');
          const message = await messageOf(page);
          assert.ok(message.length > 0, 'a message beside the screen');
          assert.equal(screenShapeError(await page.textContent('#screen')), null);
        } finally {
          await context.close();
        }
      });
    }
  }
});
