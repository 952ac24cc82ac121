// The sound of one game: made when the game turns sound on (always after a
// key), an AudioContext at the game's rate with the speaker worklet in it,
// which then renders every block, silence included. The game's worker sends
// its requests to the worklet directly, on a channel this side sets up; this
// side keeps the worklet's figures and closes the context when the game is
// over.
import { FromSpeaker, SpeakerControl, ToGame } from './protocol.js';

function shut(ctx) {
  if (ctx.shut) return;
  ctx.shut = true;
  ctx.close().catch(() => {});
}

export class GameAudio {
  // `game` is the worker of this game: post(message, transfer) and
  // current() (false once the page has given it up); `note` shows a line
  // under the screen; with `capture` the worklet keeps what it played.
  constructor(game, { note, capture }) {
    this.game = game;
    this.note = note;
    this.capture = capture;
    this.ctx = null;
    this.node = null;
    this.played = 0;     // samples the worklet has output
    this.underruns = 0;  // blocks that held a request too late for its sample
    this.over = false;   // the game has ended or failed
    this.onCapture = null;
  }

  async open(rate, latency) {
    const game = this.game;
    const gone = (ctx) => !game.current() || ctx.shut;
    try {
      if (!window.AudioContext || !window.AudioWorkletNode) throw new Error('this browser has no AudioWorklet');
      const ctx = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
      this.ctx = ctx;
      const [bytes] = await Promise.all([
        fetch('synth.wasm').then((r) => {
          if (!r.ok) throw new Error('synth.wasm could not be loaded (HTTP ' + r.status + ')');
          return r.arrayBuffer();
        }),
        ctx.audioWorklet.addModule('speaker-worklet.js'),
      ]);
      if (gone(ctx)) { shut(ctx); return; }
      const node = new AudioWorkletNode(ctx, 'speaker', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
        processorOptions: { wasm: bytes, latency, capture: this.capture },
      });
      this.node = node;
      node.port.onmessage = (e) => this.fromSpeaker(e.data);
      node.onprocessorerror = () => this.silent('the synth stopped');
      node.connect(ctx.destination);
      if (ctx.state !== 'running') {
        this.note('Sound is waiting for the browser to allow it: press a key or tap the page.');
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
        if (gone(ctx) || ctx.state !== 'running') { shut(ctx); return; }
        this.note('');
      }
      const channel = new MessageChannel();
      node.port.postMessage({ type: SpeakerControl.gamePort, port: channel.port1 }, [channel.port1]);
      game.post({ type: ToGame.audio, port: channel.port2 }, [channel.port2]);
    } catch (e) {
      if (game.current()) this.silent(e.message);
    }
  }

  silent(reason) {
    this.note('No sound (' + reason + '); the game goes on silently.');
    if (this.game.current()) this.game.post({ type: ToGame.noAudio });
    this.closeSoon();
  }

  // A key pressed: a context the browser held back may start now.
  wake() {
    if (this.ctx && this.ctx.state === 'suspended') this.ctx.resume().catch(() => {});
  }

  // The game is over. The worker has asked the worklet to fade out; the
  // context is closed once the fade has played (or at once if it never ran).
  // With ?capture=1 it stays open, so the capture can still be read.
  end() {
    this.over = true;
    this.closeSoon();
  }

  closeSoon() {
    const ctx = this.ctx;
    if (!ctx) return;
    if (ctx.state !== 'running' || !this.node) {
      shut(ctx);
    } else if (!this.capture) {
      setTimeout(() => shut(ctx), 500);
    }
  }

  // Play again: this game's sound goes at once.
  discard() {
    if (this.ctx) shut(this.ctx);
  }

  fromSpeaker(m) {
    if (m.type === FromSpeaker.stats) {
      this.played = m.played;
      this.underruns = m.underruns;
      if (m.finished && this.over && !this.capture) shut(this.ctx);
    } else if (m.type === FromSpeaker.captured && this.onCapture) {
      this.onCapture(m);
    }
  }

  stats() {
    return { state: this.ctx ? this.ctx.state : 'none', played: this.played, underruns: this.underruns };
  }

  // Every sample the worklet has output, and the events it applied at their
  // samples (with ?capture=1).
  captured() {
    return new Promise((resolve, reject) => {
      if (!this.node) { reject(new Error('no audio')); return; }
      this.onCapture = (m) => resolve({ samples: m.samples, trace: m.trace });
      this.node.port.postMessage({ type: SpeakerControl.capture });
    });
  }
}
