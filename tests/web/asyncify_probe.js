// The host of asyncify_probe.cpp: each sleep lets the program unwind, then
// types 40 keys through its export while it is suspended, then wakes it.
mergeInto(LibraryManager.library, {
  probe_sleep__deps: ['$Asyncify'],
  probe_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      setTimeout(function () {
        Module.probeKeys = Module.probeKeys || 0;
        for (var i = 0; i < 40; i++) Module['_key_arrived'](Module.probeKeys++);
        setTimeout(wakeUp, ms);
      }, 0);
    });
  },
  probe_bell: function () {
    Module.probeBells = (Module.probeBells || 0) + 1;
    console.log('bell');
  },
});
