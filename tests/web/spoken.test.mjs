// The live region's announcements, event by event, on a region that counts
// its writes and a virtual clock: what is written at each wait, at the end
// and while a screen stands still, and that nothing is written again when
// the same would be said twice in a row.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, it, mock } from 'node:test';
import { pathToFileURL } from 'node:url';
import { ROOT } from './lib/paths.mjs';

const { Spoken, STILL_MS } = await import(pathToFileURL(path.join(ROOT, 'web/spoken.js')).href);

// A region that keeps every text written to it.
function region() {
  const r = { written: [], text: '' };
  Object.defineProperty(r, 'textContent', {
    get: () => r.text,
    set: (t) => { r.text = t; r.written.push(t); },
  });
  return r;
}

// Screens of four rows of 40 (the class reads any number of rows), with the
// cursor at `at` ([col, row], 1-based): by default at the end of the last
// row that holds text, as after a prompt.
function screen(rows, at) {
  const text = rows.map((row) => row.padEnd(40)).join('\n');
  if (at) return { text, col: at[0], row: at[1] };
  const r = rows.findLastIndex((row) => row.trim() !== '');
  return { text, col: rows[r].length + 1, row: r + 1 };
}
const title = (prompt) => screen(['  TITLE', '', '', prompt]);

// Steps: a screen shown, 'bell', 'wait' (the game waits for a key), 'end'
// (it has ended), { key } (a key typed), { tick } (ms pass).
const CASES = [
  { what: 'the first wait says the whole first screen, blank rows left out',
    steps: [title('question?  Y or N  '), 'wait'], written: ['TITLE\nquestion?  Y or N'] },
  { what: 'later waits say only the rows that changed',
    steps: [screen(['a', 'b', 'c', 'ask']), 'wait', screen(['a', 'B', 'C', 'ask']), 'wait'], written: ['a\nb\nc\nask', 'B\nC'] },
  { what: 'rows are said in the order they appeared, the prompt last, wherever it is',
    steps: [screen(['', '', '', ''], [1, 1]), 'wait', { key: 13 },
      screen(['', '', 'You spun a 10', ''], [1, 1]), screen(['scene', '', 'You spun a 10', ''], [1, 1]),
      screen(['scene', 'Press E', 'You spun a 10', 'fuel'], [9, 2]), 'wait'],
    written: ['You spun a 10\nscene\nfuel\nPress E'] },
  { what: 'screens shown between two waits count only as the last one',
    steps: [screen(['a', '', '', 'ask']), 'wait', screen(['x', 'y', '', 'ask']), screen(['a', '', 'z', 'ask']), 'wait'],
    written: ['a\nask', 'z'] },
  { what: 'the bell comes first, as (beep)',
    steps: [screen(['a', '', '', 'ask']), 'wait', 'bell', screen(['a', 'wrong', '', 'ask']), 'wait'], written: ['a\nask', '(beep)\nwrong'] },
  { what: 'a bell with nothing else is (beep); a second one in a row is not written again',
    steps: [screen(['a', '', '', 'ask']), 'wait', 'bell', 'wait', 'bell', 'wait'], written: ['a\nask', '(beep)'] },
  { what: 'a refused key says the question again, then its answers, in turn',
    steps: [title('Do you want sound?  Y or N  '), 'wait', { key: 120 }, 'wait', { key: 120 }, 'wait', { key: 120 }, 'wait'],
    written: ['TITLE\nDo you want sound?  Y or N', 'Do you want sound?  Y or N', 'Y or N', 'Do you want sound?  Y or N'] },
  { what: 'a question the region holds already is answered at once with its answers',
    steps: [title('first?  Y or N'), 'wait', title('second?  Y or N'), 'wait', 'wait'],
    written: ['TITLE\nfirst?  Y or N', 'second?  Y or N', 'Y or N'] },
  { what: 'a refused key at a prompt without answers to name says it each time, told apart by a no-break space',
    steps: [title('Press B when ready'), 'wait', 'wait', 'wait', 'wait'],
    written: ['TITLE\nPress B when ready', 'Press B when ready', 'Press B when ready\u00a0', 'Press B when ready'] },
  { what: 'a wait with nothing new and no prompt empties the region; nothing is written while it stays empty',
    steps: [screen(['a', '', '', ''], [5, 4]), 'wait', 'wait', 'wait', screen(['a', 'b', '', ''], [5, 4]), 'wait'],
    written: ['a', '', 'b'] },
  { what: 'a row cleared says nothing',
    steps: [screen(['a', 'b', '', ''], [5, 4]), 'wait', screen(['a', '', '', ''], [5, 4]), 'wait'], written: ['a\nb', ''] },
  { what: 'the same text after a different one is written again',
    steps: [screen(['a', '', '', ''], [5, 4]), 'wait', screen(['b', '', '', ''], [5, 4]), 'wait', screen(['a', '', '', ''], [5, 4]), 'wait'],
    written: ['a', 'b', 'a'] },
  { what: 'a number typed says each character alone, a backspace the row as it stands, ENTER the whole number first',
    steps: [screen(['seat', '', 'Place your bet  ', 'Bankroll $500'], [17, 3]), 'wait',
      { key: 49 }, screen(['seat', '', 'Place your bet  1', 'Bankroll $500'], [18, 3]), 'wait',
      { key: 50 }, screen(['seat', '', 'Place your bet  12', 'Bankroll $500'], [19, 3]), 'wait',
      { key: 8 }, screen(['seat', '', 'Place your bet  1', 'Bankroll $500'], [18, 3]), 'wait',
      { key: 48 }, screen(['seat', '', 'Place your bet  10', 'Bankroll $500'], [19, 3]), 'wait',
      { key: 13 }, screen(['Player: TWO', 'Dealer: JACK', 'Stand or Hit  ', 'Bankroll $500'], [15, 3]), 'wait'],
    written: ['seat\nBankroll $500\nPlace your bet', '1', '2', 'Place your bet  1', '0', '10\nPlayer: TWO\nDealer: JACK\nStand or Hit'] },
  { what: 'a number refused on ENTER is said before the refusal',
    steps: [screen(['', '', 'Place your bet  ', '']), 'wait',
      { key: 57 }, screen(['', '', 'Place your bet  9', ''], [18, 3]), 'wait',
      { key: 13 }, 'bell', screen(['', '', 'Bet must be 5 to 100  ', '']), 'wait'],
    written: ['Place your bet', '9', '9\n(beep)\nBet must be 5 to 100'] },
  { what: 'a number that ends the game is said first, and the last screen top to bottom',
    steps: [screen(['', '', 'Place your bet  ', '']), 'wait',
      { key: 57 }, screen(['', '', 'Place your bet  9', ''], [18, 3]), 'wait',
      { key: 13 }, screen(['', 'tally', '', 'the end'], [1, 2]), 'end'],
    written: ['Place your bet', '9', '9\ntally\nthe end'] },
  { what: 'ENTER with no number typed, changing nothing, is a refused key',
    steps: [screen(['era', '', 'Guess  ', ''], [8, 3]), 'wait', { key: 13 }, screen(['era', '', 'Guess  ', ''], [8, 3]), 'wait'],
    written: ['era\nGuess', 'Guess'] },
  { what: 'a screen that stands still is said when it has stood, and the wait then says only what came after',
    steps: [title('Press B  '), 'wait', { key: 66 }, screen(['', 'IGNITION!', '', ''], [1, 3]), { tick: STILL_MS },
      screen(['', 'SUCCESS', '', 'Press ENTER']), 'wait'],
    written: ['TITLE\nPress B', 'IGNITION!', 'SUCCESS\nPress ENTER'] },
  { what: 'a screen replaced before it has stood long is said only at the wait',
    steps: [title('Press B  '), 'wait', screen(['', 'IGNITION!', '', ''], [1, 3]), { tick: STILL_MS - 1 },
      screen(['', 'SUCCESS', '', 'Press ENTER']), { tick: 1 }, 'wait'],
    written: ['TITLE\nPress B', 'SUCCESS\nPress ENTER'] },
  { what: 'a still screen with nothing new says nothing, and a bell with it is (beep)',
    steps: [title('Press B  '), 'wait', title('Press B  '), { tick: STILL_MS }, 'bell', title('Press B  '), { tick: STILL_MS }],
    written: ['TITLE\nPress B', '(beep)'] },
  { what: 'a still screen stays in the region when the game then waits or ends with nothing new',
    steps: [title('Press B  '), 'wait', screen(['', 'crashed', '', '']), { tick: STILL_MS }, 'wait', 'end'],
    written: ['TITLE\nPress B', 'crashed'] },
  { what: 'a still screen is said once, however long it stands',
    steps: [title('Press B  '), 'wait', screen(['', 'IGNITION!', '', '']), { tick: 30 * STILL_MS }],
    written: ['TITLE\nPress B', 'IGNITION!'] },
  { what: 'at the end the rows come in the order they appeared, the cursor\'s row in its turn',
    steps: [screen(['', '', '', ''], [1, 1]), 'wait', screen(['', '', 'first', ''], [6, 3]), screen(['then', '', 'first', ''], [6, 3]), 'end'],
    written: ['first\nthen'] },
];

describe('what the live region says', () => {
  beforeEach(() => mock.timers.enable({ apis: ['setTimeout'] }));
  afterEach(() => mock.timers.reset());

  for (const c of CASES) {
    it(c.what, () => {
      const r = region();
      const s = new Spoken(r);
      r.written = [];  // the empty region it starts with
      for (const step of c.steps) {
        if (step === 'wait') s.announce();
        else if (step === 'end') s.announce(false);
        else if (step === 'bell') s.bell();
        else if (step.key !== undefined) s.key(step.key);
        else if (step.tick !== undefined) mock.timers.tick(step.tick);
        else s.show(step.text, step.col, step.row);
      }
      assert.deepEqual(r.written, c.written);
    });
  }

  it('a new game says its whole first screen again, and a screen of the last game left standing says nothing', () => {
    const r = region();
    const s = new Spoken(r);
    const last = screen(['the end', '', 'play again', '']);
    s.show(last.text, last.col, last.row);
    s.start();
    mock.timers.tick(STILL_MS);
    assert.equal(r.text, '', 'the last game\'s screen is not said');
    const first = screen(['the end', '', '', 'ask']);
    s.show(first.text, first.col, first.row);
    s.announce();
    assert.equal(r.text, 'the end\nask');
  });
});
