// The record of play in the page, measured in Debian's Chromium, headless,
// against the site's own server on 127.0.0.1: with the hundred finished
// games the page keeps (the recorded games of tests/recordings/ in turn),
// from the press of "Your record" until its figures are drawn, the game
// itself working them out in a worker of its own. Goal: under 1 s, the
// median of the presses, each on a page just loaded.
//
//     node bench/record_web_bench.mjs [--presses N]
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, startServer } from '../tests/web/lib/browser.mjs';
import { ROOT } from '../tests/web/lib/paths.mjs';
import { figureTable } from './figures.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i >= 0 ? Number(process.argv[i + 1]) : fallback;
};
const PRESSES = arg('--presses', 5);
const KEPT = 100;
const GOAL_MS = 1000;
const RECORDINGS = path.join(ROOT, 'tests/recordings');

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// The kept games of `game`: {key: text}, started a minute apart.
function kept(game) {
  const texts = fs.readdirSync(RECORDINGS).filter((f) => f.startsWith(`${game}_`) && f.endsWith('.journal')).sort()
    .map((f) => fs.readFileSync(path.join(RECORDINGS, f), 'latin1'));
  const items = {};
  for (let i = 0; i < KEPT; ++i) items[`${game}.journal.${1_800_000_000_000 + i * 60_000}-b${i}`] = texts[i % texts.length];
  return items;
}

const table = figureTable({ echo: true });
const [server, browser] = await Promise.all([startServer(), launchBrowser()]);
try {
  for (const game of ['voyzen', 'cardelo']) {
    const items = kept(game);
    const times = [];
    for (let i = 0; i < PRESSES; ++i) {
      const context = await browser.newContext();
      try {
        await context.addInitScript((all) => {
          if (sessionStorage.getItem('kept')) return;
          sessionStorage.setItem('kept', '1');
          for (const [k, v] of Object.entries(all)) localStorage.setItem(k, v);
        }, items);
        const page = await context.newPage();
        await page.goto(`${server.url}${game}.html?seed=1`);
        await page.waitForFunction(() => window.gameWaiting?.(), null, { polling: 10, timeout: 30000 });
        const ms = await page.evaluate(async (want) => {
          const start = performance.now();
          document.getElementById('showrecord').click();
          await new Promise((resolve, reject) => {
            const deadline = setTimeout(() => reject(new Error('no record in 30 s')), 30000);
            const look = () => {
              const first = document.querySelector('#record table tr td');
              if (first && first.textContent === String(want)) {
                clearTimeout(deadline);
                resolve();
              } else {
                requestAnimationFrame(look);
              }
            };
            look();
          });
          return performance.now() - start;
        }, KEPT);
        times.push(ms);
      } finally {
        await context.close();
      }
    }
    const m = median(times);
    table.row(`${game}: Your record of ${KEPT} kept games`, `${m.toFixed(0)} ms`, `< ${GOAL_MS} ms`, m < GOAL_MS,
      `median of ${PRESSES} presses, each on a fresh page; slowest ${Math.max(...times).toFixed(0)} ms`);
  }
} finally {
  await Promise.allSettled([browser.close(), server.close()]);
}
table.print('record_web_bench');
