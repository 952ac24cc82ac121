// What a screen reader says of the game, in a polite live region, as a
// sighted player takes it in: each time the game waits for a key (and when
// it ends), the rows that changed since the last announcement, trimmed, one
// a line, in the order they appeared on the screen and the prompt (the row
// of the cursor) last, after "(beep)" if the bell rang meanwhile. A screen
// that stands still while the game is busy (a launch, a long pause) is said
// once it has stood STILL_MS, without waiting for the next prompt. Beyond
// the rows:
// - a key the game refuses changes nothing on the screen: the question is
//   said again, and at the next refusal in a row its short form ("Y or N",
//   or the question once more where it has none), so that each refusal is
//   heard without the whole question each time;
// - a character typed into a number is said alone, not with the prompt it
//   follows, and the whole number is said once ENTER ends it.
// Nothing is said twice in a row: an announcement the region already holds
// is left alone, and one with nothing in it empties the region (at a
// prompt; at the end, or after a still screen, the region keeps what it says).

export const BEEP = '(beep)';
// What makes a text said again differ from the one the region holds.
export const AGAIN = '\u00a0';
// A screen that stands this long while the game is busy is said then: a
// little under a second, so that the pauses of a second are said too.
export const STILL_MS = 900;

// The rows of `after` that differ from those of `before`, trimmed; rows
// that were cleared say nothing.
export function changedRows(before, after) {
  const was = before.split('\n');
  const lines = [];
  for (const [r, row] of after.split('\n').entries()) {
    if (row === was[r]) continue;
    const line = row.trim();
    if (line) lines.push(line);
  }
  return lines;
}

// The answer part of a question: what follows its last double space
// ("Do you want instructions?  Y or N" gives "Y or N"), or null.
export function shortForm(prompt) {
  const at = prompt.lastIndexOf('  ');
  return at < 0 ? null : prompt.slice(at).trim() || null;
}

export class Spoken {
  constructor(region) {
    this.region = region;
    this.timer = null;
    this.start();
  }

  // A new game: its first announcement is its whole first screen.
  start() {
    this.stopTimer();
    this.screen = '';                      // the screen now
    this.cursor = { col: 1, row: 1 };      // and its cursor (1-based)
    this.shown = 0;                        // screens shown so far
    this.changedAt = [];                   // per row: the screen where it last changed
    this.said = { screen: '', cursor: null, atWait: false };  // at the last announcement
    this.line = null;                      // a number being typed: its row and first column
    this.rang = false;                     // the bell rang since
    this.entered = false;                  // ENTER was typed since
    this.number = '';                      // the number it ended, to be said
    this.write('');
  }

  show(text, col = 1, row = 1) {
    const was = this.screen.split('\n');
    this.shown++;
    for (const [r, line] of text.split('\n').entries()) if (line !== was[r]) this.changedAt[r] = this.shown;
    this.screen = text;
    this.cursor = { col, row };
    this.stopTimer();
    this.timer = setTimeout(() => { this.timer = null; this.still(); }, STILL_MS);
  }

  // A word of the page's own, not of the game's screen ("Link copied"),
  // said at once; the next announcement of the screen takes its place.
  say(text) { this.region.textContent = text; }

  bell() { this.rang = true; }

  // A key the player typed. ENTER ends a number being typed: it is said
  // whole, as the screen shows it, first in the next announcement.
  key(code) {
    if (code !== 13) return;
    this.entered = true;
    if (this.line === null) return;
    const row = this.screen.split('\n')[this.line.row - 1] ?? '';
    this.number = row.slice(this.line.col - 1, this.cursor.col - 1).trim();
    this.line = null;
  }

  // The game waits for a key (`atPrompt`), or has ended.
  announce(atPrompt = true) {
    this.stopTimer();
    const lines = this.compose(atPrompt);
    // Nothing new at the end, or after a still screen was said, leaves the
    // region as it is: it says what the screen shows.
    const keep = lines.length === 0 && this.said.cursor !== null && (!atPrompt || !this.said.atWait);
    this.remember(true);
    if (!keep) this.write(lines.join('\n'));
  }

  // The screen has stood still while the game is busy.
  still() {
    const lines = this.rows(false);
    if (this.rang) lines.unshift(BEEP);
    if (this.number) lines.unshift(this.number);
    if (lines.length === 0) return;
    this.remember(false);
    this.write(lines.join('\n'));
  }

  // What to say at a prompt (`atPrompt`) or at the end.
  compose(atPrompt) {
    const rows = this.screen.split('\n');
    const was = this.said.screen.split('\n');
    if (atPrompt && !this.entered) {
      const typed = this.typing(rows, was);
      if (typed !== null) return typed;
    }
    const lines = this.rows(atPrompt);
    if (this.rang) lines.unshift(BEEP);
    if (this.number) lines.unshift(this.number);
    this.line = null;
    const prompt = (rows[this.cursor.row - 1] ?? '').trim();
    if (atPrompt && lines.length === 0 && this.said.atWait && prompt) {
      // A refused key: the question again, or its short form when the
      // region already holds it; a question without one is said again
      // with a no-break space after it, so that the region changes and is
      // read, sounding the same.
      if (this.region.textContent !== prompt) return [prompt];
      return [shortForm(prompt) ?? prompt + AGAIN];
    }
    return lines;
  }

  // At a prompt, what typing into a number says: the characters it added
  // (a backspace says the row as it stands); null when no number is being
  // typed there.
  typing(rows, was) {
    const before = this.said.cursor;
    if (!this.said.atWait || before === null || this.cursor.row !== before.row) return null;
    const r = this.cursor.row - 1;
    for (let i = 0; i < Math.max(rows.length, was.length); ++i) if (i !== r && rows[i] !== was[i]) return null;
    const start = this.line === null ? before.col : this.line.col;
    const row = rows[r] ?? '';
    const old = was[r] ?? '';
    const col = this.cursor.col;
    if (row === old || col < start || row.slice(0, start - 1) !== old.slice(0, start - 1)) return null;
    if (col > before.col && row.slice(0, before.col - 1) === old.slice(0, before.col - 1) &&
        row.slice(col - 1) === old.slice(col - 1)) {
      const added = row.slice(before.col - 1, col - 1).trim();
      if (added) {
        this.line ??= { row: this.cursor.row, col: start };
        return [added];
      }
    }
    if (this.line === null) return null;
    return [row.trim()];
  }

  // The rows changed since the last announcement, in the order they
  // changed (top to bottom among those of one screen), the cursor's row
  // last when `promptLast`.
  rows(promptLast) {
    const was = this.said.screen.split('\n');
    const changed = [];
    for (const [r, row] of this.screen.split('\n').entries()) {
      if (row === was[r]) continue;
      const line = row.trim();
      if (line) changed.push({ r, line, at: this.changedAt[r] ?? 0 });
    }
    const last = this.cursor.row - 1;
    const key = (c) => (promptLast && c.r === last ? Infinity : c.at);
    changed.sort((a, b) => key(a) - key(b) || a.r - b.r);
    return changed.map((c) => c.line);
  }

  remember(atWait) {
    this.said = { screen: this.screen, cursor: { ...this.cursor }, atWait };
    this.rang = false;
    this.number = '';
    if (atWait) this.entered = false;
  }

  write(text) {
    if (this.region.textContent !== text) this.region.textContent = text;
  }

  stopTimer() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
