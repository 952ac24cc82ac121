// The life of a game on its page: the game runs in a worker (voyzen.js and
// voyzen.wasm, the wasm compiled once), from "loading" through "playing" to
// "ended" or "error". A game after one that ended runs in the same worker,
// so Play again fetches nothing. Keys go to the worker; what it sends back
// goes to the screen, the sound and the counts that tests and tools read.
import { GameAudio, isMuted } from './audio.js';
import { FromGame, ToGame } from './protocol.js';

// What went wrong, in a player's words; the game's own line goes under it.
export const Trouble = Object.freeze({
  link: 'This link to a game is damaged or cut short.',
  file: 'This file is not a journal the game can play.',
  seed: 'This address asks for a game by a number the game does not have.',
  load: 'The game could not be loaded. Check the connection, then try again.',
  stopped: 'The game stopped on an error.',
  browser: 'This browser cannot run the game.',
});

// What a journal's game says first: whether it plays (null) or the line
// that refuses it, and in what words.
function verdictOf(m, game, journalWords) {
  switch (m.type) {
    case FromGame.playing: case FromGame.ended: return null;
    case FromGame.declined: return { message: m.message, words: journalWords };
    case FromGame.failed: return { message: game + ' ' + m.message + '.', words: Trouble.stopped };
    case FromGame.refused: return { message: m.message + ': ?seed= takes ' + m.seeds + '.', words: Trouble.seed };
  }
  return undefined;
}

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
    this.how = {};         // how the game on the screen was started
    this.retry = true;     // whether a new game could start after a failure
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
    this.how = how;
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
    this.retry = true;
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
        if (e.message) this.fail('The game stopped: ' + e.message, { words: Trouble.stopped });
        else this.fail('The game could not be loaded (' + this.game + '.js).', { words: Trouble.load });
      };
    }
    const run = this.runs;
    this.compiled().then((m) => {
      if (this.worker !== w || this.runs !== run) return;
      if (how.journal) w.postMessage({ type: ToGame.journal, name: how.journal.name, bytes: how.journal.bytes });
      w.postMessage({ type: ToGame.module, module: m });
    },
                     (e) => { if (this.worker === w && this.runs === run) this.fail('The game could not start: ' + e.message + '.', { words: Trouble.load }); });
  }

  // The game's wasm, compiled once; fetched again after a failure, so that
  // trying again after a lost connection can work.
  compiled() {
    if (!this.module) {
      const m = loadModule(this.game + '.wasm');
      this.module = m;
      m.catch(() => { if (this.module === m) this.module = null; });
    }
    return this.module;
  }

  // Whether the game takes `how`'s journal, asked before the game on the
  // screen gives way to it: the game reads it in a worker of its own, which
  // goes as soon as the game has said. Resolves to null when it plays, else
  // to {message, words}.
  check(how) {
    return new Promise((resolve) => {
      const w = new Worker(this.game + '.js', { type: 'module', name: JSON.stringify(how.args) });
      let said = false;
      const done = (verdict) => {
        if (said) return;
        said = true;
        w.terminate();
        resolve(verdict);
      };
      const words = how.fromAddress ? Trouble.link : Trouble.file;
      w.onmessage = (e) => {
        const verdict = verdictOf(e.data, this.game, words);
        if (verdict !== undefined) done(verdict);
      };
      w.onerror = (e) => {
        e.preventDefault();
        done({ message: 'The game stopped: ' + (e.message || 'it could not be loaded'), words: Trouble.stopped });
      };
      this.compiled().then((m) => {
        w.postMessage({ type: ToGame.journal, name: how.journal.name, bytes: how.journal.bytes });
        w.postMessage({ type: ToGame.module, module: m });
      }, (e) => done({ message: 'The game could not start: ' + e.message + '.', words: Trouble.load }));
    });
  }

  // `words` say what happened to the player; `retry` is false where trying
  // again cannot help (the browser lacks what the game needs).
  fail(message, { words = Trouble.stopped, retry = true } = {}) {
    this.running = false;
    this.waitingAt = -1;
    this.retry = retry;
    this.view.setState('error');
    this.view.say(message, words);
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
      case FromGame.failed: case FromGame.refused: case FromGame.declined: {
        const v = verdictOf(m, this.game, this.how.fromAddress ? Trouble.link : Trouble.file);
        // A new game after a refused seed draws its own.
        if (m.type === FromGame.refused) this.baseArgs = [];
        this.fail(v.message, { words: v.words });
        break;
      }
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
    this.view.keySent(code);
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
  speakerStats() { return this.audio ? this.audio.stats() : { state: 'none', played: 0, underruns: 0, muted: isMuted() }; }
  speakerCapture() { return this.audio ? this.audio.captured() : Promise.reject(new Error('no audio')); }
}
