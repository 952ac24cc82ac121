// The live region's announcements, event by event, on a region that counts
// its writes: what is written at each wait, and that nothing is written
// again when the same would be said twice in a row.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';
import { ROOT } from './lib/paths.mjs';

const { Spoken } = await import(pathToFileURL(path.join(ROOT, 'web/spoken.js')).href);

// A region that keeps every text written to it.
function region() {
  const r = { written: [], text: '' };
  Object.defineProperty(r, 'textContent', {
    get: () => r.text,
    set: (t) => { r.text = t; r.written.push(t); },
  });
  return r;
}

// Screens of three rows (the class reads any number of rows).
const screen = (...rows) => rows.map((row) => row.padEnd(12)).join('\n');

// Steps: a screen shown, 'bell', or 'wait' (the game waits for a key).
const CASES = [
  { what: 'the first wait says the whole first screen, blank rows left out',
    steps: [screen('  TITLE', '', 'question? '), 'wait'], written: ['TITLE\nquestion?'] },
  { what: 'later waits say only the rows that changed, top to bottom',
    steps: [screen('a', 'b', 'c'), 'wait', screen('a', 'B', 'C'), 'wait'], written: ['a\nb\nc', 'B\nC'] },
  { what: 'screens shown between two waits count only as the last one',
    steps: [screen('a', '', ''), 'wait', screen('x', 'y', ''), screen('a', '', 'z'), 'wait'], written: ['a', 'z'] },
  { what: 'the bell comes first, as (beep)',
    steps: [screen('a', '', ''), 'wait', 'bell', screen('a', 'wrong', ''), 'wait'], written: ['a', '(beep)\nwrong'] },
  { what: 'a bell with nothing else is (beep); a second one in a row is not written again',
    steps: [screen('a', '', ''), 'wait', 'bell', 'wait', 'bell', 'wait'], written: ['a', '(beep)'] },
  { what: 'a wait with nothing new empties the region; nothing is written while it stays empty',
    steps: [screen('a', '', ''), 'wait', 'wait', 'wait', screen('a', 'b', ''), 'wait'], written: ['a', '', 'b'] },
  { what: 'a row cleared says nothing',
    steps: [screen('a', 'b', ''), 'wait', screen('a', '', ''), 'wait'], written: ['a\nb', ''] },
  { what: 'the same text after a different one is written again',
    steps: [screen('a', '', ''), 'wait', screen('b', '', ''), 'wait', screen('a', '', ''), 'wait'], written: ['a', 'b', 'a'] },
];

describe('what the live region says', () => {
  for (const c of CASES) {
    it(c.what, () => {
      const r = region();
      const s = new Spoken(r);
      r.written = [];  // the empty region it starts with
      for (const step of c.steps) {
        if (step === 'wait') s.announce();
        else if (step === 'bell') s.bell();
        else s.show(step);
      }
      assert.deepEqual(r.written, c.written);
    });
  }

  it('a new game says its whole first screen again', () => {
    const r = region();
    const s = new Spoken(r);
    const last = screen('the end', '', 'play again');
    s.show(last);
    s.announce();
    s.start();
    s.show(screen('the end', '', ''));
    s.announce();
    assert.equal(r.text, 'the end');
  });
});
