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
  web_dropped_keys: function (count) { WebHost.droppedKeys(count); },
  web_journal_append: function (bytes, length, started) {
    WebHost.post({ type: FromGame.journal, text: UTF8ToString(bytes, length), started: started });
  },
  web_given_length: function () { return WebHost.given ? WebHost.given.bytes.length : -1; },
  web_given_copy: function (to) { HEAPU8.set(WebHost.given.bytes, to); },
  web_given_name_length: function () { return lengthBytesUTF8(WebHost.given.name); },
  web_given_name: function (to) {
    var name = WebHost.given.name;
    stringToUTF8(name, to, lengthBytesUTF8(name) + 1);
  },
  web_kept_count: function () { return WebHost.kept.length; },
  web_kept_started: function (i) { return WebHost.kept[i].started; },
  web_kept_id_length: function (i) { return lengthBytesUTF8(WebHost.kept[i].id); },
  web_kept_id: function (i, to) {
    var id = WebHost.kept[i].id;
    stringToUTF8(id, to, lengthBytesUTF8(id) + 1);
  },
  web_kept_length: function (i) { return WebHost.kept[i].bytes.length; },
  web_kept_copy: function (i, to) { HEAPU8.set(WebHost.kept[i].bytes, to); },
  web_record: function (json) { WebHost.post({ type: FromGame.record, text: UTF8ToString(json) }); },
  web_note: function (line) { WebHost.post({ type: FromGame.note, text: UTF8ToString(line) }); },
  web_declined: function (message) { WebHost.post({ type: FromGame.declined, message: UTF8ToString(message) }); },
  web_ended: function (status) {
    WebHost.flush();
    WebHost.post({ type: FromGame.ended, status: status });
  },
  web_failed: function (message) { WebHost.failed(UTF8ToString(message)); },
  web_refuse: function (message, seeds) {
    WebHost.post({ type: FromGame.refused, message: UTF8ToString(message), seeds: UTF8ToString(seeds) });
  },
});
