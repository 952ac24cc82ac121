// The browser edition, measured in Debian's Chromium, headless, against the
// site's own server on 127.0.0.1. Prints a table of figures against their
// goals; never fails on a figure (only on a page that cannot be measured).
//
//     node bench/web_bench.mjs [--loads N] [--idle-seconds S]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, startServer } from '../tests/web/lib/browser.mjs';
import { cpuTimes, RawBrowser } from '../tests/web/lib/cdp.mjs';
import { SITE } from '../tests/web/lib/paths.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i >= 0 ? Number(process.argv[i + 1]) : fallback;
};
const LOADS = arg('--loads', 5);
const IDLE_SECONDS = arg('--idle-seconds', 15);
const GAMES = ['voyzen', 'cardelo'];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const rows = [];
const row = (figure, measured, goal, note = '') => {
  rows.push([figure, measured, goal, note]);
  console.error(`  ${figure}: ${measured}${note ? ` (${note})` : ''}`);
};

// Marks when the screen's state changes, from the start of the navigation.
const STATE_TIMES = () => {
  window.__stateTimes = {};
  const watch = () => {
    const s = document.querySelector('#screen');
    if (!s) return false;
    const note = () => { window.__stateTimes[s.getAttribute('data-state')] ??= performance.now(); };
    note();
    new MutationObserver(note).observe(s, { attributes: true, attributeFilter: ['data-state'] });
    return true;
  };
  if (!watch()) document.addEventListener('DOMContentLoaded', watch);
};

// The wasm and JavaScript a game page loads, sound on included (the sound
// loads the audio worklet), each gzipped at level 9 from build/web.
async function sizes(browser, base) {
  for (const game of GAMES) {
    const context = await browser.newContext();
    const loaded = new Set();
    context.on('request', (r) => {
      const u = new URL(r.url());
      if (u.origin === new URL(base).origin && /\.(m?js|wasm)$/.test(u.pathname)) loaded.add(u.pathname);
    });
    const page = await context.newPage();
    await page.goto(`${base}${game}.html?seed=1`);
    await page.waitForFunction(() => document.querySelector('#screen').getAttribute('data-state') === 'playing' && window.gameWaiting());
    // Instructions no, sound yes: the audio starts.
    for (const k of ['n', 'y']) {
      const before = await page.evaluate(() => window.keysRead());
      await page.keyboard.press(k);
      await page.waitForFunction((n) => window.keysRead() > n, before);
    }
    await page.waitForFunction(() => window.speakerStats().state === 'running', null, { timeout: 5000 }).catch(() => {});
    await sleep(500);
    await context.close();
    let raw = 0;
    let gz = 0;
    const parts = [];
    for (const p of [...loaded].sort()) {
      const data = fs.readFileSync(path.join(SITE, decodeURIComponent(p)));
      const z = zlib.gzipSync(data, { level: 9 }).length;
      raw += data.length;
      gz += z;
      parts.push(`${path.basename(p)} ${(z / 1024).toFixed(1)}`);
    }
    row(`${game}: wasm + JS, gzip -9`, `${(gz / 1024).toFixed(1)} KB`, '<= 100 KB',
      `${(raw / 1024).toFixed(0)} KB raw; ${parts.join(', ')}`);
  }
}

// Navigation start to "playing", each load in a fresh context (no cache).
async function loads(browser, base) {
  for (const game of GAMES) {
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
      const context = await browser.newContext();
      await context.addInitScript(STATE_TIMES);
      const page = await context.newPage();
      await page.goto(`${base}${game}.html?seed=${i + 1}`);
      await page.waitForFunction(() => window.__stateTimes?.playing !== undefined, null, { polling: 5 });
      times.push(await page.evaluate(() => window.__stateTimes.playing));
      await context.close();
    }
    row(`${game}: navigation to "playing", median of ${LOADS} cold loads`, `${median(times).toFixed(0)} ms`, '<= 250 ms',
      `${times.map((t) => t.toFixed(0)).join(', ')} ms`);
  }
}

// In a tab: counts the tab's timer wake-ups, to show whether the browser
// throttles it (about once a second when really in the background).
const TIMER_PROBE = `(() => { window.__wakeups = 0; const tick = () => { ++window.__wakeups; setTimeout(tick, 10); }; tick(); return true; })()`;

const stats = (tab) => tab.evaluate('window.speakerStats()');
const waitingAtSpin = (tab) => tab.waitQuietly(`window.gameWaiting() && document.querySelector('#screen').textContent.includes('Press ENTER to spin')`);

async function pressTaken(tab, key) {
  const before = await tab.evaluate('window.keysRead()');
  await tab.press(key);
  await tab.waitFor(`window.keysRead() > ${before}`);
}

// The blast-off (24 s of sound) with the tab in front or behind another
// tab; the page's CPU while the sound plays, and while waiting for a key.
// The page's busiest threads over a window, as "name 1.2 %".
function busiest(c0, c1, seconds) {
  return Object.entries(c1.threads)
    .map(([name, t]) => [name, (t - (c0.threads[name] ?? 0)) / seconds])
    .filter(([, share]) => share >= 0.0005)
    .sort((a, b) => b[1] - a[1]).slice(0, 3)
    .map(([name, share]) => `${name} ${(100 * share).toFixed(1)} %`).join(', ');
}

