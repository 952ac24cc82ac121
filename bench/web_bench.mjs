// The browser edition, measured in Debian's Chromium, headless, against the
// site's own server on 127.0.0.1. Prints a table of figures, each against
// its goal with PASS or MISS; never fails on a figure (only on a page that
// cannot be measured).
//
//     node bench/web_bench.mjs [--loads N] [--idle-seconds S] [--rounds N] [--only PART]
//
// PART is one of first-visit, warm-reload, loads, devices, sound, or
// blast-off (only the blast-off's CPU against the floor, of the sound part).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, startServer } from '../tests/web/lib/browser.mjs';
import { cpuTimes, RawBrowser, threadTimes } from '../tests/web/lib/cdp.mjs';
import { SITE } from '../tests/web/lib/paths.mjs';
import { figureTable } from './figures.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i >= 0 ? Number(process.argv[i + 1]) : fallback;
};
const only = process.argv.includes('--only') ? process.argv[process.argv.indexOf('--only') + 1] : null;
const part = (name) => only === null || only === name;
const LOADS = arg('--loads', 5);
const IDLE_SECONDS = arg('--idle-seconds', 15);
const ROUNDS = Math.max(3, arg('--rounds', 3));
const GAMES = ['voyzen', 'cardelo'];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const percent = (share) => `${(100 * share).toFixed(2)} %`;
const figures = figureTable({ echo: true });
const { row } = figures;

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

const playing = (page) => page.waitForFunction(() => document.querySelector('#screen')?.getAttribute('data-state') === 'playing'
  && window.gameWaiting(), null, { polling: 5, timeout: 30000 });
const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });

async function pressKeys(page, keys) {
  for (const k of keys) {
    const before = await page.evaluate(() => window.keysRead());
    await page.keyboard.press(k);
    await page.waitForFunction((n) => window.keysRead() > n, before);
  }
}

// Every file a first visit sends, as the server logged it: the page's own
// (the HTML, the CSS, the font, the modules, the game's script and wasm,
// and with sound on the worklet and the synth), then the rest of the site
// that the service worker keeps. Each file as a host that compresses sends
// it: its precompressed copy where the build wrote one (else gzip -9 or
// brotli 11 of it, as for a site built without copies), and the bytes this
// server sent.
const compressedSize = (name, suffix, compress) => {
  const file = path.join(SITE, name);
  const copy = `${file}${suffix}`;
  if (fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= fs.statSync(file).mtimeMs) return fs.statSync(copy).size;
  return compress(fs.readFileSync(file)).length;
};
const gzipSize = (name) => compressedSize(name, '.gz', (b) => zlib.gzipSync(b, { level: 9 }));
const brotliSize = (name) => compressedSize(name, '.br', (b) => zlib.brotliCompressSync(b, {
  params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length },
}));

async function firstVisit(browser, log) {
  const total = (responses) => {
    let sent = 0;
    let gz = 0;
    let br = 0;
    const names = new Set();
    for (const r of responses) {
      sent += r.bytes;
      if (r.status !== 200) continue;
      const name = decodeURIComponent(new URL(r.path, 'http://x').pathname).slice(1) || 'index.html';
      names.add(name);
      gz += gzipSize(name);
      br += brotliSize(name);
    }
    return { sent, gz, br, names };
  };
  // One visit, with or without the service worker; what the server sent.
  const visit = async (game, serviceWorkers) => {
    const context = await browser.newContext({ serviceWorkers });
    const from = log.responses.length;
    const page = await context.newPage();
    await page.goto(`${log.url}${game}.html?seed=1`);
    await playing(page);
    await pressKeys(page, ['n', 'y']);  // instructions no, sound yes: the audio starts
    await page.waitForFunction(() => window.speakerStats().played > 0, null, { timeout: 10000 }).catch(() => {});
    if (serviceWorkers === 'allow') await controlled(page);
    await page.waitForLoadState('networkidle');
    await sleep(300);
    await context.close();
    return total(log.responses.slice(from));
  };
  // The goals are times on a slow mobile link of 1.6 Mbit/s (about 200 KB a
  // second): what a first visit needs before it plays comes in under half a
  // second (80 KB), and the service worker's copy of the whole site, which
  // it fetches while the game already plays, within a second (150 KB).
  for (const game of GAMES) {
    const own = await visit(game, 'block');
    const all = await visit(game, 'allow');
    row(`${game}: a first visit, to play (sound on): every file, gzip`, kb(own.gz), '<= 80 KB', own.gz <= 80 * 1024,
      `brotli ${kb(own.br)}; ${own.names.size} files, ${kb(own.sent)} as this server sent them`);
    row(`${game}: a first visit with the service worker's copy of the site, gzip`, kb(all.gz), '<= 150 KB', all.gz <= 150 * 1024,
      `brotli ${kb(all.br)}; ${all.names.size} files, ${kb(all.sent)} as this server sent them`);
  }
}

