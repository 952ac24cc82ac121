// The speaker on the audio thread: the project's synth (synth.wasm, the
// same code as the native speaker's) renders each block the audio system
// asks for, with the game's requests at their exact samples. The game's
// worker sends requests straight here; the page gets the figures, and word
// as soon as nothing is left to play, so that it may pause the context
// while the game waits for a key.
import { FromSpeaker, SpeakerControl, ToSpeaker } from './protocol.js';

// Blocks between reports to the page while it plays: a second. Each report
// wakes the page's main thread; idle and the end are reported at once.
const kReport = 375;
// What speaker_process says of a block (speaker_module.cpp).
const kProcessFinished = 1;
const kProcessIdle = 2;
// No block asked for in this long: the context is paused (or about to
// start). Requests that come meanwhile wait for the next block and count
// the wait as lag, so they sound where they would had it run all along.
const kAsleepMs = 20;

class Speaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    const instance = new WebAssembly.Instance(new WebAssembly.Module(o.wasm), {
      wasi_snapshot_preview1: { proc_exit() { throw new Error('synth exited'); } },
    });
    this.x = instance.exports;
    this.x._initialize();
    this.x.speaker_start(o.latency, o.capture ? 1 : 0);
    this.maxBlock = this.x.speaker_max_block();
    this.capture = o.capture ? [] : null;
    this.blocks = 0;
    this.reported = false;
    this.received = 0;     // requests had from the game
    this.idleAt = -1;      // `received` when idle was last reported
    this.renderedAt = 0;   // Date.now() at the last block
    this.held = [];        // [requests, Date.now()] that came while paused
    this.memory = null;
    this.floats = new Float32Array(0);
    this.port.onmessage = (e) => this.fromPage(e.data);
  }

  fromPage(m) {
    if (m.type === SpeakerControl.gamePort) {
      m.port.onmessage = (e) => this.fromGame(e.data);
    } else if (m.type === SpeakerControl.quit) {
      this.x.speaker_stop();
      if (this.reported) this.report(false);
    } else if (m.type === SpeakerControl.capture) {
      this.port.postMessage({ type: FromSpeaker.captured, samples: this.captured(), trace: this.trace() });
    }
  }

  fromGame(m) {
    if (m.type === ToSpeaker.requests) {
      this.received += m.requests.length / 4;
      const now = Date.now();
      if (now - this.renderedAt > kAsleepMs) this.held.push([m.requests, now]);
      else this.push(m.requests, 0);
    } else if (m.type === ToSpeaker.stop) {
      this.x.speaker_stop();
    }
  }

  // Four numbers a request; `waited` samples more lag each.
  push(r, waited) {
    for (let i = 0; i < r.length; i += 4) this.x.speaker_push(r[i], r[i + 1], r[i + 2], r[i + 3] + waited);
  }

  // Everything here is made once: a block costs one call into the synth
  // and one copy out, and allocates nothing.
  process(inputs, outputs) {
    const out = outputs[0][0];
    const n = out.length;
    const now = Date.now();
    if (this.held.length > 0) {
      for (const [r, at] of this.held) this.push(r, (now - at) * sampleRate / 1000);
      this.held.length = 0;
    }
    this.renderedAt = now;
    const flags = this.x.speaker_process(n);
    if (this.memory !== this.x.memory.buffer || this.floats.length !== Math.min(n, this.maxBlock)) {
      // Views of the wasm memory, made again only if it grew (or the
      // audio system changed its block).
      this.memory = this.x.memory.buffer;
      this.floats = new Float32Array(this.memory, this.x.speaker_block_float(), Math.min(n, this.maxBlock));
      this.ints = new Int16Array(this.memory, this.x.speaker_block(), Math.min(n, this.maxBlock));
    }
    out.set(this.floats);
    const finished = (flags & kProcessFinished) !== 0;
    if (this.capture && !this.reported) this.capture.push(this.ints.slice());
    // Idle once the synth has nothing waiting or sounding and its output
    // has settled to silence, so that a pause clicks nowhere.
    const idle = (flags & kProcessIdle) !== 0;
    const newlyIdle = idle && this.idleAt !== this.received;
    if (!idle) this.idleAt = -1;
    if (++this.blocks % kReport === 0 || (finished && !this.reported) || newlyIdle) {
      this.reported = finished;
      if (idle) this.idleAt = this.received;
      this.report(idle);
    }
    // Once the fade after a stop has played there is nothing more to do:
    // a processor that stops lets the browser collect its node and context.
    return !finished;
  }

  report(idle) {
    this.port.postMessage({
      type: FromSpeaker.stats,
      played: this.x.speaker_rendered(),
      // The page's `underruns`: blocks rendered while holding a request
      // too late for its sample, not blocks the audio system went without.
      underruns: this.x.speaker_late_blocks(),
      finished: this.x.speaker_finished() === 1,
      idle,
      received: this.received,
    });
  }

  captured() {
    const all = new Int16Array(this.capture ? this.capture.reduce((n, b) => n + b.length, 0) : 0);
    let k = 0;
    for (const b of this.capture || []) {
      all.set(b, k);
      k += b.length;
    }
    return all;
  }

  trace() {
    const t = [];
    for (let i = 0, n = this.x.speaker_trace_size(); i < n; i++) {
      t.push([this.x.speaker_trace_at(i), this.x.speaker_trace_kind(i), this.x.speaker_trace_hz(i)]);
    }
    return t;
  }
}

registerProcessor('speaker', Speaker);
