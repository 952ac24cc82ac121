// The page's worker hands the game each key through an export while the
// game is suspended in an Asyncify wait, and only the functions a list
// names are instrumented to sleep through an indirect call
// (console/web/CMakeLists.txt). asyncify_probe, built with the game's
// Asyncify settings and a list of its own, takes 40 keys that way during
// each of three sleeps, each export filling a large frame of its own, and
// then checks the bytes its sleeping frames left on the stack and the keys
// it kept. Each game's wasm is read for every function that may reach a
// wait, following each indirect call to every function of its type: any of
// them left uninstrumented is a missing entry of the list.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { describe, it } from 'node:test';
import { asyncifyProbe, SITE, WASM } from './lib/paths.mjs';
import { asyncifyCoverage } from './lib/wasm-calls.mjs';

const shown = (name) => name.replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));

it('an export called while the game sleeps leaves the sleeping frames intact and keeps the first 15 keys of each sleep', () => {
  const r = spawnSync(process.execPath, [asyncifyProbe], { encoding: 'utf8', timeout: 30000 });
  assert.equal(r.error, undefined, String(r.error));
  const lines = r.stdout.trim().split('\n');
  assert.deepEqual(lines, ['bell', 'bell', 'bell', 'changed 0 misordered 0 taken 45'], r.stderr);
  assert.equal(r.status, 0, r.stderr);
});

describe('what may sleep is instrumented', () => {
  const probe = (name) => [path.join(path.dirname(asyncifyProbe), `${name}.wasm`),
    path.join(path.dirname(asyncifyProbe), `${name}.js.symbols`)];

  it('finds the entry left out of the probe\'s list: the function that sleeps through a pointer', () => {
    const listed = asyncifyCoverage(...probe('asyncify_probe'), ['probe_sleep']);
    assert.deepEqual(listed.missing, []);
    assert.ok(listed.needed.includes('sleep_deep') && listed.needed.includes('main'), listed.needed.join(', '));
    const unlisted = asyncifyCoverage(...probe('asyncify_probe_unlisted'), ['probe_sleep']);
    assert.deepEqual(unlisted.missing.map(shown), ['sleep_deep']);
  });

  for (const game of ['voyzen', 'cardelo']) {
    it(`${game}: every function that may reach a wait is in the list`, () => {
      const r = asyncifyCoverage(path.join(SITE, `${game}.wasm`), path.join(WASM, `${game}.symbols`),
        ['web_wait_key', 'web_sleep']);
      // The waits themselves and the console's way to them are found.
      for (const name of ['console::web::WebFrontend::read_key()', 'main']) {
        assert.ok(r.needed.map(shown).includes(name), `${name} is not among ${r.needed.length} found`);
      }
      assert.deepEqual(r.missing.map(shown), [], 'missing from the list of what may sleep');
    });
  }
});
