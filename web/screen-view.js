// What the player sees of a game: the 80x25 screen and its cursor, the
// bell's flash, the state the screen is in, the lines under it (what went
// wrong, in a player's words and then in the game's, notes on the sound)
// and the Play again button; and what a screen reader says of it.
import { Spoken } from './spoken.js';

export class ScreenView {
  constructor(doc) {
    this.screen = doc.getElementById('screen');
    this.frame = doc.getElementById('frame');
    this.cursor = doc.getElementById('cursor');
    this.status = doc.getElementById('status');
    this.problem = doc.getElementById('problem');
    this.notes = doc.getElementById('note');
    this.again = doc.getElementById('again');
    this.spoken = new Spoken(doc.getElementById('spoken'));
    this.watchers = [];
  }

  // `f(state)` after each change of state.
  onState(f) { this.watchers.push(f); }

  // 'loading', 'playing', 'ended' or 'error', as #screen's data-state.
  get state() { return this.screen.dataset.state; }

  setState(state) {
    if (state === 'loading') this.spoken.start();
    if (state === 'ended') this.spoken.announce(false);
    this.screen.dataset.state = state;
    performance.mark(state);  // for measurements: when each state began
    for (const f of this.watchers) f(state);
  }

  // What went wrong: `words` for the player, `text` the game's own line
  // (what the terminal would print), under them.
  say(text, words = '') {
    this.problem.textContent = words;
    this.status.textContent = text;
  }
  note(text) { this.notes.textContent = text; }

  show(text, col, row) {
    this.screen.firstChild.data = text;
    this.spoken.show(text, col, row);
    this.cursor.style.setProperty('--col', col - 1);
    this.cursor.style.setProperty('--row', row - 1);
  }

  // The game waits for a key: the screen reader hears what changed.
  waiting() { this.spoken.announce(); }
  // A key went to the game.
  keySent(code) { this.spoken.key(code); }

  bell() {
    this.spoken.bell();
    this.frame.classList.remove('bell');
    void this.frame.offsetWidth;  // restarts the flash
    this.frame.classList.add('bell');
  }

  onAgain(f) { this.again.addEventListener('click', f); }

  offerAgain(offer) {
    this.again.hidden = !offer;
    if (offer) this.again.focus();
  }
}
