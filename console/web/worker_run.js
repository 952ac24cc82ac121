
// Placed after the game's glue: the worker runs the game once, as soon as it
// is loaded. An abort has told the page already (onAbort); the page takes
// only the first failure of a worker.
Module().catch(function (e) {
  self.postMessage({ type: FromGame.failed, message: 'could not start: ' + (e && e.message ? e.message : e) });
});
