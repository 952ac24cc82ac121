// The functions host.h declares, for the game's wasm, on WebHost of
// worker.js. Two of them suspend the game (Asyncify) until the worker's
// event loop resumes it.
mergeInto(LibraryManager.library, {
  web_present: function (text, length, col, row) {
    var s = String.fromCharCode.apply(null, HEAPU8.subarray(text, text + length));
    WebHost.post({ t: 's', x: s, c: col, r: row });
  },
  web_read_key__deps: ['$Asyncify'],
  web_read_key: function () {
    return Asyncify.handleSleep(function (resume) { WebHost.readKey(resume); });
  },
  web_sleep__deps: ['$Asyncify'],
  web_sleep: function (ms) {
    return Asyncify.handleSleep(function (resume) {
      WebHost.flush();
      setTimeout(resume, ms);
    });
  },
  web_bell: function () { WebHost.post({ t: 'b' }); },
  web_audio_open: function () { WebHost.openAudio(); },
  web_audio_request: function (kind, hz, stamp, lag) { WebHost.request(kind, hz, stamp, lag); },
  web_audio_stop: function () { WebHost.stopAudio(); },
  web_playing: function () { WebHost.post({ t: 'p' }); },
  web_ended: function (status) {
    WebHost.flush();
    WebHost.post({ t: 'x', s: status });
  },
  web_failed: function (message) { WebHost.post({ t: 'e', m: UTF8ToString(message) }); },
  web_refused: function (message) { WebHost.post({ t: 'o', m: UTF8ToString(message) }); },
});
