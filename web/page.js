// A game page: the screen, the keys and the game's life, joined; the
// browser checked for what the game needs; and the hooks for tests and
// tools.
import { fullScreen, newGameButton, soundSwitch } from './controls.js';
import { foldControls } from './fold.js';
import { GameLife, Trouble } from './game-life.js';
import { PageJournals } from './journal.js';
import { takeKeys } from './keys.js';
import { whenBegun } from './offline.js';
import { PageRecord } from './record.js';
import { ScreenView } from './screen-view.js';
import { shareLinks } from './share.js';
import { keepAwake } from './wake-lock.js';

// The value of the address's first `name` parameter as the address holds
// it, not decoded: decoding would make "+5" a " 5" and "%00" a character
// the game's arguments cannot carry, so a refusal would quote what the
// address never said. Null without one.
function rawParam(search, name) {
  for (const pair of search.slice(1).split('&')) {
    const eq = pair.indexOf('=');
    const key = eq < 0 ? pair : pair.slice(0, eq);
    let decoded = key;
    try { decoded = decodeURIComponent(key.replace(/\+/g, ' ')); } catch {}
    if (decoded === name) return eq < 0 ? '' : pair.slice(eq + 1);
  }
  return null;
}

const params = new URLSearchParams(location.search);
const seed = rawParam(location.search, 'seed');
const view = new ScreenView(document);
const life = new GameLife({
  game: document.body.dataset.game,
  // The address's seed goes to the game as the terminal's option, checked
  // by the game itself so that a bad one gets the terminal's message.
  args: seed === null ? [] : ['--seed=' + seed],
  capture: params.get('capture') === '1',
  view,
});
foldControls(document);
// A new build may reload the page until the game has had a key.
whenBegun(() => life.begun());
// A browser that keeps no storage for the page plays on without journals.
let storage = null;
try { storage = window.localStorage; } catch {}
const journals = new PageJournals({ game: document.body.dataset.game, doc: document, life, storage });
newGameButton(document, life, view);
soundSwitch(document, storage);
fullScreen(document);
keepAwake(document, view);
shareLinks(document, (text) => view.spoken.say(text));
const record = new PageRecord({
  game: document.body.dataset.game,
  doc: document,
  shelf: journals.shelf,
  compiled: () => life.compiled(),
  watch: (name, bytes) => journals.watchBytes(name, bytes),
});
journals.onFinished = () => record.refresh();
// While the record is open, keys are its own (Escape closes it).
takeKeys(document, (code) => !record.isOpen() && life.sendKey(code));

// For tests and tools. `underruns` counts the worklet's late blocks: blocks
// it rendered holding a request that came too late for its sample; `muted`
// says whether the player has turned the page's output off.
window.speakerStats = () => life.speakerStats();
window.gameWaiting = () => life.waiting();
window.keysRead = () => life.keysRead();
window.keyCounts = () => life.keyCounts();
// The journal of the game on the screen, as it stands.
window.gameJournal = () => journals.current.text;
// With ?capture=1: every sample the worklet has output, and the events it
// applied at their samples, to render offline and compare.
window.speakerCapture = () => life.speakerCapture();

if (view.state === 'error') {
  // The page's own script has said why it cannot start (opened as a file).
} else if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
  life.fail('This browser cannot run WebAssembly, which the game needs.', { words: Trouble.browser, retry: false });
} else if (typeof Worker !== 'function') {
  life.fail('This browser cannot run the game: it has no web workers.', { words: Trouble.browser, retry: false });
} else {
  journals.begin();
}
