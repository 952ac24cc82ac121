// Chromium driven over the DevTools protocol on a pipe, with nothing of
// Playwright's: no switch that turns background throttling off and no
// focus emulation (which keeps every page "visible"). For what must be
// measured with a page really in the background.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromiumArgs, chromiumPath } from './browser.mjs';

export class RawBrowser {
  static async launch(extraArgs = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-bench-profile-'));
    const proc = spawn(chromiumPath(), ['--headless', ...chromiumArgs(), '--remote-debugging-pipe',
      `--user-data-dir=${profile}`, ...extraArgs, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new RawBrowser(proc, profile);
    await b.send('Target.getTargets');
    return b;
  }

  #id = 0;
  #pending = new Map();
  #buffer = Buffer.alloc(0);

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    proc.stderr.resume();
    proc.stdio[4].on('data', (chunk) => this.#receive(chunk));
    this.exited = new Promise((resolve) => proc.on('exit', resolve));
  }

  get pid() { return this.proc.pid; }

  #receive(chunk) {
    this.#buffer = Buffer.concat([this.#buffer, chunk]);
    for (let end; (end = this.#buffer.indexOf(0)) >= 0;) {
      const message = JSON.parse(this.#buffer.subarray(0, end).toString());
      this.#buffer = this.#buffer.subarray(end + 1);
      const waiter = message.id && this.#pending.get(message.id);
      if (!waiter) continue;
      this.#pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = ++this.#id;
    const message = { id, method, params, ...(sessionId ? { sessionId } : {}) };
    return new Promise((resolve, reject) => {
      this.#pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(`${JSON.stringify(message)}\0`);
    });
  }

  // A new tab in the browser's one window; the tab in front is the newest.
  async newTab(url) {
    const { targetId } = await this.send('Target.createTarget', { url, newWindow: false });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new RawTab(this, targetId, sessionId);
  }

  async close() {
    await this.send('Browser.close').catch(() => this.proc.kill('SIGTERM'));
    await this.exited;
    // Its helper processes leave a moment later; the profile goes with them.
    for (let i = 0; i < 50 && profileInUse(this.profile); ++i) await new Promise((r) => setTimeout(r, 100));
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

function profileInUse(profile) {
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes(profile)) return true;
    } catch {}
  }
  return false;
}

const KEY_CODES = { Enter: [13, 'Enter', '\r'], Escape: [27, 'Escape', ''], Backspace: [8, 'Backspace', ''] };

export class RawTab {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Polls `expression` until it is truthy (every 20 ms; hidden tabs too).
  async waitFor(expression, timeoutMs = 60000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.evaluate(expression).catch(() => undefined);
      if (v) return v;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  // Waits inside the page, looking at each change of the screen and four
  // times a second: light enough to leave the page's CPU figures alone.
  async waitQuietly(expression, timeoutMs = 90000) {
    const ok = await this.evaluate(`new Promise((resolve) => {
      const check = () => { try { return !!(${expression}); } catch { return false; } };
      if (check()) { resolve(true); return; }
      const done = (v) => { observer.disconnect(); clearInterval(timer); clearTimeout(limit); resolve(v); };
      const observer = new MutationObserver(() => { if (check()) done(true); });
      observer.observe(document.querySelector('#screen'), { childList: true, characterData: true, subtree: true, attributes: true });
      const timer = setInterval(() => { if (check()) done(true); }, 250);
      const limit = setTimeout(() => done(false), ${timeoutMs});
    })`);
    if (!ok) throw new Error(`timed out waiting for ${expression}`);
  }

  async press(name) {
    const [code, keyName, text] = KEY_CODES[name] ?? [name.toUpperCase().charCodeAt(0), name, name];
    const common = { key: keyName, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...common, ...(text ? { text } : {}) });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  async activate() { await this.browser.send('Target.activateTarget', { targetId: this.targetId }); }
}

// CPU time (user + system, seconds) of Chromium's processes, by kind:
// "renderer" for the pages (and by thread name in "threads"), "all" for
// the whole browser.
export function cpuTimes(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  const procs = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      procs.push({ pid: Number(entry), ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / tick, cmdline });
    } catch {}
  }
  const inTree = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) {
      if (!inTree.has(p.pid) && inTree.has(p.ppid)) { inTree.add(p.pid); grew = true; }
    }
  }
  const times = { renderer: 0, audio: 0, all: 0, threads: {}, tasks: {} };
  for (const p of procs) {
    if (!inTree.has(p.pid)) continue;
    times.all += p.cpu;
    if (p.cmdline.includes('audio.mojom.AudioService')) times.audio += p.cpu;
    if (!p.cmdline.includes('--type=renderer')) continue;
    times.renderer += p.cpu;
    // The page's threads by name: main, worker, audio worklet, compositor;
    // each thread's own time to the nanosecond where the kernel keeps it
    // (schedstat), in `tasks` by thread id as [name, seconds].
    for (const task of fs.readdirSync(`/proc/${p.pid}/task`, { withFileTypes: false })) {
      try {
        const stat = fs.readFileSync(`/proc/${p.pid}/task/${task}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        let seconds = (Number(fields[11]) + Number(fields[12])) / tick;
        try {
          seconds = Number(fs.readFileSync(`/proc/${p.pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]) / 1e9;
        } catch {}
        times.threads[name] = (times.threads[name] ?? 0) + seconds;
        times.tasks[`${p.pid}/${task}`] = [name, seconds];
      } catch {}
    }
  }
  return times;
}

// The CPU the pages' threads took between two cpuTimes: seconds in all, and
// by thread name (a thread that began meanwhile counts from nothing; one
// that ended counts for nothing).
export function threadTimes(c0, c1) {
  const byName = {};
  let total = 0;
  for (const [id, [name, seconds]] of Object.entries(c1.tasks)) {
    const spent = seconds - (c0.tasks[id]?.[1] ?? 0);
    byName[name] = (byName[name] ?? 0) + spent;
    total += spent;
  }
  return { total, byName };
}
