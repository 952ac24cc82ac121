// The page's sound over a game's life: paused while the game waits for a
// key with nothing left to play, running again on the next key in time for
// the sound it makes; and after game upon game with sound, nothing of the
// games before is left alive.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import { PageGame } from './lib/browser.mjs';
import { siteFixture } from './lib/fixture.mjs';
import { nativeSynth } from './lib/paths.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';
import { HANG_GUARD_MS } from './lib/wait.mjs';

const LATENCY = 960;   // the page's scheduling latency, in samples
const BLOCK = 128;     // a render quantum
const RATE = 48000;    // samples a second
const PAUSE_MS = 3000; // the pause at a prompt that the first case holds

const stats = (g) => g.page.evaluate(() => window.speakerStats());

// Polls `f(arg)` in the page until it is true.
async function until(g, f, arg, what, timeoutMs = HANG_GUARD_MS) {
  for (const deadline = Date.now() + timeoutMs; ;) {
    if (await g.page.evaluate(f, arg)) return;
    if (Date.now() > deadline) assert.fail(`timed out waiting until ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}
const paused = (g) => until(g, () => window.speakerStats().state === 'suspended', null, 'the sound is paused');

// An effect's requests as the native scripted console records them.
function nativeRequests(name) {
  const lines = execFileSync(nativeSynth, ['--events', name], { encoding: 'utf8' }).trim().split('\n');
  lines.pop();
  return lines.map((l) => l.split(' ').map(Number)).filter(([, kind]) => kind !== 2);
}

// How many objects of a kind the page holds, after a full collection.
async function alive(cdp, prototype) {
  await cdp.send('HeapProfiler.collectGarbage');
  const group = 'count';
  const { result } = await cdp.send('Runtime.evaluate', { expression: `${prototype}.prototype`, objectGroup: group });
  const { objects } = await cdp.send('Runtime.queryObjects', { prototypeObjectId: result.objectId, objectGroup: group });
  const { result: n } = await cdp.send('Runtime.callFunctionOn', {
    objectId: objects.objectId, functionDeclaration: 'function () { return this.length; }', returnByValue: true,
  });
  // The handles hold what they name: let them go, or the next count sees it.
  await cdp.send('Runtime.releaseObjectGroup', { objectGroup: group });
  return n.value;
}

// Waits until the page has let go of every worklet node it holds: their
// ports' handlers are dropped once their processors have stopped.
async function soundLetGo(g, cdp) {
  for (const deadline = Date.now() + HANG_GUARD_MS; ;) {
    const { result } = await cdp.send('Runtime.evaluate', { expression: 'AudioWorkletNode.prototype', objectGroup: 'nodes' });
    const { objects } = await cdp.send('Runtime.queryObjects', { prototypeObjectId: result.objectId, objectGroup: 'nodes' });
    const { result: all } = await cdp.send('Runtime.callFunctionOn', {
      objectId: objects.objectId, returnByValue: true,
      functionDeclaration: 'function () { return this.every((node) => node.port.onmessage === null); }',
    });
    await cdp.send('Runtime.releaseObjectGroup', { objectGroup: 'nodes' });
    if (all.value) return;
    if (Date.now() > deadline) assert.fail('timed out waiting until the game\'s sound is let go');
    await new Promise((r) => setTimeout(r, 20));
  }
}

describe('the page\'s sound over a game\'s life', { concurrency: CASES_AT_ONCE }, () => {
  const site = siteFixture();

  it('paused at a prompt with nothing left to play; a key runs it again before the sound it makes', async (t) => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, `${site.server.url}voyzen.html?seed=1&capture=1`);
      await g.press('n');
      await g.press('y');  // sound on: the opening tune, then "Press B when ready"
      await paused(g);
      // Counted by the capture, which is exact: the figures come in reports
      // that may still be on their way when the context has stopped.
      const before = await g.page.evaluate(() => window.speakerCapture().then((c) => c.samples.length));
      const tune = await g.page.evaluate(() => window.speakerCapture().then((c) => c.trace.length));
      // Time for a render that should not happen to show, and a pause long
      // enough that a tone placed by the timeline from before it would come
      // far later than any machine is slow to answer a key.
      await new Promise((r) => setTimeout(r, PAUSE_MS));
      assert.equal(await g.page.evaluate(() => window.speakerCapture().then((c) => c.samples.length)), before,
        'nothing is rendered while paused');
      assert.ok((await stats(g)).played <= before, 'the figures count no more than was rendered');

      // A key that makes no sound: running for it, then paused again.
      await g.press('x');
      await paused(g);

      // The blast-off: its sound starts where the latency puts it after the
      // samples played before the pause, and keeps the effect's steps.
      // Every sample rendered so far: the capture is exact where the
      // figures lag by up to a report.
      const held = await g.page.evaluate(() => window.speakerCapture().then((c) => c.samples.length));
      const taken = await g.keysRead();
      await g.page.keyboard.press('b');  // 24 s of sound before the next prompt
      await until(g, (n) => window.keysRead() > n, taken, 'the game has the key');
      const want = nativeRequests('voyzen.blastoffsnd').slice(0, 40);
      await until(g, (n) => window.speakerCapture().then((c) => c.trace.length >= n), tune + want.length, 'the blast-off sounds');
      assert.equal((await stats(g)).state, 'running');
      const { trace } = await g.page.evaluate(() => window.speakerCapture());
      const blast = trace.slice(tune, tune + want.length);
      assert.deepEqual(blast.map(([, kind, hz]) => [kind, hz]), want.map(([, kind, hz]) => [kind, hz]));
      // Placed afresh after the samples played before the pause: a mapping
      // kept from before it would put the tone the pause above (and more)
      // later. Where within the latency it lands depends on whether the
      // context or the game is quicker off the key, which a busy machine
      // decides: the benchmarks measure that; here half the pause is room
      // enough for a slow machine.
      const first = blast[0][0] - held;
      assert.ok(first >= 0 && first < RATE * PAUSE_MS / 2000, `the first tone ${first} samples after the pause`);
      t.diagnostic(`the first tone ${first} samples after the pause (the latency is ${LATENCY}, a block ${BLOCK})`);
      const { underruns } = await stats(g);
      if (underruns === 0) {
        assert.deepEqual(blast.map(([at]) => at - blast[0][0]), want.map(([at]) => at - want[0][0]));
      } else {
        t.diagnostic(`${underruns} underruns: the distances were not compared`);
      }
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });

  it('after five games with sound, one audio context, one worklet node and one port at most are alive', async () => {
    const context = await site.context();
    try {
      const g = await PageGame.open(context, `${site.server.url}cardelo.html?seed=3`);
      const cdp = await context.newCDPSession(g.page);
      const listeners = [];
      for (let game = 1; game <= 5; ++game) {
        if (game > 1) {
          await g.page.getByRole('button', { name: /play again/i }).click();
          await g.settled(-1);
        }
        await g.press('n');
        await g.press('y');
        assert.doesNotMatch(await g.soundHeard(), /No sound/);
        for (const k of ['9', '9', '9']) await g.press(k);
        assert.equal((await g.press('Enter')).state, 'ended');
        // Counted once the game's sound is let go, which waits for its
        // worklet to fade out: a count taken before would hold its port's
        // handler, or not, as the machine's speed has it.
        await soundLetGo(g, cdp);
        await cdp.send('HeapProfiler.collectGarbage');
        listeners.push((await cdp.send('Memory.getDOMCounters')).jsEventListeners);
      }
      for (const kind of ['AudioContext', 'AudioWorkletNode', 'MessagePort']) {
        const n = await alive(cdp, kind);
        assert.ok(n <= 1, `${n} ${kind} alive after five games`);
      }
      assert.equal(listeners[4], listeners[1], `event listeners after each game: ${listeners}`);
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
    }
  });
});
