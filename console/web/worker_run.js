// Placed after the game's glue: the worker runs the game as soon as it is
// loaded, and again, from the same compiled wasm, each time the page asks
// (Play again, with the options it gives), so that nothing is fetched for
// it. Each run makes its own instance and its own WebHost. An abort has told the page already
// (onAbort); the page takes only the first failure of a run.
function play(args) {
  Module(args ? { arguments: args } : {}).catch(function (e) {
    self.postMessage({ type: FromGame.failed, message: 'could not start: ' + (e && e.message ? e.message : e) });
  });
}

self.addEventListener('message', function (e) {
  if (e.data.type === ToGame.again) play(e.data.args);
});

// A trap or a JavaScript error while the game runs (after a wait it runs
// from this worker's event loop): the page shows it once, as ours.
self.addEventListener('error', function (e) {
  e.preventDefault();
  self.postMessage({ type: FromGame.failed, message: 'stopped by an error: ' + (e.message || 'unknown') });
});

play();