// A reload once the first visit is over: what the server sends again, from
// behind the service worker and, without one, from the browser's cache.
async function warmReload(browser, log) {
  for (const serviceWorkers of ['allow', 'block']) {
    const context = await browser.newContext({ serviceWorkers });
    const page = await context.newPage();
    await page.goto(`${log.url}voyzen.html?seed=2`);
    await playing(page);
    if (serviceWorkers === 'allow') await controlled(page);
    await page.waitForLoadState('networkidle');
    await sleep(300);
    const from = log.responses.length;
    await page.reload();
    await playing(page);
    await page.waitForLoadState('networkidle');
    await sleep(300);
    const sent = log.responses.slice(from);
    await context.close();
    const bytes = sent.reduce((n, r) => n + r.bytes, 0);
    const bodies = sent.filter((r) => r.status !== 304);
    const counts = new Map();
    for (const r of sent) counts.set(r.status, (counts.get(r.status) ?? 0) + 1);
    const statuses = [...counts].map(([status, n]) => `${n} x ${status}`).join(', ');
    row(`warm reload, ${serviceWorkers === 'allow' ? 'with the service worker' : 'no service worker (browser cache)'}: bytes sent`,
      `${bytes} B`, 'no file sent again (304s only)', bodies.length === 0, `${statuses || 'no request'}`);
  }
}

// Navigation start to "playing", median of LOADS: cold (a fresh context,
// nothing cached), warm (the service worker answers, the network there)
// and offline (the service worker answers, no network).
async function loads(browser, base) {
  for (const game of GAMES) {
    const cold = [];
    for (let i = 0; i < LOADS; ++i) {
      const context = await browser.newContext({ serviceWorkers: 'block' });
      await context.addInitScript(STATE_TIMES);
      const page = await context.newPage();
      await page.goto(`${base}${game}.html?seed=${i + 1}`);
      await page.waitForFunction(() => window.__stateTimes?.playing !== undefined, null, { polling: 5 });
      cold.push(await page.evaluate(() => window.__stateTimes.playing));
      await context.close();
    }
    const context = await browser.newContext();
    await context.addInitScript(STATE_TIMES);
    const page = await context.newPage();
    await page.goto(`${base}${game}.html`);
    await playing(page);
    await controlled(page);
    const times = { warm: [], offline: [] };
    for (const how of ['warm', 'offline']) {
      await context.setOffline(how === 'offline');
      for (let i = 0; i < LOADS; ++i) {
        await page.goto(`${base}${game}.html?seed=${i + 1}`);
        await page.waitForFunction(() => window.__stateTimes?.playing !== undefined, null, { polling: 5 });
        times[how].push(await page.evaluate(() => window.__stateTimes.playing));
      }
    }
    await context.close();
    for (const [how, ts] of [['online, cold (nothing cached)', cold], ['online, from the service worker', times.warm],
      ['offline, from the service worker', times.offline]]) {
      row(`${game}: navigation to "playing", ${how}, median of ${LOADS}`, `${median(ts).toFixed(0)} ms`, '<= 250 ms',
        median(ts) <= 250, `${ts.map((t) => t.toFixed(0)).join(', ')} ms`);
    }
  }
}

