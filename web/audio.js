// The sound of one game: made when the game turns sound on (always after a
// key), a speaker worklet node in the page's audio context. The game's
// worker sends its requests to the worklet directly, on a channel this side
// sets up; this side keeps the worklet's figures, pauses the context while
// the game waits for a key with nothing left to play, and lets go of the
// node and its port when the game is over.
import { FromSpeaker, SpeakerControl, ToGame } from './protocol.js';

// The page's one audio context, made when a game first turns sound on and
// kept for the games after it (paused between them), with the worklet's
// module and synth.wasm loaded once, so that Play again loads nothing. Made
// again if it was closed or could not load. Every game's node plays
// through `out`, the page's volume: muting turns it down, so that the game
// and its worklet play on exactly as they would, unheard.
let pageSound = null;  // {ctx, out (a GainNode), loaded (synth.wasm's bytes), owner (a GameAudio), allowed}
let muted = false;
const level = () => (muted ? 0 : 1);
function soundAt(rate) {
  if (pageSound && pageSound.ctx.state !== 'closed' && pageSound.ctx.sampleRate === rate) return pageSound;
  const ctx = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
  const out = new GainNode(ctx, { gain: level() });
  out.connect(ctx.destination);
  const sound = { ctx, out, loaded: null, owner: null, allowed: false };
  const synth = fetch('synth.wasm').then((r) => {
    if (!r.ok) throw new Error('synth.wasm could not be loaded (HTTP ' + r.status + ')');
    return r.arrayBuffer();
  });
  sound.loaded = Promise.all([synth, ctx.audioWorklet.addModule('speaker-worklet.js')]).then(([bytes]) => bytes);
  sound.loaded.catch(() => {
    if (pageSound === sound) pageSound = null;
    ctx.close().catch(() => {});
  });
  pageSound = sound;
  return sound;
}

// The page's output off (true) or on, for the game playing and the ones
// after it; a few milliseconds' fade, not a click.
export function setMuted(on) {
  muted = on;
  if (pageSound) pageSound.out.gain.setTargetAtTime(level(), pageSound.ctx.currentTime, 0.005);
}
export function isMuted() { return muted; }

export class GameAudio {
  // `game` is the worker of this game: post(message, transfer) and
  // current() (false once the page has given it up); `note` shows a line
  // under the screen; with `capture` the worklet keeps what it played.
  constructor(game, { note, capture }) {
    this.game = game;
    this.note = note;
    this.capture = capture;
    this.sound = null;
    this.ctx = null;
    this.node = null;
    this.shut = false;
    this.played = 0;     // samples the worklet has output
    this.underruns = 0;  // blocks that held a request too late for its sample
    this.over = false;   // the game has ended or failed
    this.onCapture = null;
    // The pause at a prompt: the game waits for a key having made `waitsAt`
    // requests, the worklet has nothing left to play having had `idleAt`.
    this.running = false;  // the game's requests go to the worklet
    this.waitsAt = -1;
    this.idleAt = -1;
    this.dozing = false;
  }

  // Whether the page's context is this game's to pause and resume.
  owns() { return this.sound !== null && this.sound.owner === this && !this.shut; }

