// The journal in the page, measured in Debian's Chromium, headless, against
// the site's own server on 127.0.0.1: resuming a 5,000-key journal from an
// address (#j=), from the start of the navigation to "playing" (set once
// the resumed game has drawn its screen and waits for the next key), in a
// fresh browser context each time. Goal: under 300 ms, the median.
//
//     node bench/journal_web_bench.mjs [--loads N]
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, startServer } from '../tests/web/lib/browser.mjs';
import { NATIVE } from '../tests/web/lib/paths.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i >= 0 ? Number(process.argv[i + 1]) : fallback;
};
const LOADS = arg('--loads', 9);
const KEYS = 5000;
const GOAL_MS = 300;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const tool = path.join(NATIVE, 'bench/tools/long_journal');
const made = spawnSync(tool, [String(KEYS)], { encoding: 'latin1', maxBuffer: 1 << 26 });
if (made.status !== 0) {
  console.error(`journal_web_bench: ${tool} failed: ${made.stderr || made.error}`);
  process.exit(1);
}
const code = zlib.gzipSync(Buffer.from(made.stdout, 'latin1')).toString('base64url');

const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
const times = [];
try {
  for (let i = 0; i < LOADS; ++i) {
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(`${server.url}cardelo.html#j=${code}`);
      await page.waitForFunction(() => {
        const state = document.querySelector('#screen').getAttribute('data-state');
        return state === 'error' || (state === 'playing' && window.gameWaiting());
      }, null, { polling: 10, timeout: 30000 });
      const got = await page.evaluate(() => ({
        state: document.querySelector('#screen').getAttribute('data-state'),
        status: document.querySelector('#status').textContent,
        playing: performance.getEntriesByName('playing')[0]?.startTime,
      }));
      if (got.state !== 'playing' || got.playing === undefined) throw new Error(`the page did not resume: ${got.status}`);
      times.push(got.playing);
    } finally {
      await context.close();
    }
  }
} finally {
  await Promise.allSettled([browser.close(), server.close()]);
}

const m = median(times);
console.log(`\n${'figure'.padEnd(58)} ${'measured'.padStart(10)} ${'goal'.padStart(10)}`);
console.log(`${`resume a ${KEYS}-key journal in the page, navigation to playing`.padEnd(58)} ` +
  `${`${m.toFixed(0)} ms`.padStart(10)} ${`${GOAL_MS} ms`.padStart(10)}  ${m < GOAL_MS ? 'PASS' : 'MISS'}` +
  `   (median of ${times.length}; ${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)} ms)`);
