// A game page: the game runs in a worker (voyzen.js and voyzen.wasm); this
// side shows its screen, takes the keys, starts the audio when the game
// turns sound on, and says what went wrong if anything does.
'use strict';
(function () {
  const game = document.body.dataset.game;
  const screen = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const cursor = document.getElementById('cursor');
  const status = document.getElementById('status');
  const note = document.getElementById('note');
  const again = document.getElementById('again');
  const touch = document.getElementById('touchkeys');
  const params = new URLSearchParams(location.search);
  // The address's seed goes to the game as the terminal's option, checked
  // by the game itself so that a bad one gets the terminal's message.
  const args = params.has('seed') ? ['--seed=' + params.get('seed')] : [];
  const capture = params.get('capture') === '1';
  const kLatency = 2400;  // samples from a request's arrival to its sound

  let worker = null;
  let module = null;
  let sent = 0;         // keys sent to this game
  let read = 0;         // keys it has taken
  let waitingAt = -1;   // it waits for a key, having taken this many
  let running = false;  // between "playing" and the end
  let audio = null;     // {ctx, node, played, underruns, finished}

  function setState(state) {
    screen.dataset.state = state;
    performance.mark(state);  // for measurements: when each state began
  }

  function say(text) { status.textContent = text; }

  function fail(message) {
    running = false;
    waitingAt = -1;
    setState('error');
    say(message);
    closeAudio();
    if (worker) worker.terminate();
    worker = null;
  }

  // The compiled game, fetched once; Play again reuses it.
  function loadModule() {
    const file = game + '.wasm';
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

  function start() {
    sent = 0;
    read = 0;
    waitingAt = -1;
    running = false;
    setState('loading');
    say('');
    note.textContent = '';
    again.hidden = true;
    worker = new Worker(game + '.js', { name: JSON.stringify(args) });
    worker.onmessage = (e) => fromGame(e.data);
    worker.onerror = (e) => {
      e.preventDefault();
      fail(e.message ? 'The game stopped: ' + e.message : 'The game could not be loaded (' + game + '.js).');
    };
    if (!module) module = loadModule();
    const w = worker;
    module.then((m) => { if (worker === w) w.postMessage({ t: 'module', module: m }); },
                (e) => { if (worker === w) fail('The game could not start: ' + e.message + '.'); });
  }

  function end() {
    running = false;
    waitingAt = -1;
    setState('ended');
    closeAudio();
    again.hidden = false;
    again.focus();
  }

  function fromGame(m) {
    switch (m.t) {
      case 's': show(m.x, m.c, m.r); break;
      case 'w': waitingAt = m.n; break;
      case 'k': read = m.n; break;
      case 'b': bell(); break;
      case 'p': running = true; setState('playing'); break;
      case 'a': openAudio(); break;
      case 'x': end(); break;
      case 'e': fail(game + ' ' + m.m + '.'); break;
      case 'o': fail(m.m + ': ?seed= takes a whole number from 0 to 65535.'); break;
    }
  }

  function show(text, col, row) {
    screen.firstChild.data = text;
    cursor.style.setProperty('--col', col - 1);
    cursor.style.setProperty('--row', row - 1);
  }

  function bell() {
    frame.classList.remove('bell');
    void frame.offsetWidth;  // restarts the flash
    frame.classList.add('bell');
  }

  // Keys: what the terminal delivers, and nothing that needs Ctrl, Alt or
  // Meta (AltGr characters excepted), nor keys without a character.
  function codeOf(e) {
    if (e.isComposing) return -1;
    if ((e.ctrlKey || e.altKey || e.metaKey) && !e.getModifierState('AltGraph')) return -1;
    switch (e.key) {
      case 'Enter': return 13;
      case 'Backspace': return 8;
      case 'Escape': return 27;
    }
    if (e.key.length !== 1) return -1;
    const c = e.key.charCodeAt(0);
    return c >= 32 && c < 127 ? c : -1;
  }

  function sendKey(code) {
    if (!worker || screen.dataset.state === 'ended' || screen.dataset.state === 'error') return false;
    sent++;
    worker.postMessage({ t: 'k', k: code });
    if (audio && audio.ctx.state === 'suspended') audio.ctx.resume().catch(() => {});
    return true;
  }

  document.addEventListener('keydown', (e) => {
    const code = codeOf(e);
    if (code < 0) return;
    if (sendKey(code)) e.preventDefault();
  });

  function setUpTouchKeys() {
    for (const b of touch.querySelectorAll('button')) {
      // Never takes the focus, so a keyboard's keys still go to the game.
      b.addEventListener('pointerdown', (e) => e.preventDefault());
      b.addEventListener('click', () => sendKey(Number(b.dataset.key)));
    }
    const coarse = window.matchMedia('(pointer: coarse)');
    const update = () => { touch.hidden = !coarse.matches; document.body.classList.toggle('touch', coarse.matches); };
    update();
    coarse.addEventListener('change', update);
  }

  // Sound: created when the game turns it on (always after a key), at the
  // synth's rate; the worklet then renders every block, silence included.
  async function openAudio() {
    if (audio) return;
    const w = worker;
    try {
      if (!window.AudioContext || !window.AudioWorkletNode) throw new Error('this browser has no AudioWorklet');
      const ctx = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
      audio = { ctx, node: null, played: 0, underruns: 0, finished: false };
      const [bytes] = await Promise.all([
        fetch('synth.wasm').then((r) => {
          if (!r.ok) throw new Error('synth.wasm could not be loaded (HTTP ' + r.status + ')');
          return r.arrayBuffer();
        }),
        ctx.audioWorklet.addModule('speaker-worklet.js'),
      ]);
      if (w !== worker || audio === null || audio.ctx !== ctx) { shut(ctx); return; }
      const node = new AudioWorkletNode(ctx, 'speaker', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
        processorOptions: { wasm: bytes, latency: kLatency, capture },
      });
      audio.node = node;
      node.port.onmessage = (e) => fromSpeaker(ctx, e.data);
      node.onprocessorerror = () => silent('the synth stopped');
      node.connect(ctx.destination);
      if (ctx.state !== 'running') {
        note.textContent = 'Sound is waiting for the browser to allow it: press a key or tap the page.';
        ctx.resume().catch(() => {});
        // Requests are dropped meanwhile, so a late start does not replay
        // what the game played without sound.
        const wait = setTimeout(() => { if (w === worker) w.postMessage({ t: 'noaudio' }); }, 1000);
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
        if (w !== worker || audio === null || audio.ctx !== ctx || ctx.state !== 'running') { shut(ctx); return; }
        note.textContent = '';
      }
      const channel = new MessageChannel();
      node.port.postMessage({ t: 'game', port: channel.port1 }, [channel.port1]);
      w.postMessage({ t: 'audio', port: channel.port2 }, [channel.port2]);
    } catch (e) {
      if (w === worker) silent(e.message);
    }
  }

  function silent(reason) {
    note.textContent = 'No sound (' + reason + '); the game goes on silently.';
    if (worker) worker.postMessage({ t: 'noaudio' });
    closeAudio();
  }

  function fromSpeaker(ctx, m) {
    if (!audio || audio.ctx !== ctx) return;
    if (m.t === 's') {
      audio.played = m.played;
      audio.underruns = m.underruns;
      if (m.finished && !running && !capture) shut(ctx);
    } else if (m.t === 'capture' && audio.onCapture) {
      audio.onCapture(m);
    }
  }

  function shut(ctx) {
    if (ctx.shut) return;
    ctx.shut = true;
    ctx.close().catch(() => {});
  }

  // At the end the worker has asked the worklet to fade out; the context is
  // closed once the fade has played (or at once if it never ran). With
  // ?capture=1 it stays open, so the capture can still be read.
  function closeAudio() {
    if (!audio) return;
    const ctx = audio.ctx;
    if (ctx.state !== 'running' || !audio.node) {
      shut(ctx);
    } else if (!capture) {
      setTimeout(() => shut(ctx), 500);
    }
  }

  // For tests and tools.
  window.speakerStats = () => ({
    state: audio ? audio.ctx.state : 'none',
    played: audio ? audio.played : 0,
    underruns: audio ? audio.underruns : 0,
  });
  window.gameWaiting = () => running && waitingAt === sent;
  window.keysRead = () => read;
  // With ?capture=1: every sample the worklet has output, and the events it
  // applied at their samples, to render offline and compare.
  window.speakerCapture = () => new Promise((resolve, reject) => {
    if (!audio || !audio.node) { reject(new Error('no audio')); return; }
    audio.onCapture = (m) => resolve({ samples: m.samples, trace: m.trace });
    audio.node.port.postMessage({ t: 'capture' });
  });

  again.addEventListener('click', () => {
    if (worker) worker.terminate();
    worker = null;
    if (audio) shut(audio.ctx);
    audio = null;
    start();
  });

  setUpTouchKeys();
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
    fail('This browser cannot run WebAssembly, which the game needs.');
  } else if (typeof Worker !== 'function') {
    fail('This browser cannot run the game: it has no web workers.');
  } else {
    start();
  }
})();
