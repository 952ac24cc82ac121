// The synth compiled to WebAssembly renders the games' effects to the very
// samples the native synth renders: both builds of synth_render record the
// same effects through the scripted console and print a fingerprint of the
// events and of the samples.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import { nativeSynth, wasmSynth } from './lib/paths.mjs';

function fingerprints(command, args) {
  const out = execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 26 });
  const lines = new Map();
  for (const line of out.trim().split('\n')) {
    const [name, ...fields] = line.split(' ');
    lines.set(name, Object.fromEntries(fields.map((f) => f.split('='))));
  }
  return lines;
}

const native = fingerprints(nativeSynth, []);
const wasm = fingerprints(process.execPath, [wasmSynth]);

// The effects are the program's own list; a few of each game at least.
const EXPECTED = ['edges', 'voyzen.introsnd', 'voyzen.blastoffsnd', 'voyzen.timewarpsnd', 'voyzen.shotdownsnd',
  'voyzen.spinsweep', 'cardelo.introsnd', 'cardelo.bjsnd', 'cardelo.shufflesnd', 'cardelo.brokesnd'];

describe('the wasm synth renders what the native synth renders', () => {
  it('both builds render the same effects', () => {
    assert.deepEqual([...wasm.keys()], [...native.keys()]);
    assert.deepEqual([...native.keys()], EXPECTED);
  });

  for (const name of EXPECTED) {
    it(name, () => {
      const n = native.get(name);
      const w = wasm.get(name);
      assert.ok(n && w, `${name} rendered by both`);
      // The effect really sounds: a fingerprint of silence proves nothing.
      assert.ok(Number(n.requests) > 0 && Number(n.nonzero) > Number(n.samples) / 2, `${name} is mostly sound`);
      assert.equal(w.events, n.events, 'the same events recorded');
      assert.equal(w.samples, n.samples, 'the same length');
      if (w.audio !== n.audio) {
        const ns = n.seconds.split(',');
        const ws = w.seconds.split(',');
        const first = ns.findIndex((h, i) => h !== ws[i]);
        assert.fail(`the samples differ, first in second ${first} of ${ns.length}`);
      }
    });
  }

  it('cardelo.bjsnd, sample by sample', () => {
    const samples = execFileSync(nativeSynth, ['cardelo.bjsnd'], { encoding: 'utf8' }).trim().split('\n').map(Number);
    assert.equal(samples.length, Number(native.get('cardelo.bjsnd').samples));
    const wasmSamples = execFileSync(process.execPath, [wasmSynth, 'cardelo.bjsnd'], { encoding: 'utf8' })
      .trim().split('\n').map(Number);
    assert.deepEqual(wasmSamples, samples);
  });
});
