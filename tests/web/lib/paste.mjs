// A long paste into a game page, as a burst of keydown events of text
// without Y or N, dispatched in one task as fast as the page takes them;
// for the paste test (with Playwright) and its benchmark (over the raw
// DevTools protocol): `evaluate` runs an expression in the page.

function dispatch(n) {
  const text = 'abcdefghijklm opqrstuvwx z 0123456789 ABCDEFGHIJKLM OPQRSTUVWX Z';
  const t0 = performance.now();
  for (let i = 0; i < n; ++i) {
    const c = i % (text.length + 1);
    const key = c === text.length ? 'Enter' : text[c];
    document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  }
  return performance.now() - t0;
}

async function poll(evaluate, expression, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const v = await evaluate(expression);
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

// Pastes `count` keys into a page whose game waits for a key, and follows
// the game until it waits again with none queued. Returns the key counts
// (window.keyCounts) before, at the first key taken once the game had
// every key pasted (each take says how many wait behind it), and at the
// end; the screen then; the milliseconds the burst took, and from its end
// until the game waited again.
export async function pageBurst(evaluate, count, timeoutMs = 120000) {
  const start = await evaluate('window.keyCounts()');
  const burstMs = await evaluate(`(${dispatch})(${count})`);
  const t1 = Date.now();
  const handed = await poll(evaluate,
    '(() => { const k = window.keyCounts(); return k.read + k.dropped + k.queued === k.sent ? k : null; })()', timeoutMs);
  await poll(evaluate, 'window.gameWaiting()', timeoutMs);
  const settleMs = Date.now() - t1;
  const end = await evaluate('window.keyCounts()');
  const screen = await evaluate("document.querySelector('#screen').textContent");
  const state = await evaluate("document.querySelector('#screen').getAttribute('data-state')");
  return { start, handed, end, screen, state, burstMs, settleMs };
}
