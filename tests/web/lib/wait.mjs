// Waiting in a test is for an event, never for a fixed time. A deadline is
// only a guard against a hang: generous enough that a two-core machine
// with every core kept busy by something else never meets it.
import assert from 'node:assert/strict';

export const HANG_GUARD_MS = 120000;

// `promise`, or a failure saying what never came once `ms` have passed.
export function guarded(promise, what, ms = HANG_GUARD_MS) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new assert.AssertionError({ message: `timed out waiting for ${what}` })), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Calls `check` (it may return a promise) until what it gives is truthy;
// resolves with that.
export async function until(check, what, { ms = HANG_GUARD_MS, every = 20 } = {}) {
  for (const deadline = Date.now() + ms; ;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > deadline) assert.fail(`timed out waiting until ${what}`);
    await new Promise((r) => setTimeout(r, every));
  }
}
