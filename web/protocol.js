// The messages of a game page, named here once for the three sides that
// trade them: the page, the game's worker (the game's wasm, worker.js and
// host.js) and the speaker's audio worklet. Every message is an object whose
// `type` is one of these names; its other fields are listed beside the name.
// The names differ across all the channels, so a message read on the wrong
// port is never taken for another.

// The game's worker to the page.
export const FromGame = Object.freeze({
  screen: 'screen',        // {text, col, row}: 25 rows of 80 joined by '\n', the 1-based cursor
  waiting: 'waiting',      // {taken, dropped, requests}: the game waits for a key, none queued,
                           // having taken this many and dropped this many (its keyboard buffer
                           // was full), and made this many speaker requests since sound went on
  taken: 'taken',          // {taken, dropped, queued}: the game took a key, this many so far,
                           // and `queued` more wait in its keyboard buffer
  bell: 'bell',
  playing: 'playing',      // the game runs
  openAudio: 'openAudio',  // {rate, latency}: sound turned on, at `rate` samples a second and
                           // `latency` samples from a request's arrival to its sound
  ended: 'ended',          // {status}: the game's main returned
  failed: 'failed',        // {message}: it could not run, or stopped on an error
  refused: 'refused',      // {message, seeds}: the page's options were refused; `seeds` says
                           // which seeds there are
  journal: 'journal',      // {text, started}: the next piece of the game's journal, and when its
                           // game started (ms since the epoch)
  note: 'note',            // {text}: a line for the player after the game
  declined: 'declined',    // {message}: the journal given cannot be played, in the terminal's words
  record: 'record',        // {text}: the record of play (--record --json), one JSON object
});

// The page to the game's worker.
export const ToGame = Object.freeze({
  module: 'module',        // {module}: the game's compiled wasm
  again: 'again',          // {args}: play again in this worker, with these options (the
                           // game there has ended; a `module` follows)
  journal: 'journalGiven', // {name, bytes}: the journal to resume or watch, sent before `module`
  kept: 'kept',            // {journals: [{id, started, bytes}]}: the finished journals for
                           // --record, sent before `module`
  key: 'key',              // {code}: a key, in the terminal's codes
  audio: 'audio',          // {port}: the worklet's port, for the speaker's requests
  noAudio: 'noAudio',      // the page has no sound: requests are dropped
});

// The game's worker to the worklet, on the port the page passed.
export const ToSpeaker = Object.freeze({
  requests: 'requests',    // {requests}: four numbers each: kind, hz, stamp, lag
  stop: 'stop',            // fade out and stay silent
});

// The page to the worklet, on the node's port.
export const SpeakerControl = Object.freeze({
  gamePort: 'gamePort',    // {port}: the game's end of a channel to the worker
  capture: 'capture',      // asks for a `captured` answer (with ?capture=1)
  quit: 'quit',            // fade out and stop for good; `stats` says `finished` when done
});

// The worklet to the page, on the node's port.
export const FromSpeaker = Object.freeze({
  stats: 'stats',          // {played, underruns, finished, idle, received}: samples output,
                           // blocks that held a late request, whether the fade after a stop
                           // has played, whether nothing is left to play, and how many
                           // requests it has had
  captured: 'captured',    // {samples, trace}: every sample output and the events applied
});