// The screen at each device, emulated (touch, its size and pixel ratio):
// the text's height (the screen's font size) and the share of the width
// the screen takes. Sideways, 80 columns must be readable; a phone held
// upright says to turn it.
const DEVICES = [
  { name: 'phone 412x915, upright', width: 412, height: 915, scale: 2.625, landscape: false, phone: true },
  { name: 'phone 915x412, sideways', width: 915, height: 412, scale: 2.625, landscape: true },
  { name: 'tablet 1280x800, sideways', width: 1280, height: 800, scale: 2, landscape: true },
  { name: 'tablet 800x1280, upright', width: 800, height: 1280, scale: 2, landscape: false },
];
const TURN = 'turn the phone sideways for a larger screen';

async function devices(browser, base) {
  for (const d of DEVICES) {
    const context = await browser.newContext({
      viewport: { width: d.width, height: d.height }, deviceScaleFactor: d.scale, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    await page.goto(`${base}voyzen.html?seed=1`);
    await playing(page);
    await page.evaluate(() => document.fonts.ready);
    const m = await page.evaluate((turn) => {
      const s = document.querySelector('#screen');
      const box = s.getBoundingClientRect();
      return {
        font: parseFloat(getComputedStyle(s).fontSize),
        share: box.width / window.innerWidth,
        scroll: document.documentElement.scrollWidth > window.innerWidth,
        turn: document.body.innerText.includes(turn),
      };
    }, TURN);
    await context.close();
    const note = `${m.scroll ? 'scrolls sideways' : 'no sideways scroll'}${m.turn ? `; says "${TURN}"` : ''}`;
    if (d.phone) {
      row(`${d.name}: text height, screen's width share`, `${m.font.toFixed(1)} px, ${(100 * m.share).toFixed(0)} %`,
        `says "${TURN}"`, m.turn, note);
    } else {
      row(`${d.name}: text height, screen's width share`, `${m.font.toFixed(1)} px, ${(100 * m.share).toFixed(0)} %`,
        '>= 10 px, >= 70 %', m.font >= 10 && m.share >= 0.7, note);
    }
  }
}

// In a tab: counts the tab's timer wake-ups, to show whether the browser
// throttles it (about once a second when really in the background).
const TIMER_PROBE = `(() => { window.__wakeups = 0; const tick = () => { ++window.__wakeups; setTimeout(tick, 10); }; tick(); return true; })()`;

const stats = (tab) => tab.evaluate('window.speakerStats()');
const waitingAtSpin = (tab) => tab.waitQuietly(`window.gameWaiting() && document.querySelector('#screen').textContent.includes('Press ENTER to spin')`);
const waitingForB = (tab) => tab.waitFor(`window.gameWaiting() && document.querySelector('#screen').textContent.includes('Press B when ready')`, 30000);

async function pressTaken(tab, key) {
  const before = await tab.evaluate('window.keysRead()');
  await tab.press(key);
  await tab.waitFor(`window.keysRead() > ${before}`);
}

// The page's busiest threads over a window, as "name 1.2 %".
function busiest(c0, c1, seconds) {
  return Object.entries(c1.threads)
    .map(([name, t]) => [name, (t - (c0.threads[name] ?? 0)) / seconds])
    .filter(([, share]) => share >= 0.0005)
    .sort((a, b) => b[1] - a[1]).slice(0, 3)
    .map(([name, share]) => `${name} ${percent(share)}`).join(', ');
}

// The CPU of the browser's pages and of the whole browser over `seconds`.
async function cpuOver(browser, seconds) {
  const c0 = cpuTimes(browser.pid);
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const c1 = cpuTimes(browser.pid);
  const wall = (performance.now() - t0) / 1000;
  return { page: (c1.renderer - c0.renderer) / wall, all: (c1.all - c0.all) / wall, threads: busiest(c0, c1, wall),
    byThread: shares(threadTimes(c0, c1), wall) };
}

// The pages' threads' CPU as shares of a core: in all, and by name.
function shares({ total, byName }, seconds) {
  return { total: total / seconds, byName: Object.fromEntries(Object.entries(byName).map(([n, t]) => [n, t / seconds])) };
}

// The page's CPU at "Press B when ready", the game waiting for a key, after
// answering the sound question with `sound` (the opening tune played out).
async function atPrompt(base, sound) {
  const browser = await RawBrowser.launch();
  try {
    const tab = await browser.newTab(`${base}voyzen.html?seed=1`);
    await tab.waitFor(`document.querySelector('#screen')?.getAttribute('data-state') === 'playing' && window.gameWaiting()`);
    await pressTaken(tab, 'n');
    await pressTaken(tab, sound);
    await waitingForB(tab);
    // Settled: the tune's last samples and, on a first visit, the service
    // worker's copy of the site.
    await sleep(3000);
    const cpu = await cpuOver(browser, IDLE_SECONDS);
    return { ...cpu, state: (await stats(tab)).state };
  } finally {
    await browser.close();
  }
}

// The blast-off (24 s of sound) with the tab in front or behind another
// tab: its underruns, and in front the page's CPU meanwhile.
async function blastOff(base, { background, args }) {
  const browser = await RawBrowser.launch(args);
  try {
    const tab = await browser.newTab(`${base}voyzen.html?seed=1`);
    await tab.waitFor(`document.querySelector('#screen')?.getAttribute('data-state') === 'playing' && window.gameWaiting()`);
    await pressTaken(tab, 'n');
    await pressTaken(tab, 'y');
    await waitingForB(tab);
    await sleep(3000);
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
    return {
      visibility,
      wakeups,
      seconds,
      state: s1.state,
      underruns: s1.underruns - s0.underruns,
      played: (s1.played - s0.played) / 48000,
      cpu: { page: (c1.renderer - c0.renderer) / seconds, all: (c1.all - c0.all) / seconds, threads: busiest(c0, c1, seconds),
        byThread: shares(threadTimes(c0, c1), seconds) },
    };
  } finally {
    await browser.close();
  }
}

// The floor under the blast-off's CPU: a page of the same site running an
// empty audio context at the game's rate with a worklet that does nothing,
// in the same kind of browser, for as long.
const EMPTY_WORKLET = `(async () => {
  const code = 'registerProcessor("nothing", class extends AudioWorkletProcessor { process() { return true; } });';
  const ctx = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
  await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
  new AudioWorkletNode(ctx, 'nothing', { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] }).connect(ctx.destination);
  // The audio device may still be held by the browser closed just before.
  for (let i = 0; i < 30 && ctx.state !== 'running'; ++i) {
    await Promise.race([ctx.resume(), new Promise((r) => setTimeout(r, 1000))]);
  }
  window.__floor = ctx;
  return ctx.state;
})()`;

async function floor(base, seconds) {
  const browser = await RawBrowser.launch();
  try {
    const tab = await browser.newTab(`${base}dejavu-LICENSE.txt`);
    // The page itself, not the blank one a new tab shows first.
    await tab.waitFor(`location.pathname.endsWith('/dejavu-LICENSE.txt') && document.readyState === 'complete'`);
    await tab.press('x');  // the user's gesture, which lets the audio start
    const state = await tab.evaluate(EMPTY_WORKLET);
    await sleep(1000);
    return { ...(await cpuOver(browser, seconds)), state };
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

// The busiest threads, each the median of its shares over the rounds.
function medianThreads(rounds) {
  const names = new Set(rounds.flatMap((r) => Object.keys(r.byName)));
  return [...names].map((name) => [name, median(rounds.map((r) => r.byName[name] ?? 0))])
    .filter(([, share]) => share >= 0.0002).sort((a, b) => b[1] - a[1]).slice(0, 6)
    .map(([name, share]) => `${name} ${percent(share)}`).join(', ');
}

async function sound(base) {
  const all = only !== 'blast-off';
  for (const [answer, name] of all ? [['n', 'off'], ['y', 'on']] : []) {
    const r = await atPrompt(base, answer);
    row(`page CPU at a prompt, sound ${name}`, percent(r.page), '< 0.5 %', r.page < 0.005,
      `whole browser ${percent(r.all)}, over ${IDLE_SECONDS} s at "Press B when ready"; audio context ${r.state}; `
      + `${r.threads || 'no thread busy'}`);
  }
  // The blast-off's CPU against the floor, round by round in one run: the
  // page's threads to the nanosecond, as shares of a core.
  const games = [];
  const floors = [];
  for (let round = 0; round < ROUNDS; ++round) {
    const r = await blastOff(base, PLACES[0]);
    if (round === 0 && all) underrunRow(PLACES[0], r);
    games.push(r);
    floors.push(await floor(base, r.seconds));
  }
  for (const place of all ? PLACES.slice(1) : []) underrunRow(place, await blastOff(base, place));
  // The verdict is on the pages' processes, which count the threads that
  // ended meanwhile (the game's audio device thread stops with the context
  // as it pauses at the next prompt, the floor's runs on); the threads are
  // named from their own clocks, the ended ones together.
  const ratios = games.map((g, i) => g.cpu.page / floors[i].page);
  const ratio = median(ratios);
  const running = floors.every((f) => f.state === 'running');
  const withEnded = (r) => ({ ...r.byThread, byName: { ...r.byThread.byName, '(ended threads)': Math.max(0, r.page - r.byThread.total) } });
  row(`page CPU during the blast-off, against an empty audio context, median of ${ROUNDS} rounds`,
    `${percent(median(games.map((g) => g.cpu.page)))}, ${ratio.toFixed(2)} x`, '<= 1.3 x the floor',
    ratio <= 1.3 && running,
    `rounds ${ratios.map((x) => x.toFixed(2)).join(', ')} x; floor (an empty context and a worklet that does nothing, `
    + `${floors.map((f) => f.state).join('/')}, ${games[0].seconds.toFixed(0)} s) ${percent(median(floors.map((f) => f.page)))}; `
    + `whole browser ${percent(median(games.map((g) => g.cpu.all)))} against ${percent(median(floors.map((f) => f.all)))}; `
    + `the game's threads ${medianThreads(games.map((g) => withEnded(g.cpu)))}; `
    + `the floor's ${medianThreads(floors.map((f) => withEnded(f))) || 'none busy'}`);
}

function underrunRow(place, r) {
  row(`voyzen blast-off, sound on, ${place.where}: underruns`, String(r.underruns), '0', r.underruns === 0,
    `tab ${r.visibility}${place.background ? `, its timers ${r.wakeups.toFixed(0)}/s` : ''}; `
    + `${r.seconds.toFixed(1)} s from B to the wheel, ${r.played.toFixed(1)} s of audio played, context ${r.state}`);
}

const server = await startServer({ log: true, args: [SITE] });
try {
  console.error('== web bench: sizes, reloads, loads, devices');
  const browser = await launchBrowser();
  try {
    if (part('first-visit')) await firstVisit(browser, server);
    if (part('warm-reload')) await warmReload(browser, server);
    if (part('loads')) await loads(browser, server.url);
    if (part('devices')) await devices(browser, server.url);
  } finally {
    await browser.close();
  }
  if (part('sound') || only === 'blast-off') {
    console.error(`== web bench: sound and CPU (about ${2 + ROUNDS} minutes)`);
    await sound(server.url);
  }
} catch (e) {
  // A figure that cannot be taken is reported, never a failure of the run.
  console.error(`web bench: ${e.stack ?? e}`);
  row('(stopped)', 'not measured', '', false, String(e.message ?? e).split('\n')[0]);
} finally {
  await server.close();
  figures.print('Browser edition (Debian Chromium, headless, local server)');
}
