// What the player sees of a game: the 80x25 screen and its cursor, the
// bell's flash, the state the screen is in, the lines under it (what went
// wrong, notes on the sound) and the Play again button; and what a screen
// reader says of it.
import { Spoken } from './spoken.js';

export class ScreenView {
  constructor(doc) {
    this.screen = doc.getElementById('screen');
    this.frame = doc.getElementById('frame');
    this.cursor = doc.getElementById('cursor');
    this.status = doc.getElementById('status');
    this.notes = doc.getElementById('note');
    this.again = doc.getElementById('again');
    this.spoken = new Spoken(doc.getElementById('spoken'));
  }

  // 'loading', 'playing', 'ended' or 'error', as #screen's data-state.
  get state() { return this.screen.dataset.state; }

  setState(state) {
    if (state === 'loading') this.spoken.start();
    if (state === 'ended') this.spoken.announce(false);
    this.screen.dataset.state = state;
    performance.mark(state);  // for measurements: when each state began
  }

  say(text) { this.status.textContent = text; }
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
