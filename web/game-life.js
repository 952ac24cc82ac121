// The life of a game on its page: the game runs in a worker (voyzen.js and
// voyzen.wasm, the wasm compiled once), from "loading" through "playing" to
// "ended" or "error". A game after one that ended runs in the same worker,
// so Play again fetches nothing. Keys go to the worker; what it sends back
// goes to the screen, the sound and the counts that tests and tools read.
import { GameAudio } from './audio.js';
import { FromGame, ToGame } from './protocol.js';

// The compiled game, or why it could not be had.
function loadModule(file) {
  return fetch(file).then(
    (response) => {
      if (!response.ok) throw new Error(file + ' could not be loaded (HTTP ' + response.status + ')');
      const type = response.headers.get('Content-Type') || '';
      const compiled = WebAssembly.compileStreaming && type.startsWith('application/wasm')
        ? WebAssembly.compileStreaming(response)
        : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
      return compiled.catch((e) => { throw new Error(file + ' is not a WebAssembly module the browser can run (' + e.message + ')'); });
    },
    () => { throw new Error(file + ' could not be loaded (no answer from the server)'); });
}

export class GameLife {
  // `args` are the game's options (the terminal's, from the address).
  constructor({ game, args, capture, view }) {
    this.game = game;
    this.baseArgs = args;
    this.args = args;
    this.capture = capture;
    this.view = view;
    this.module = null;
    this.worker = null;
    this.audio = null;
    this.sent = 0;         // keys sent to this game
    this.read = 0;         // keys it has taken
    this.dropped = 0;      // keys it dropped, its keyboard buffer full
    this.queued = 0;       // keys waiting in its buffer when it last took one
    this.waitingAt = -1;   // it waits for a key, having taken or dropped this many
    this.running = false;  // between "playing" and the end
    this.runs = 0;         // games started on this page; the sound of an
                           // earlier one is never heard again
    // The journal's module listens: a game starts (with `how`), a piece of
    // its journal comes.
    this.onStarting = null;
    this.onJournal = null;
    view.onAgain(() => this.again());
  }

  // `how`: {args, journal: {name, bytes}} for a game that plays a journal;
  // by default a new game with the address's options.
  start(how = {}) {
    this.args = how.args ?? this.baseArgs;
    if (this.onStarting) this.onStarting(how);
    this.sent = 0;
    this.read = 0;
    this.dropped = 0;
    this.queued = 0;
    this.waitingAt = -1;
    this.running = false;
    this.runs++;
    const reuse = this.worker !== null && this.view.state === 'ended';
    this.view.setState('loading');
    this.view.say('');
    this.view.note('');
    this.notes = [];       // the game's lines for after it
    this.view.offerAgain(false);
    let w = this.worker;
    if (reuse) {
      // The game has ended in it: the next runs there.
      w.postMessage({ type: ToGame.again, args: this.args });
    } else {
      if (w) w.terminate();
      w = new Worker(this.game + '.js', { type: 'module', name: JSON.stringify(this.args) });
      this.worker = w;
      // Only the current worker is heard: one given up may still have spoken.
      w.onmessage = (e) => { if (this.worker === w) this.fromGame(e.data); };
      w.onerror = (e) => {
        e.preventDefault();
        if (this.worker !== w) return;
        this.fail(e.message ? 'The game stopped: ' + e.message : 'The game could not be loaded (' + this.game + '.js).');
      };
    }
    const run = this.runs;
    this.compiled().then((m) => {
      if (this.worker !== w || this.runs !== run) return;
      if (how.journal) w.postMessage({ type: ToGame.journal, name: how.journal.name, bytes: how.journal.bytes });
      w.postMessage({ type: ToGame.module, module: m });
    },
                     (e) => { if (this.worker === w && this.runs === run) this.fail('The game could not start: ' + e.message + '.'); });
  }

  // The promise of the game's compiled wasm, loaded once for the page.
  compiled() {
    if (!this.module) this.module = loadModule(this.game + '.wasm');
    return this.module;
  }

  fail(message) {
    this.running = false;
    this.waitingAt = -1;
    this.view.setState('error');
    this.view.say(message);
    if (this.audio) this.audio.end();
    if (this.worker) this.worker.terminate();
    this.worker = null;
  }

  end() {
    this.running = false;
    this.waitingAt = -1;
    this.view.setState('ended');
    if (this.audio) this.audio.end();
    this.view.offerAgain(true);
  }

  // Another game in place of this one: a new one, or `how` says which. A
  // game still running goes with its worker.
  again(how = {}) {
    if (this.worker && this.view.state !== 'ended') {
      this.worker.terminate();
      this.worker = null;
    }
    if (this.audio) this.audio.discard();
    this.audio = null;
    this.start(how);
  }

  fromGame(m) {
    switch (m.type) {
      case FromGame.screen: this.view.show(m.text, m.col, m.row); break;
      case FromGame.waiting:
        this.waitingAt = m.taken + m.dropped;
        this.dropped = m.dropped;
        this.queued = 0;
        this.view.waiting();
        if (this.audio && this.waiting()) this.audio.gameWaits(m.requests);
        break;
      case FromGame.taken: this.read = m.taken; this.dropped = m.dropped; this.queued = m.queued; break;
      case FromGame.bell: this.view.bell(); break;
      case FromGame.playing: this.running = true; this.view.setState('playing'); break;
      case FromGame.openAudio: this.openAudio(m.rate, m.latency); break;
      case FromGame.ended: this.end(); break;
      case FromGame.failed: this.fail(this.game + ' ' + m.message + '.'); break;
      case FromGame.refused: this.fail(m.message + ': ?seed= takes ' + m.seeds + '.'); break;
      case FromGame.declined: this.fail(m.message); break;
      case FromGame.note: this.notes.push(m.text); this.view.note(this.notes.join(' ')); break;
      case FromGame.journal: if (this.onJournal) this.onJournal(m.text, m.started); break;
    }
  }

  openAudio(rate, latency) {
    if (this.audio) return;
    const w = this.worker;
    const run = this.runs;
    const game = { post: (message, transfer) => w.postMessage(message, transfer || []), current: () => this.worker === w && this.runs === run };
    this.audio = new GameAudio(game, { note: (text) => this.view.note(text), capture: this.capture });
    this.audio.open(rate, latency);
  }

  // A key for the game; false when there is no game to take it (before it
  // plays, too: its keyboard is not there yet).
  sendKey(code) {
    if (!this.worker || !this.running) return false;
    this.sent++;
    // The sound runs again before the game can make a request.
    if (this.audio) this.audio.wake();
    this.worker.postMessage({ type: ToGame.key, code });
    return true;
  }

  // The game has had a key.
  begun() { return this.sent > 0; }

  // The game waits for a key and none is queued.
  waiting() { return this.running && this.waitingAt === this.sent; }
  keysRead() { return this.read; }
  // Keys sent, taken by the game, dropped by its full keyboard buffer, and
  // waiting there when it last took one.
  keyCounts() { return { sent: this.sent, read: this.read, dropped: this.dropped, queued: this.queued }; }
  speakerStats() { return this.audio ? this.audio.stats() : { state: 'none', played: 0, underruns: 0 }; }
  speakerCapture() { return this.audio ? this.audio.captured() : Promise.reject(new Error('no audio')); }
}
