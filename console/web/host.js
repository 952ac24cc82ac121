// The functions host.h declares, for the game's wasm, on WebHost of
// worker.js. Two of them suspend the game (Asyncify) until the worker's
// event loop resumes it: a sleep, and the wait for a key. FromGame is the protocol module's (see worker.js).
mergeInto(LibraryManager.library, {
  web_present: function (text, length, col, row) {
    var s = String.fromCharCode.apply(null, HEAPU8.subarray(text, text + length));
    WebHost.post({ type: FromGame.screen, text: s, col: col, row: row });
  },
  web_wait_key__deps: ['$Asyncify'],
  web_wait_key: function () {
    return Asyncify.handleSleep(function (resume) { WebHost.waitKey(resume); });
  },
  web_took_key: function (queued) { WebHost.took(queued); },
  web_sleep__deps: ['$Asyncify'],
  web_sleep: function (ms) {
    return Asyncify.handleSleep(function (resume) {
      WebHost.flush();
      setTimeout(resume, ms);
    });
  },
  web_bell: function () { WebHost.post({ type: FromGame.bell }); },
  web_audio_open: function (rate, latency) { WebHost.openAudio(rate, latency); },
  web_audio_request: function (kind, hz, stamp, lag) { WebHost.request(kind, hz, stamp, lag); },
  web_audio_stop: function () { WebHost.stopAudio(); },
  web_playing: function () { WebHost.playing(); },
  web_ended: function (status) {
    WebHost.flush();
    WebHost.post({ type: FromGame.ended, status: status });
  },
  web_failed: function (message) { WebHost.failed(UTF8ToString(message)); },
  web_refuse: function (message, seeds) {
    WebHost.post({ type: FromGame.refused, message: UTF8ToString(message), seeds: UTF8ToString(seeds) });
  },
});
