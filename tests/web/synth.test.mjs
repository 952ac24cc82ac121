// The synth as the page plays it renders the games' effects to the very
// samples the native synth renders. Three ways: synth_render built both
// natively and as WebAssembly prints the same fingerprints; the page's own
// synth.wasm renders each effect's events (recorded natively through the
// scripted console) to the native samples; and what the page's worklet
// really output while a game played is, bit for bit, the native render of
// the events it applied at their samples.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { PageGame } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { nativeSynth, SITE, wasmSynth } from './lib/paths.mjs';
import { until } from './lib/wait.mjs';

const run = (command, args, input) =>
  execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 28, ...(input ? { input } : {}) });

function fingerprints(command, args) {
  const lines = new Map();
  for (const line of run(command, args).trim().split('\n')) {
    const [name, ...fields] = line.split(' ');
    lines.set(name, Object.fromEntries(fields.map((f) => f.split('='))));
  }
  return lines;
}

const numbers = (text) => text.trim().split('\n').map(Number);

// An effect's events as the native scripted console records them, and the
// length the native render gives it.
function nativeEvents(name) {
  const lines = run(nativeSynth, ['--events', name]).trim().split('\n');
  const length = Number(lines.pop());
  return { events: lines.map((l) => l.split(' ').map(Number)), length };
}

function nativeRender(events, length) {
  const input = `${events.map((e) => e.join(' ')).join('\n')}\n`;
  return Int16Array.from(numbers(run(nativeSynth, ['--render', String(length)], input)));
}

// The page's synth module, as the worklet instantiates it.
function pageSynth() {
  const bytes = fs.readFileSync(path.join(SITE, 'synth.wasm'));
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(bytes), {
    wasi_snapshot_preview1: { proc_exit() { throw new Error('synth exited'); } },
  });
  exports._initialize();
  return (events, length) => {
    const at = exports.offline_events(events.length);
    new Float64Array(exports.memory.buffer, at, events.length * 3).set(events.flat());
    const out = exports.offline_render(at, events.length, length);
    return Int16Array.from(new Int16Array(exports.memory.buffer, out, length));
  };
}

// Where two renders part, for the message.
function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return `sample ${i}: ${a[i]} against ${b[i]}`;
  return a.length === b.length ? null : `lengths ${a.length} and ${b.length}`;
}

const EFFECTS = ['edges', 'voyzen.introsnd', 'voyzen.blastoffsnd', 'voyzen.timewarpsnd', 'voyzen.shotdownsnd',
  'voyzen.spinsweep', 'cardelo.introsnd', 'cardelo.bjsnd', 'cardelo.shufflesnd', 'cardelo.brokesnd'];

describe('synth_render built natively and as WebAssembly', () => {
  const native = fingerprints(nativeSynth, []);
  const wasm = fingerprints(process.execPath, [wasmSynth]);

  it('both render the same effects', () => {
    assert.deepEqual([...native.keys()], EFFECTS);
    assert.deepEqual([...wasm.keys()], EFFECTS);
  });

  for (const name of EFFECTS) {
    it(name, () => {
      const n = native.get(name);
      const w = wasm.get(name);
      // The effect really sounds: agreeing on silence would prove nothing.
      assert.ok(Number(n.requests) > 0 && Number(n.nonzero) > Number(n.samples) / 2, `${name} is mostly sound`);
      assert.equal(w.events, n.events, 'the same events recorded');
      assert.equal(w.samples, n.samples, 'the same length');
      if (w.audio !== n.audio) {
        const ns = n.seconds.split(',');
        const first = ns.findIndex((h, i) => h !== w.seconds.split(',')[i]);
        assert.fail(`the samples differ, first in second ${first} of ${ns.length}`);
      }
    });
  }
});

describe('the page\'s synth.wasm, offline', () => {
  const render = pageSynth();
  for (const name of EFFECTS) {
    it(name, () => {
      const { events, length } = nativeEvents(name);
      const want = Int16Array.from(numbers(run(nativeSynth, [name])));
      assert.equal(want.length, length);
      assert.equal(firstDifference(render(events, length), want), null);
    });
  }
});

describe('the page\'s worklet, live', () => {
  const site = siteFixture();

  it('cardelo with sound on: every sample output is the native render of the events applied', async (t) => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, `${site.server.url}cardelo.html?seed=4&capture=1`);
      await g.press('n');
      await g.press('y');  // sound on: the opening tune
      // The context runs, or is paused already: the tune is over and the
      // game waits for a key.
      assert.match((await g.page.evaluate(() => window.speakerStats())).state, /^(running|suspended)$/);
      const tune = nativeEvents('cardelo.introsnd').events.filter(([, kind]) => kind !== 2);
      // The worklet applies each request a little after the game made it,
      // and the page pauses the sound once it has played them all out.
      await until(() => g.page.evaluate((count) => window.speakerCapture().then(
        (c) => c.trace.length >= count && window.speakerStats().state === 'suspended', () => false), tune.length), 'the tune is played out');
      const { samples, trace } = await g.page.evaluate(() => window.speakerCapture().then((c) => ({ samples: Array.from(c.samples), trace: c.trace })));
      // The requests are the tune's own, in order.
      assert.deepEqual(trace.map(([, kind, hz]) => [kind, hz]), tune.map(([, kind, hz]) => [kind, hz]));
      assert.ok(samples.length > 48000 * 1.2, `${samples.length} samples captured`);
      assert.ok(samples.filter((v) => v !== 0).length > 48000, 'the capture holds the tune');
      assert.equal(firstDifference(Int16Array.from(samples), nativeRender(trace, samples.length)), null);
      // Each request came in time, so each sounds at its own distance in
      // samples from the first, as the timeline has it. (A request that
      // came late, on a machine too busy to run the game on time, is an
      // underrun: the benchmark counts those.)
      const { underruns } = await g.page.evaluate(() => window.speakerStats());
      if (underruns === 0) {
        assert.deepEqual(trace.map(([at]) => at - trace[0][0]), tune.map(([at]) => at - tune[0][0]));
      } else {
        t.diagnostic(`${underruns} underruns: the distances were not compared`);
      }
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });
});
