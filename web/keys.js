// The keys a game gets: what the terminal delivers, from the keyboard and
// from the touch keys. Nothing that needs Ctrl, Alt or Meta (AltGr
// characters excepted) and no key without a character reaches the game;
// those stay the browser's.
import { KEY_BACKSPACE, KEY_ENTER, KEY_ESC, isPrintable } from './facts.js';

// The terminal's code of a key event, or -1 for one the game never sees.
export function codeOf(e) {
  if (e.isComposing) return -1;
  if ((e.ctrlKey || e.altKey || e.metaKey) && !e.getModifierState('AltGraph')) return -1;
  switch (e.key) {
    case 'Enter': return KEY_ENTER;
    case 'Backspace': return KEY_BACKSPACE;
    case 'Escape': return KEY_ESC;
  }
  if (e.key.length !== 1) return -1;
  const c = e.key.charCodeAt(0);
  return isPrintable(c) ? c : -1;
}

// Whether a key belongs to what has the focus rather than to the game: Enter
// follows a focused link or presses a focused button, Space presses a
// button. Tab reaches them, and the screen, where every key is the game's;
// every other key is still the game's, and so is every key while the focus
// is on nothing that shows (a Play again button hidden once the next game
// started).
function forTheFocus(e, focused) {
  if (!focused || (focused.checkVisibility && !focused.checkVisibility())) return false;
  if (e.key === 'Enter') return focused.matches('a[href], button');
  if (e.key === ' ') return focused.matches('button');
  return false;
}

// Gives each key to `send`, which answers whether the game took it (then
// the browser does nothing more with it). The touch keys (buttons with the
// code in data-key) show on a touch screen only.
export function takeKeys(doc, send) {
  doc.addEventListener('keydown', (e) => {
    const code = codeOf(e);
    if (code < 0 || forTheFocus(e, doc.activeElement)) return;
    if (send(code)) e.preventDefault();
  });

  const touch = doc.getElementById('touchkeys');
  for (const b of touch.querySelectorAll('button')) {
    // A tap never moves the focus (nor scrolls to it), so a keyboard's keys
    // still go to the game.
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('click', () => send(Number(b.dataset.key)));
  }
  const coarse = window.matchMedia('(pointer: coarse)');
  const update = () => { touch.hidden = !coarse.matches; };
  update();
  coarse.addEventListener('change', update);
}
