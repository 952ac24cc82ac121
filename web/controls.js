// The page's own controls beside the screen: a new game at any time (the
// game left is kept, and Resume offers it), the sound's output off or on
// (remembered for the next visit), and the full screen.
import { isMuted, setMuted } from './audio.js';

const MUTED = 'page.muted';

// A button keeps no focus once pressed, so the game's keys never press it
// again.
function onPress(button, f) {
  button.addEventListener('click', (e) => {
    e.currentTarget.blur();
    f();
  });
}

// Offered while a game plays, and after a failure where trying again can
// help; once a game has ended, Play again stands in its place.
export function newGameButton(doc, life, view) {
  const b = doc.getElementById('newgame');
  const show = (state) => { b.hidden = !(state === 'playing' || (state === 'error' && life.retry)); };
  view.onState(show);
  show(view.state);
  onPress(b, () => life.again());
}

// Mute: the game plays on, its tones and timing and journal as ever; only
// the page's output is silent. `storage` may be null (nothing remembered).
export function soundSwitch(doc, storage) {
  const b = doc.getElementById('mute');
  let was = false;
  try { was = storage?.getItem(MUTED) === '1'; } catch {}
  const show = () => b.setAttribute('aria-pressed', String(isMuted()));
  setMuted(was);
  show();
  onPress(b, () => {
    setMuted(!isMuted());
    show();
    try {
      if (isMuted()) storage?.setItem(MUTED, '1');
      else storage?.removeItem(MUTED);
    } catch {}
  });
}

// The page in full screen: the screen and its keys, larger. There Esc is
// still the game's where the browser lets a page keep it (Keyboard Lock:
// holding Esc leaves); elsewhere the browser takes Esc to leave.
export function fullScreen(doc) {
  const b = doc.getElementById('fullscreen');
  const root = doc.documentElement;
  if (!doc.fullscreenEnabled || typeof root.requestFullscreen !== 'function') return;
  b.hidden = false;
  doc.addEventListener('fullscreenchange', () => {
    const on = doc.fullscreenElement !== null;
    b.textContent = on ? 'Leave full screen' : 'Full screen';
    const keyboard = navigator.keyboard;
    if (on) keyboard?.lock?.(['Escape']).catch(() => {});
    else keyboard?.unlock?.();
  });
  onPress(b, () => {
    if (doc.fullscreenElement) doc.exitFullscreen().catch(() => {});
    else root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  });
}
