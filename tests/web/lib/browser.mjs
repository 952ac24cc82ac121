// Debian's Chromium, headless, and the site's own server, for the tests
// and the benchmarks.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { chromium } from 'playwright-core';
import { ROOT, SERVER } from './paths.mjs';
import { HANG_GUARD_MS } from './wait.mjs';

// The browser: $CHROMIUM, else `chromium` on PATH. Playwright's own
// browser downloads are never used.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// Switches for a browser that talks to nobody but the local server.
export function chromiumArgs() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-default-apps'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  return args;
}

export async function launchBrowser(options = {}) {
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: chromiumArgs(), headless: true, ...options });
  // Playwright's own waits (30 s unless told) are hang guards like the
  // tests' own, and as generous, in every context of this browser.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...args) => {
    const context = await newContext(...args);
    context.setDefaultTimeout(HANG_GUARD_MS);
    return context;
  };
  return browser;
}

// Runs web/serve.mjs (on the site, or on the folder in `args`) on a free
// port (or $PORT as `port`); resolves once it prints its address. With
// `log`, `responses` lists what it has sent: {method, path, status, bytes};
// with `fileLimit`, it runs under that limit of open files.
export async function startServer({ timeoutMs = 60000, args = [], port = '0', log = false, fileLimit = null } = {}) {
  const command = [process.execPath, SERVER, ...args];
  if (fileLimit !== null) command.unshift('sh', '-c', `ulimit -n ${Number(fileLimit)} && exec "$@"`, 'sh');
  const proc = spawn(command[0], command.slice(1), {
    cwd: ROOT,
    env: { ...process.env, PORT: port, SERVE_LOG: log ? '1' : '' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const responses = [];
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const lines = readline.createInterface({ input: proc.stdout });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server printed no address in ${timeoutMs} ms: ${stderr}`)), timeoutMs);
    lines.on('line', (line) => {
      if (/^http:\/\/127\.0\.0\.1:\d+\/$/.test(line)) {
        clearTimeout(timer);
        resolve(line);
      }
      const m = /^([A-Z]+) (\S+) (\d{3}) (\d+)$/.exec(line);
      if (m) responses.push({ method: m[1], path: m[2], status: Number(m[3]), bytes: Number(m[4]) });
    });
    proc.on('exit', (code) => reject(new Error(`the server exited (${code}): ${stderr}`)));
  });
  return {
    url,
    responses,
    async close() {
      if (proc.exitCode !== null) return;
      const gone = new Promise((resolve) => proc.on('exit', resolve));
      proc.kill('SIGTERM');
      await gone;
    },
  };
}

// A game page, read and typed at as a player does, with the hooks the page
// offers tests: the game's key count and whether it waits for a key.
export class PageGame {
  static async open(context, url) {
    const page = await context.newPage();
    const g = new PageGame(page);
    await page.goto(url);
    await g.settled(-1);
    return g;
  }

  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('console', (m) => { if (m.type() === 'error') this.errors.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => { this.errors.push(`page: ${e.message}`); });
  }

  // Waits until the game has taken more than `before` keys and waits for
  // the next one, or has stopped; returns what the page shows then.
  async settled(before) {
    await this.page.waitForFunction((n) => {
      const s = document.querySelector('#screen');
      const state = s?.getAttribute('data-state');
      if (state === 'ended' || state === 'error') return true;
      return state === 'playing' && window.keysRead() > n && window.gameWaiting();
    }, before, { polling: 10, timeout: HANG_GUARD_MS });
    return this.snapshot();
  }

  async snapshot() {
    return this.page.evaluate(() => {
      const s = document.querySelector('#screen');
      return { state: s.getAttribute('data-state'), screen: s.textContent, keysRead: window.keysRead?.() ?? -1 };
    });
  }

  async keysRead() {
    return this.page.evaluate(() => window.keysRead());
  }

  // Once sound is turned on: waits until this game's sound has played a
  // second, or has played and then been paused at the prompt with nothing
  // left to play (a tune shorter than that, or one the game dropped because
  // the audio started late on a busy machine); returns the page's note
  // under the screen then.
  async soundHeard() {
    const heard = () => {
      const s = window.speakerStats();
      return s.played > 48000 || (s.played > 0 && s.state === 'suspended');
    };
    try {
      await this.page.waitForFunction(heard, null, { polling: 20, timeout: HANG_GUARD_MS });
    } catch (e) {
      const stats = await this.page.evaluate(() => window.speakerStats()).catch(() => null);
      throw new Error(`no sound heard: ${JSON.stringify(stats)} (${e.message})`);
    }
    return this.page.evaluate(() => document.querySelector('#note')?.textContent ?? '');
  }

  // Presses a key the game takes (or does `act`, which gives it one) and
  // waits until it has been taken and the game has settled.
  async press(name, act = () => this.page.keyboard.press(name)) {
    const before = await this.keysRead();
    await act();
    const snap = await this.settled(before);
    snap.taken = snap.keysRead - before;
    return snap;
  }

  async close() {
    await this.page.close();
  }
}

// The rows of a screen as the page's contract has them: 25 of 80.
export function screenShapeError(text) {
  if (typeof text !== 'string') return `the screen is ${typeof text}`;
  const rows = text.split('\n');
  if (rows.length !== 25) return `the screen has ${rows.length} rows`;
  const bad = rows.findIndex((r) => r.length !== 80);
  if (bad >= 0) return `row ${bad + 1} has ${rows[bad].length} characters`;
  return null;
}

// The differing rows of two screens, side by side, for a failure message.
export function screenDiff(want, got, wantName = 'terminal', gotName = 'page') {
  const a = want.split('\n');
  const b = got.split('\n');
  const out = [];
  for (let r = 0; r < Math.max(a.length, b.length); ++r) {
    if (a[r] !== b[r]) out.push(`row ${r + 1}:\n  ${wantName.padEnd(8)}|${a[r] ?? ''}|\n  ${gotName.padEnd(8)}|${b[r] ?? ''}|`);
  }
  return out.join('\n');
}
