// The page's journals: the journal of the game being played, kept in the
// browser's storage from its first key on (the last five unfinished ones of
// each game, a game with no key yet displacing none; and the newest hundred
// finished ones, for the record of play), the offer to resume
// the newest other one, its download, a journal file dropped or chosen to
// watch, the links that carry the game as it stands (#j= to resume it, #w=
// to watch it), and such an address typed into a page already open. The
// game's own core reads and writes the journal's text; the page only keeps
// it and hands it back.
import { Trouble } from './game-life.js';
import { JOURNAL_CAP, JOURNAL_END, JOURNAL_FORMAT_WITH_ORIGIN, JOURNAL_ORIGIN_ID_MAX } from './facts.js';

// The core's cap on a journal: anything given longer is cut one byte past
// it, so that the core refuses it in its own words.
const CAP = JOURNAL_CAP;
const KEEP = 5;
// Finished games kept for the record of play, the oldest dropped first.
export const KEEP_FINISHED = 100;
// The name a journal from the address goes by in messages.
export const LINK_NAME = 'shared.journal';

export function finished(text) { return text.endsWith(`\n${JOURNAL_END}\n`); }

// Where a journal came from when its game was taken over from another at
// one of its keys: the header's "from ID N" line, which only a format 2
// journal has: {id, keys}, else null. The game's core reads the rest.
export function journalOrigin(text) {
  const lines = text.split('\n', 5);
  const format = /^[a-z0-9]{1,20} journal 0*([0-9]{1,9})$/.exec(lines[0]);
  if (lines.length < 5 || !format || Number(format[1]) !== JOURNAL_FORMAT_WITH_ORIGIN || lines[4] !== 'keys') return null;
  const m = new RegExp(`^from ([\\x21-\\x7e]{1,${JOURNAL_ORIGIN_ID_MAX}}) ([0-9]{1,9})$`).exec(lines[3]);
  return m ? { id: m[1], keys: Number(m[2]) } : null;
}

// The id a from line names for a journal that came from outside: its file
// name's stem, made one word of printable ASCII, as the core makes any name.
export function originId(name) {
  const stem = String(name).replace(/\.journal$/, '').slice(0, JOURNAL_ORIGIN_ID_MAX).replace(/[^\x21-\x7e]/g, '_');
  return stem === '' ? 'journal' : stem;
}

const pad = (n, w = 2) => String(n).padStart(w, '0');

// "2024-05-01 12:00:03", in local time, as the terminal lists journals.
export function localStamp(ms) {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ` +
    `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

// "voyzen-20240501T120003Z.journal": the name a journal is saved under.
export function fileName(game, ms) {
  const d = new Date(ms);
  return `${game}-${d.getUTCFullYear()}${pad(d.getUTCMonth() + 1)}${pad(d.getUTCDate())}T` +
    `${pad(d.getUTCHours())}${pad(d.getUTCMinutes())}${pad(d.getUTCSeconds())}Z.journal`;
}

// A journal's text is ASCII; as bytes for the game, one a character.
export function bytesOf(text) {
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) out[i] = text.charCodeAt(i) & 0xff;
  return out;
}

// And back: a character a byte.
export function textOf(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return s;
}

