// What a screen reader says of the game, in a polite live region: each time
// the game waits for a key (and when it ends), the rows that changed since
// the last time, top to bottom, trimmed, one a line, after "(beep)" if the
// bell rang meanwhile. Nothing is said twice in a row: an announcement the
// region already holds is left alone, and one with nothing in it empties
// the region.

export const BEEP = '(beep)';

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

export class Spoken {
  constructor(region) {
    this.region = region;
    this.start();
  }

  // A new game: its first announcement is its whole first screen.
  start() {
    this.said = '';     // the screen at the last announcement
    this.screen = '';   // the screen now
    this.rang = false;  // the bell rang since
    this.region.textContent = '';
  }

  // A word of the page's own, not of the game's screen ("Link copied"),
  // said at once; the next announcement of the screen takes its place.
  say(text) { this.region.textContent = text; }

  show(text) { this.screen = text; }
  bell() { this.rang = true; }

  announce() {
    const lines = changedRows(this.said, this.screen);
    if (this.rang) lines.unshift(BEEP);
    this.said = this.screen;
    this.rang = false;
    const text = lines.join('\n');
    if (this.region.textContent !== text) this.region.textContent = text;
  }
}
