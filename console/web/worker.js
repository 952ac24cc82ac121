// The worker side of a game page (placed before the game's own glue, inside
// its module): each key from the page straight into the game's keyboard
// buffer (web_key, which keeps at most 15; the worker holds none), the
// screen and the game's state out to it, speaker requests straight to the
// audio worklet once the page has passed its port. The game runs here so
// that its timers are not throttled when the tab is in the background. The
// message names (FromGame, ToGame, ToSpeaker) are the protocol module's,
// imported by worker_imports.js.
var WebHost = (function () {
  var keyWaiter = null;
  var live = false;  // the game runs: its exports can take keys
  var taken = 0;
  var dropped = 0;   // keys the game will never read
  // The speaker: nothing is sent before the game turns sound on; requests
  // wait here while the page starts its audio, and are dropped while the
  // page has none.
  var wanted = false;
  var silent = false;
  var port = null;
  var pending = [];
  var made = 0;          // requests made that go (or went) to the worklet
  var samplesPerMs = 0;  // the game's rate, given when it turns sound on
  var module = null;
  var moduleWaiter = null;
  // The journal the page gave with the start ({name, bytes}), if any.
  var given = null;
  // The finished journals the page gave for the record of play
  // ([{id, started, bytes}]).
  var kept = [];

  function post(message) { self.postMessage(message); }

  function flush() {
    if (!port || pending.length === 0) return;
    var now = performance.now();
    var out = [];
    // Four numbers per request; the lag grows by the time it waited here.
    for (var i = 0; i < pending.length; i += 5) {
      out.push(pending[i], pending[i + 1], pending[i + 2], pending[i + 3] + (now - pending[i + 4]) * samplesPerMs);
    }
    pending = [];
    port.postMessage({ type: ToSpeaker.requests, requests: out });
  }

  self.onmessage = function (e) {
    var m = e.data;
    if (m.type === ToGame.key) {
      if (!live || !Module['_web_key'](m.code)) dropped++;
      // A game waiting for a key takes it, or waits again for the next.
      if (keyWaiter) {
        var w = keyWaiter;
        keyWaiter = null;
        w();
      }
    } else if (m.type === ToGame.journal) {
      given = { name: m.name, bytes: m.bytes };
    } else if (m.type === ToGame.kept) {
      kept = m.journals;
    } else if (m.type === ToGame.module) {
      module = m.module;
      if (moduleWaiter) moduleWaiter(module);
    } else if (m.type === ToGame.audio) {
      port = m.port;
      silent = false;
      flush();
    } else if (m.type === ToGame.noAudio) {
      silent = true;
      drop();
    }
  };

  function drop() {
    made -= pending.length / 5;
    pending = [];
  }

  function failed(message) { post({ type: FromGame.failed, message: message }); }

  return {
    get given() { return given; },
    get kept() { return kept; },
    post: post,
    failed: failed,
    flush: flush,
    playing: function () {
      live = true;
      post({ type: FromGame.playing });
    },
    waitKey: function (resume) {
      flush();
      // With the count of requests, so that the page knows when the
      // worklet has had them all.
      post({ type: FromGame.waiting, taken: taken, dropped: dropped, requests: made });
      keyWaiter = resume;
    },
    took: function (queued) {
      taken++;
      post({ type: FromGame.taken, taken: taken, dropped: dropped, queued: queued });
    },
    // Keys forgotten count as dealt with, so the page knows the game waits.
    droppedKeys: function (count) {
      dropped += count;
      post({ type: FromGame.taken, taken: taken, dropped: dropped, queued: 0 });
    },
    openAudio: function (rate, latency) {
      wanted = true;
      samplesPerMs = rate / 1000;
      post({ type: FromGame.openAudio, rate: rate, latency: latency });
    },
    request: function (kind, hz, stamp, lag) {
      if (wanted && !silent) {
        pending.push(kind, hz, stamp, lag, performance.now());
        made++;
      }
    },
    stopAudio: function () {
      if (port) {
        flush();
        port.postMessage({ type: ToSpeaker.stop });
        port = null;
      }
      wanted = false;
      drop();
    },
    whenModule: function (f) {
      if (module) f(module);
      else moduleWaiter = f;
    },
  };
})();

// The game's arguments come in the worker's name (--seed=N from the page's
// address) or with a run again, its compiled wasm from the page.
if (!Module['arguments']) Module['arguments'] = JSON.parse(self.name || '[]');
Module['instantiateWasm'] = function (imports, receive) {
  WebHost.whenModule(function (module) {
    WebAssembly.instantiate(module, imports).then(
      function (instance) { receive(instance, module); },
      function (e) { WebHost.failed('could not start: ' + e.message); });
  });
  return {};
};
Module['print'] = function (s) { console.log(s); };
Module['printErr'] = function (s) { console.warn(s); };
Module['onAbort'] = function (what) { WebHost.failed('stopped by an error: ' + what); };
// For tools that look into the worker (bench/page_paste_bench.mjs): the
// bytes of the game's wasm memory.
self.gameWasmBytes = function () { return wasmMemory ? wasmMemory.buffer.byteLength : 0; };