function base64url(bytes) {
  return btoa(textOf(bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function unbase64url(code) {
  if (!/^[A-Za-z0-9_-]*$/.test(code) || code.length % 4 === 1) throw new Error('not base64url text');
  const s = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
  return bytesOf(s);
}

// Reads a stream's bytes, at most `cap`.
async function readCapped(stream, cap) {
  const reader = stream.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    parts.push(value);
    size += value.length;
    if (size >= cap) {
      reader.cancel().catch(() => {});
      break;
    }
  }
  const out = new Uint8Array(Math.min(size, cap));
  let at = 0;
  for (const p of parts) {
    const take = Math.min(p.length, out.length - at);
    out.set(p.subarray(0, take), at);
    at += take;
  }
  return out;
}

// The journal as an address carries it: base64url of its gzip.
export async function encodeJournal(text) {
  const stream = new Blob([bytesOf(text)]).stream().pipeThrough(new CompressionStream('gzip'));
  return base64url(new Uint8Array(await new Response(stream).arrayBuffer()));
}

// The journal's bytes from an address's code (cut one byte past the cap);
// throws with what is wrong.
export async function decodeJournal(code) {
  const gz = unbase64url(code);
  try {
    const stream = new Blob([gz]).stream().pipeThrough(new DecompressionStream('gzip'));
    return await readCapped(stream, CAP + 1);
  } catch {
    throw new Error('not gzip data');
  }
}

// The kept journals of one game in the browser's storage, one item each:
// "<game>.journal.<started ms>-<tag>" holds its text.
export class JournalShelf {
  constructor(storage, game) {
    this.storage = storage;
    this.prefix = `${game}.journal.`;
  }

  // Newest first: {id, started, text}.
  entries() {
    const out = [];
    for (let i = 0; i < this.storage.length; ++i) {
      const key = this.storage.key(i);
      if (!key || !key.startsWith(this.prefix)) continue;
      const id = key.slice(this.prefix.length);
      const started = Number(id.split('-')[0]);
      const text = this.storage.getItem(key);
      if (Number.isFinite(started) && text !== null) out.push({ id, started, text });
    }
    return out.sort((a, b) => b.started - a.started || (a.id < b.id ? 1 : -1));
  }

  unfinished() { return this.entries().filter((e) => !finished(e.text)); }
  finished() { return this.entries().filter((e) => finished(e.text)); }

  // The ids some kept journal names as the one it was taken over from.
  takenOver(entries = this.entries()) {
    const out = new Set();
    for (const e of entries) {
      const from = journalOrigin(e.text);
      if (from) out.add(from.id);
    }
    return out;
  }

  // The unfinished journals Resume may offer: a game taken over goes on in
  // its copy, never again in itself.
  resumable() {
    const entries = this.entries();
    const taken = this.takenOver(entries);
    return entries.filter((e) => !finished(e.text) && !taken.has(e.id));
  }

  // A new journal; the oldest unfinished ones beyond the five are dropped.
  create(started, text) {
    const id = `${started}-${Math.random().toString(36).slice(2, 8)}`;
    this.put(id, text);
    for (const old of this.unfinished().filter((e) => e.id !== id).slice(KEEP - 1)) this.remove(old.id);
    return id;
  }

  // A game that ended stays, for the record of play; beyond the hundred
  // newest finished games the oldest go. A copy still standing for the kept
  // game it was taken over from stays while that one does, so that the
  // other is never offered again.
  ended() {
    for (const old of this.droppable().slice(KEEP_FINISHED)) this.remove(old.id);
  }

  // The finished journals that may go to make room, newest first.
  droppable() {
    const entries = this.entries();
    const unfinished = new Set(entries.filter((e) => !finished(e.text)).map((e) => e.id));
    return entries.filter((e) => finished(e.text) && !unfinished.has(journalOrigin(e.text)?.id));
  }

  // A full storage makes room by dropping the oldest finished games: the
  // game being played goes on being kept. Throws when even that is not
  // enough.
  put(id, text) {
    for (;;) {
      try {
        this.storage.setItem(this.prefix + id, text);
        return;
      } catch (e) {
        const oldest = this.droppable().filter((x) => x.id !== id).at(-1);
        if (!oldest) throw e;
        this.remove(oldest.id);
      }
    }
  }
  remove(id) { this.storage.removeItem(this.prefix + id); }
}

// A game in the page that plays a journal, as GameLife starts it.
function resumeHow(name, text, extra) {
  return { args: ['--resume'], journal: { name, bytes: bytesOf(text) }, ...extra };
}

export class PageJournals {
  constructor({ game, doc, life, storage }) {
    this.game = game;
    this.doc = doc;
    this.life = life;
    this.shelf = storage ? new JournalShelf(storage, game) : null;
    // The journal of the game on the screen: its kept id (null until kept),
    // when it started, and its whole text so far.
    this.current = { id: null, started: 0, text: '' };
    this.lock = null;        // releases the lock on the current journal
    this.mine = new Set();   // the locks this page holds or is letting go
    this.link = 0;     // the share link being made, newest wins
    this.onFinished = null;  // a game's finished journal was kept
    this.asked = 0;    // a game in place of this one being checked, newest wins
    this.me = null;    // this page's client id, as the lock manager has it
    this.resumeButton = doc.getElementById('resume');
    this.saveButton = doc.getElementById('save');
    this.share = doc.getElementById('share');
    this.watchLink = doc.getElementById('watchlink');
    this.picker = doc.getElementById('watch');
    doc.getElementById('watchfile').addEventListener('click', (e) => { e.currentTarget.blur(); this.picker.click(); });
    life.onStarting = (how) => this.starting(how);
    life.onJournal = (text, started) => this.piece(text, started);
    // A button keeps no focus, so the game's keys never press it again.
    this.resumeButton.addEventListener('click', (e) => { e.currentTarget.blur(); this.resumeOffered(); });
    this.saveButton.addEventListener('click', (e) => { e.currentTarget.blur(); this.save(); });
    this.picker.addEventListener('change', () => {
      if (this.picker.files[0]) this.watch(this.picker.files[0]);
      this.picker.value = '';
    });
    doc.addEventListener('dragover', (e) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
    });
    doc.addEventListener('drop', (e) => {
      const file = e.dataTransfer?.files?.[0];
      if (!file) return;
      e.preventDefault();
      this.watch(file);
    });
    // An address typed or pasted into the page once it is open.
    doc.defaultView.addEventListener('hashchange', () => this.addressChanged());
  }

  // The game the address carries, as GameLife starts it (#j= resumes it,
  // #w= plays it for watching); null when it carries none. Throws with what
  // is wrong with the journal in it.
  async addressed() {
    const m = /^#([jw])=(.*)$/s.exec(this.doc.location.hash);
    if (!m) return null;
    let bytes;
    try {
      bytes = await decodeJournal(m[2]);
    } catch (e) {
      throw new Error(`${this.game}: ${LINK_NAME}: ${e.message}`);
    }
    const journal = { name: LINK_NAME, bytes };
    // It goes on in a journal of this browser's only once a key is played.
    if (m[1] === 'j') return { args: ['--resume'], journal, kind: 'link', prefix: textOf(bytes), fromAddress: true };
    return { args: [`--replay=${LINK_NAME}`], journal, kind: 'watch', fromAddress: true };
  }

  // The page's first game: the one in its address, else a new one.
  async begin() {
    let how;
    try {
      how = await this.addressed();
    } catch (e) {
      this.life.fail(e.message, { words: Trouble.link });
      return this.offer();
    }
    this.life.start(how ?? {});
    return this.offer();
  }

  async addressChanged() {
    let how;
    try {
      how = await this.addressed();
    } catch (e) {
      return this.refuse(e.message, Trouble.link, true);
    }
    if (how) await this.instead(how);
  }

  // Another game in place of the one on the screen, once the game has read
  // its journal: one it refuses leaves the game on the screen as it was,
  // and says why beside it.
  async instead(how) {
    const n = ++this.asked;
    const verdict = await this.life.check(how);
    if (n !== this.asked) return;  // another game started meanwhile
    if (verdict) return this.refuse(verdict.message, verdict.words, how.fromAddress);
    this.life.again(how);
  }

  refuse(message, words, fromAddress) {
    this.life.view.say(message, words);
    // Where the page plays on, a reload must not bring the refusal back.
    if (fromAddress && this.life.view.state !== 'error') this.forgetAddress();
  }

  // The address stops naming a game that has left the screen, so that a
  // reload does not bring that one back.
  forgetAddress() {
    const here = this.doc.location;
    if (!/^#[jw]=/.test(here.hash)) return;
    const history = this.doc.defaultView.history;
    history.replaceState(history.state, '', here.pathname + here.search);
  }

  starting(how) {
    ++this.asked;
    if (!how.fromAddress) this.forgetAddress();
    this.release();
    if (how.kind === 'kept') {
      this.current = { id: how.id, started: how.started, text: how.text };
      this.hold(how.id);
    } else {
      this.current = { id: null, started: 0, text: how.kind === 'link' ? how.prefix : '' };
    }
    this.saveButton.hidden = this.current.text === '';
    this.showLink();
    this.offer();
  }

  // The next piece of the game's journal: kept at once, then the link.
  piece(text, started) {
    const c = this.current;
    c.text += text;
    if (this.shelf) {
      try {
        if (c.id === null) {
          c.started = started > 0 ? started : Date.now();
          c.id = this.shelf.create(c.started, c.text);
          this.hold(c.id);
        } else {
          this.shelf.put(c.id, c.text);
        }
        if (finished(c.text)) {
          this.shelf.ended();
          if (this.onFinished) this.onFinished();
        }
      } catch (e) {
        this.life.view.note(`${this.game}: this game's journal stopped: the browser's storage is full (${e.message})`);
      }
    }
    if (c.started === 0) c.started = started > 0 ? started : Date.now();
    this.saveButton.hidden = false;
    this.showLink();
    this.offer();
  }

  // Offers the newest kept unfinished journal that is not the game on the
  // screen and that no other page plays.
  async offer() {
    const b = this.resumeButton;
    const held = await this.heldElsewhere();
    const entry = this.shelf?.resumable().find((e) => e.id !== this.current.id && !held.has(e.id));
    this.offered = entry ?? null;
    b.hidden = !entry;
    if (entry) b.textContent = `Resume the game of ${localStamp(entry.started)}`;
  }

  resumeOffered() {
    const e = this.offered;
    if (!e) return;
    this.life.again(resumeHow(fileName(this.game, e.started), e.text,
      { kind: 'kept', id: e.id, started: e.started, text: e.text }));
  }

  save() {
    const c = this.current;
    if (c.text === '') return;
    const a = this.doc.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytesOf(c.text)], { type: 'application/octet-stream' }));
    a.download = fileName(this.game, c.started || Date.now());
    this.doc.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  async watch(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(0, CAP + 1).arrayBuffer());
    } catch (e) {
      return this.refuse(`${this.game}: ${file.name}: cannot be read (${e.message})`, Trouble.file, false);
    }
    return this.watchBytes(file.name, bytes);
  }

  // A journal's bytes played back for watching, in place of the game on the screen.
  watchBytes(name, bytes) {
    return this.instead({ args: [`--replay=${name}`], journal: { name, bytes }, kind: 'watch' });
  }

  // The links, kept current: the page's address with the journal, to go
  // on with the game (#share) or to watch it (#watchlink).
  async showLink() {
    const text = this.current.text;
    const n = ++this.link;
    const links = [[this.share, 'j'], [this.watchLink, 'w']];
    if (text === '' || typeof CompressionStream !== 'function') {
      for (const [a] of links) {
        a.hidden = true;
        a.removeAttribute('href');
      }
      return;
    }
    const code = await encodeJournal(text);
    if (n !== this.link) return;
    const here = this.doc.location;
    for (const [a, mark] of links) {
      a.href = `${here.origin}${here.pathname}#${mark}=${code}`;
      a.hidden = false;
    }
  }

  // Another page of this browser playing a kept journal holds a lock named
  // after it, so that no two pages go on with one journal.
  hold(id) {
    this.release();
    const locks = navigator.locks;
    if (!locks) return;
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const name = this.shelf.prefix + id;
    this.mine.add(name);
    locks.request(name, () => held).catch(() => {}).finally(() => this.mine.delete(name));
    this.lock = release;
  }

  release() {
    if (this.lock) this.lock();
    this.lock = null;
  }

  // A lock let go a moment ago may still show as held: it is told from
  // another page's by the holder's client id, not only by its name.
  async heldElsewhere() {
    const out = new Set();
    if (!navigator.locks || !this.shelf) return out;
    try {
      this.me ??= this.whoAmI();
      const me = await this.me;
      const state = await navigator.locks.query();
      for (const l of state.held ?? []) {
        if (l.name.startsWith(this.shelf.prefix) && !this.mine.has(l.name) && !(me && l.clientId === me)) {
          out.add(l.name.slice(this.shelf.prefix.length));
        }
      }
    } catch {}
    return out;
  }

  // This page's client id: the holder of a lock of its own.
  whoAmI() {
    const name = `page.${Math.random().toString(36).slice(2)}`;
    return navigator.locks.request(name, { ifAvailable: true }, async (lock) => {
      if (!lock) return null;
      const state = await navigator.locks.query();
      return (state.held ?? []).find((l) => l.name === name)?.clientId ?? null;
    }).catch(() => null);
  }
}
