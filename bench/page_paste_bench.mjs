// A 1 MiB paste at the first question of each game in the page, as a burst
// of keydown events, measured in Debian's Chromium, headless, against the
// site's own server: how many keys the game refuses once it has every key,
// how long from the burst's end until it waits for a key again, and the
// game's memory (its worker's JavaScript heap and its wasm memory) after. Prints
// each figure against its goal with PASS or MISS; never fails on a figure.
//
//     node bench/page_paste_bench.mjs
import { RawBrowser } from '../tests/web/lib/cdp.mjs';
import { startServer } from '../tests/web/lib/browser.mjs';
import { pageBurst } from '../tests/web/lib/paste.mjs';
import { figureTable } from './figures.mjs';

const PASTE_KEYS = 1 << 20;
const GAMES = ['voyzen', 'cardelo'];
// The key taken once every key was in, and those waiting behind it.
const AFTER_GOAL = 15;
// The refusal under way when the burst ends and those 15, 500 ms each.
const SETTLE_GOAL_MS = (AFTER_GOAL + 1) * 500 + 500;
const MEMORY_GOAL = 16 * 1024 * 1024;

const figures = figureTable();
const { row } = figures;
const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

// The game's memory: its worker's JavaScript heap in use (after a garbage
// collection) and its wasm memory, read over the worker's own DevTools
// session.
async function gameMemory(browser, tab, game) {
  // The page's workers are named once the page's session attaches to them.
  await tab.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
  const { targetInfos } = await browser.send('Target.getTargets');
  const worker = targetInfos.find((t) => t.type === 'worker' && t.url.endsWith(`/${game}.js`));
  if (!worker) throw new Error(`no worker of ${game}`);
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId: worker.targetId, flatten: true });
  try {
    const s = (method, params = {}) => browser.send(method, params, sessionId);
    await s('HeapProfiler.collectGarbage');
    const heap = await s('Runtime.getHeapUsage');
    const wasm = await s('Runtime.evaluate', { expression: 'self.gameWasmBytes()', returnByValue: true });
    return { js: heap.usedSize, wasm: wasm.result.value };
  } finally {
    await browser.send('Target.detachFromTarget', { sessionId });
  }
}

async function measure(base, game) {
  const browser = await RawBrowser.launch();
  try {
    const tab = await browser.newTab(`${base}${game}.html?seed=5`);
    await tab.waitFor(`document.querySelector('#screen')?.getAttribute('data-state') === 'playing' && window.gameWaiting()`);
    const before = await gameMemory(browser, tab, game);
    const out = await pageBurst((e) => tab.evaluate(e), PASTE_KEYS);
    const after = await gameMemory(browser, tab, game);
    const refused = out.end.read - out.start.read;
    const afterAll = out.end.read - out.handed.read + 1;
    const accounted = refused + out.end.dropped - out.start.dropped === PASTE_KEYS;
    row(`${game}: keys refused once every key was in`, String(afterAll), `<= ${AFTER_GOAL}`, accounted && afterAll <= AFTER_GOAL,
      `${refused} in all, one per 500 ms while the burst lasted; ${out.end.dropped - out.start.dropped} dropped`);
    row(`${game}: from the burst's end to waiting for a key`, `${(out.settleMs / 1000).toFixed(1)} s`,
      `<= ${(SETTLE_GOAL_MS / 1000).toFixed(1)} s`, out.settleMs <= SETTLE_GOAL_MS,
      `the page took ${(out.burstMs / 1000).toFixed(1)} s to dispatch the ${PASTE_KEYS} keydown events`);
    const total = after.js + after.wasm;
    row(`${game}: game memory after the paste`, mb(total), `< ${mb(MEMORY_GOAL)}`, total < MEMORY_GOAL,
      `worker heap ${mb(after.js)} + wasm ${mb(after.wasm)}; before the paste ${mb(before.js + before.wasm)}`);
  } finally {
    await browser.close();
  }
}

const server = await startServer();
try {
  for (const game of GAMES) await measure(server.url, game);
} catch (e) {
  console.error(`page paste bench: ${e.stack ?? e}`);
  row('(stopped)', 'not measured', '', false, String(e.message ?? e).split('\n')[0]);
} finally {
  await server.close();
  figures.print('A 1 MiB paste in the page (Debian Chromium, headless, local server)');
}