  async open(rate, latency) {
    const game = this.game;
    const gone = () => !game.current() || this.shut;
    try {
      if (!window.AudioContext || !window.AudioWorkletNode) throw new Error('this browser has no AudioWorklet');
      const sound = soundAt(rate);
      this.sound = sound;
      sound.owner = this;
      const ctx = sound.ctx;
      this.ctx = ctx;
      const bytes = await sound.loaded;
      if (gone()) { this.close(); return; }
      const node = new AudioWorkletNode(ctx, 'speaker', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
        processorOptions: { wasm: bytes, latency, capture: this.capture },
      });
      this.node = node;
      node.port.onmessage = (e) => this.fromSpeaker(e.data);
      node.onprocessorerror = () => this.silent('the synth stopped');
      node.connect(sound.out);
      if (ctx.state !== 'running') {
        // Paused since the last game, or not yet allowed by the browser.
        if (!sound.allowed) this.note('Sound is waiting for the browser to allow it: press a key or tap the page.');
        ctx.resume().catch(() => {});
        // Requests are dropped meanwhile, so a late start does not replay
        // what the game played without sound.
        const wait = setTimeout(() => { if (game.current()) game.post({ type: ToGame.noAudio }); }, 1000);
        await new Promise((resolve) => {
          const ready = () => {
            if (ctx.state === 'suspended') return;
            ctx.removeEventListener('statechange', ready);
            resolve();
          };
          ctx.addEventListener('statechange', ready);
          ready();
        });
        clearTimeout(wait);
        if (gone() || ctx.state !== 'running') { this.close(); return; }
        if (!sound.allowed) this.note('');
      }
      sound.allowed = true;
      const channel = new MessageChannel();
      node.port.postMessage({ type: SpeakerControl.gamePort, port: channel.port1 }, [channel.port1]);
      game.post({ type: ToGame.audio, port: channel.port2 }, [channel.port2]);
      this.running = true;
    } catch (e) {
      if (game.current()) this.silent(e.message);
    }
  }

  silent(reason) {
    this.note('No sound (' + reason + '); the game goes on silently.');
    if (this.game.current()) this.game.post({ type: ToGame.noAudio });
    this.close();
  }

  // The game waits for a key, none queued, having made `requests`.
  gameWaits(requests) {
    this.waitsAt = requests;
    this.doze();
  }

  // Paused only once the worklet has had every request the game made before
  // it waited, and has played them out.
  doze() {
    if (!this.running || this.over || this.dozing || this.waitsAt < 0 || this.waitsAt !== this.idleAt) return;
    if (!this.owns() || this.ctx.state !== 'running') return;
    this.dozing = true;
    this.ctx.suspend().catch(() => {});
  }

  // A key pressed, before the game has it: a context paused at the prompt
  // runs again before the game's next request, and one the browser held
  // back may start now.
  wake() {
    this.waitsAt = -1;
    if (!this.owns()) return;
    if (this.dozing || this.ctx.state === 'suspended') {
      this.dozing = false;
      this.ctx.resume().catch(() => {});
    }
  }

  // The game is over (the worker has asked the worklet to fade out). With
  // ?capture=1 the sound stays, so the capture can still be read.
  end() {
    this.over = true;
    if (!this.capture) this.close();
  }

  // Play again: this game's sound goes at once.
  discard() {
    this.close();
  }

  // Lets go of the sound: the worklet fades out and stops, then the node
  // and its port are let go and the context, unless another game has it
  // now, paused. A processor that never stopped would keep its node and the
  // context alive even once closed, and the port's handler would keep this
  // object.
  close() {
    if (this.shut) return;
    const owned = this.owns();
    this.shut = true;
    this.running = false;
    const sound = this.sound;
    const ctx = this.ctx;
    const node = this.node;
    const pause = () => {
      if (!owned || sound.owner !== this) return;
      sound.owner = null;
      if (ctx.state === 'running') ctx.suspend().catch(() => {});
    };
    if (!node) {
      pause();
      return;
    }
    node.onprocessorerror = null;
    const release = () => {
      clearTimeout(timer);
      node.port.onmessage = null;
      node.port.close();
      node.disconnect();
      pause();
    };
    // Gone anyway if the context cannot run.
    const timer = setTimeout(release, 1000);
    node.port.onmessage = (e) => { if (e.data.type === FromSpeaker.stats && e.data.finished) release(); };
    node.port.postMessage({ type: SpeakerControl.quit });
    if (owned && ctx.state === 'suspended') ctx.resume().catch(() => {});
  }

  fromSpeaker(m) {
    if (m.type === FromSpeaker.stats) {
      this.played = m.played;
      this.underruns = m.underruns;
      this.idleAt = m.idle ? m.received : -1;
      this.doze();
    } else if (m.type === FromSpeaker.captured && this.onCapture) {
      this.onCapture(m);
    }
  }

  // `state` is the context's: "suspended" while paused at a prompt, and
  // `played` grows only while it runs (muted too: only the output is off).
  stats() {
    return { state: this.ctx ? this.ctx.state : 'none', played: this.played, underruns: this.underruns, muted };
  }

  // Every sample the worklet has output, and the events it applied at their
  // samples (with ?capture=1).
  captured() {
    return new Promise((resolve, reject) => {
      if (!this.node || this.shut) { reject(new Error('no audio')); return; }
      this.onCapture = (m) => resolve({ samples: m.samples, trace: m.trace });
      this.node.port.postMessage({ type: SpeakerControl.capture });
    });
  }
}