async function blastOff(base, { background, args }) {
  const browser = await RawBrowser.launch(args);
  try {
    const tab = await browser.newTab(`${base}voyzen.html?seed=1`);
    await tab.waitFor(`document.querySelector('#screen')?.getAttribute('data-state') === 'playing' && window.gameWaiting()`);
    const result = {};
    if (!background) {
      // Waiting at the first question, before any sound.
      await sleep(1000);
      const c0 = cpuTimes(browser.pid);
      const t0 = performance.now();
      await sleep(IDLE_SECONDS * 1000);
      const c1 = cpuTimes(browser.pid);
      const wall = (performance.now() - t0) / 1000;
      result.idle = { page: (c1.renderer - c0.renderer) / wall, all: (c1.all - c0.all) / wall, threads: busiest(c0, c1, wall) };
    }
    await pressTaken(tab, 'n');
    await pressTaken(tab, 'y');
    await tab.waitFor(`window.gameWaiting() && document.querySelector('#screen').textContent.includes('Press B when ready')`, 30000);
    const s0 = await stats(tab);
    let other = null;
    const c0 = cpuTimes(browser.pid);
    const t0 = performance.now();
    await tab.press('b');
    if (background) {
      other = await browser.newTab('about:blank');
      await other.activate();
      await sleep(500);
    }
    // The probe costs CPU of its own: only where the CPU is not measured.
    if (background) await tab.evaluate(TIMER_PROBE);
    const w0 = await tab.evaluate('window.__wakeups ?? 0');
    const visibility = await tab.evaluate('document.visibilityState');
    const tw = performance.now();
    await waitingAtSpin(tab);
    const seconds = (performance.now() - t0) / 1000;
    const c1 = cpuTimes(browser.pid);
    const wakeups = ((await tab.evaluate('window.__wakeups ?? 0')) - w0) / ((performance.now() - tw) / 1000);
    const s1 = await stats(tab);
    Object.assign(result, {
      visibility,
      wakeups,
      seconds,
      state: s1.state,
      underruns: s1.underruns - s0.underruns,
      played: (s1.played - s0.played) / 48000,
      cpu: { page: (c1.renderer - c0.renderer) / seconds, all: (c1.all - c0.all) / seconds, threads: busiest(c0, c1, seconds) },
    });
    return result;
  } finally {
    await browser.close();
  }
}

// Chromium spares an audible tab the timer throttling of background tabs;
// a muted one gets it (timers about once a second), which is the hard case.
const PLACES = [
  { where: 'in front', background: false, args: [] },
  { where: 'in the background', background: true, args: [] },
  { where: 'in the background, muted', background: true, args: ['--mute-audio'] },
];

async function sound(base) {
  for (const place of PLACES) {
    const r = await blastOff(base, place);
    row(`voyzen blast-off, sound on, ${place.where}: underruns`, String(r.underruns), '0',
      `tab ${r.visibility}${place.background ? `, its timers ${r.wakeups.toFixed(0)}/s` : ''}; `
      + `${r.seconds.toFixed(1)} s from B to the wheel, ${r.played.toFixed(1)} s of audio played, context ${r.state}`);
    if (r.idle) {
      row('page CPU while waiting for a key', `${(100 * r.idle.page).toFixed(2)} %`, '< 0.5 %',
        `whole browser ${(100 * r.idle.all).toFixed(2)} %, over ${IDLE_SECONDS} s at the first question; ${r.idle.threads || 'no thread busy'}`);
    }
    if (!place.background) {
      row('page CPU while a sound plays (the blast-off)', `${(100 * r.cpu.page).toFixed(2)} %`, '< 2 %',
        `whole browser ${(100 * r.cpu.all).toFixed(2)} %; ${r.cpu.threads}`);
    }
  }
}

function printTable() {
  const head = ['figure', 'measured', 'goal', 'how'];
  const width = [0, 1, 2].map((i) => Math.max(head[i].length, ...rows.map((r) => r[i].length)));
  const line = (r) => `${r.slice(0, 3).map((c, i) => c.padEnd(width[i])).join('  ')}  ${r[3]}`.trimEnd();
  console.log('Browser edition (Debian Chromium, headless, local server)');
  console.log(line(head));
  console.log(line(width.map((w) => '-'.repeat(w)).concat('')));
  for (const r of rows) console.log(line(r));
}

const server = await startServer();
try {
  console.error('== web bench: sizes, loads');
  const browser = await launchBrowser();
  try {
    await sizes(browser, server.url);
    await loads(browser, server.url);
  } finally {
    await browser.close();
  }
  console.error('== web bench: sound and CPU (about two minutes)');
  await sound(server.url);
} catch (e) {
  // A figure that cannot be taken is reported, never a failure of the run.
  console.error(`web bench: ${e.stack ?? e}`);
  rows.push(['(stopped)', 'not measured', '', String(e.message ?? e).split('\n')[0]]);
} finally {
  await server.close();
  printTable();
}
