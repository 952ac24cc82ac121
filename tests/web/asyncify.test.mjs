// The page's worker hands the game each key through an export while the
// game is suspended in an Asyncify wait. asyncify_probe, built with the
// game's Asyncify settings, takes 40 keys that way during each of three
// sleeps, each export filling a large frame of its own, and then checks the
// bytes its sleeping frames left on the stack and the keys it kept.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { it } from 'node:test';
import { asyncifyProbe } from './lib/paths.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

it('an export called while the game sleeps leaves the sleeping frames intact and keeps the first 15 keys of each sleep', () => {
  const r = spawnSync(process.execPath, [asyncifyProbe], { encoding: 'utf8', timeout: HANG_GUARD_MS });
  assert.equal(r.error, undefined, String(r.error));
  const lines = r.stdout.trim().split('\n');
  assert.deepEqual(lines, ['bell', 'bell', 'bell', 'changed 0 misordered 0 taken 45'], r.stderr);
  assert.equal(r.status, 0, r.stderr);
});
