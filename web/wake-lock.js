// On a touch screen the display stays lit while a game is in play: a
// screen wake lock from "playing" to the game's end, let go while the tab
// is hidden (the browser would drop it anyway) and taken again when it
// shows. A refused lock is asked for again only at the next change.
export function keepAwake(doc, view) {
  const wake = navigator.wakeLock;
  if (!wake || typeof wake.request !== 'function') return;
  const coarse = window.matchMedia('(pointer: coarse)');
  let lock = null;
  let asking = false;
  const wanted = () => coarse.matches && view.state === 'playing' && doc.visibilityState === 'visible';
  const update = () => {
    if (asking) return;
    if (wanted() && !lock) {
      asking = true;
      wake.request('screen').then((l) => {
        asking = false;
        lock = l;
        l.addEventListener?.('release', () => { if (lock === l) lock = null; });
        update();
      }, () => { asking = false; });
    } else if (!wanted() && lock) {
      const l = lock;
      lock = null;
      l.release().catch(() => {});
    }
  };
  view.onState(update);
  doc.addEventListener('visibilitychange', update);
  coarse.addEventListener('change', update);
  update();
}
