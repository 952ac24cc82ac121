// The page's kept journals without a browser: the from line of a game taken
// over read as the core writes it, and Resume never offering a game that
// goes on in a copy, before or after the copy ends.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';
import { SITE } from './lib/paths.mjs';

const { JournalShelf, KEEP_FINISHED, journalOrigin, originId } = await import(pathToFileURL(path.join(SITE, 'journal.js')).href);

// The browser's storage as the shelf uses it.
class Storage {
  constructor(items = {}) { this.items = new Map(Object.entries(items)); }
  get length() { return this.items.size; }
  key(i) { return [...this.items.keys()][i] ?? null; }
  getItem(k) { return this.items.has(k) ? this.items.get(k) : null; }
  setItem(k, v) { this.items.set(k, String(v)); }
  removeItem(k) { this.items.delete(k); }
}

const plain = (seed) => `voyzen journal 1\nversion 1.0.0\nseed ${seed}\nkeys\n`;
const copy = (seed, id, n) => `voyzen journal 2\nversion 1.0.0\nseed ${seed}\nfrom ${id} ${n}\nkeys\n`;

describe('the from line', () => {
  const CASES = [
    { what: 'a copy\'s', text: `${copy(4, '1714564803000-k3x9zq', 34)}nnb\\r`, origin: { id: '1714564803000-k3x9zq', keys: 34 } },
    { what: 'a copy\'s, ended', text: `${copy(4, 'x', 0)}end\n`, origin: { id: 'x', keys: 0 } },
    { what: 'a copy\'s with no key yet', text: copy(4, 'link', 7), origin: { id: 'link', keys: 7 } },
    { what: 'format 2 with a leading zero', text: copy(4, 'a', 3).replace(' 2\n', ' 02\n'), origin: { id: 'a', keys: 3 } },
    { what: 'none in format 1', text: `${plain(4)}nn`, origin: null },
    { what: 'none when format 1 has one (the core refuses it)', text: copy(4, 'a', 3).replace(' 2\n', ' 1\n'), origin: null },
    { what: 'none with no count', text: copy(4, 'a', 3).replace('from a 3', 'from a'), origin: null },
    { what: 'none with an id of 65 characters', text: copy(4, 'x'.repeat(65), 3), origin: null },
    { what: 'none with a space in the id', text: copy(4, 'a b', 3), origin: null },
    { what: 'none when the keys line does not follow', text: copy(4, 'a', 3).replace('keys\n', 'kees\n'), origin: null },
    { what: 'none for a header cut short', text: 'voyzen journal 2\nversion 1.0.0\nseed 4\nfrom a 3', origin: null },
    { what: 'none for text that is no journal', text: 'hello', origin: null },
  ];
  for (const c of CASES) it(`reads ${c.what}`, () => assert.deepEqual(journalOrigin(c.text), c.origin));

  it('names a journal from outside by its file name\'s stem, one word', () => {
    assert.equal(originId('voyzen-20240501T120003Z.journal'), 'voyzen-20240501T120003Z');
    assert.equal(originId('my trip.journal'), 'my_trip');
    assert.equal(originId('\x1b[2J.journal'), '_[2J');
    assert.equal(originId('.journal'), 'journal');
    assert.equal(originId('y'.repeat(80)), 'y'.repeat(64));
  });
});

describe('Resume and games taken over', () => {
  const P = 'voyzen.journal.';

  it('offers no game that a kept journal says it was taken over from, newest first otherwise', () => {
    const storage = new Storage({
      [`${P}1000-a`]: `${plain(1)}nn`,
      [`${P}2000-b`]: `${plain(2)}nn`,
      [`${P}3000-c`]: `${copy(2, '2000-b', 2)}nny`,
      [`${P}4000-d`]: `${plain(4)}n`,
      'cardelo.journal.5000-e': copy(5, '4000-d', 1),
    });
    const shelf = new JournalShelf(storage, 'voyzen');
    assert.deepEqual(shelf.resumable().map((e) => e.id), ['4000-d', '3000-c', '1000-a']);
    assert.deepEqual(shelf.unfinished().map((e) => e.id), ['4000-d', '3000-c', '2000-b', '1000-a']);
  });

  it('keeps an ended copy while the game it came from is kept, so that game stays taken over', () => {
    const storage = new Storage({ [`${P}2000-b`]: `${plain(2)}nn` });
    const shelf = new JournalShelf(storage, 'voyzen');
    const text = `${copy(2, '2000-b', 2)}nny\nend\n`;
    const id = shelf.create(3000, text);
    shelf.ended(id, text);
    assert.deepEqual(shelf.resumable().map((e) => e.id), []);
    assert.equal(storage.getItem(P + id), text);
  });

  it('keeps an ended game, a copy or not, as a finished one of the record of play', () => {
    const storage = new Storage({});
    const shelf = new JournalShelf(storage, 'voyzen');
    const texts = [`${plain(2)}n\nend\n`, `${copy(2, '999-gone', 1)}n\nend\n`, `${copy(2, 'link', 1)}n\nend\n`];
    const ids = texts.map((text, i) => {
      const id = shelf.create(3000 + i, text);
      shelf.ended(id, text);
      return id;
    });
    assert.deepEqual(shelf.finished().map((e) => e.id), ids.reverse());
  });

  it('an ended copy stays when the original it stood for goes beyond the five unfinished kept', () => {
    const storage = new Storage({
      [`${P}1000-old`]: `${plain(1)}nn`,
      [`${P}1500-copy`]: `${copy(1, '1000-old', 2)}nnb\nend\n`,
    });
    const shelf = new JournalShelf(storage, 'voyzen');
    for (let i = 0; i < 4; ++i) shelf.create(2000 + i, `${plain(10 + i)}n`);
    assert.ok(storage.getItem(`${P}1000-old`) !== null, 'five unfinished: all kept');
    shelf.create(3000, `${plain(20)}n`);
    assert.equal(storage.getItem(`${P}1000-old`), null);
    assert.ok(storage.getItem(`${P}1500-copy`) !== null);
    assert.equal(shelf.unfinished().length, 5);
  });
});

describe('the finished games kept for the record', () => {
  const P = 'cardelo.journal.';
  const ended = (seed) => `cardelo journal 1\nversion 1.0.0\nseed ${seed}\nkeys\nnn999\r\nend\n`;

  it(`keeps the newest ${KEEP_FINISHED}, dropping the oldest first, and no unfinished one for them`, () => {
    const items = { [`${P}1-unfinished`]: 'cardelo journal 1\nversion 1.0.0\nseed 1\nkeys\nn' };
    for (let i = 0; i < KEEP_FINISHED; ++i) items[`${P}${100 + i}-f`] = ended(i);
    const storage = new Storage(items);
    const shelf = new JournalShelf(storage, 'cardelo');
    const id = shelf.create(5000, ended(7));
    shelf.ended(id, ended(7));
    const kept = shelf.finished().map((e) => e.id);
    assert.equal(kept.length, KEEP_FINISHED);
    assert.equal(kept[0], id);
    assert.ok(!kept.includes('100-f'), 'the oldest went');
    assert.ok(kept.includes('101-f'));
    assert.deepEqual(shelf.unfinished().map((e) => e.id), ['1-unfinished']);
  });

  it('keeps a copy that stands for a kept unfinished game beyond the hundred, so that game stays taken over', () => {
    const items = { [`${P}1-orig`]: 'cardelo journal 1\nversion 1.0.0\nseed 1\nkeys\nn' };
    items[`${P}2-copy`] = `cardelo journal 2\nversion 1.0.0\nseed 1\nfrom 1-orig 1\nkeys\nn999\r\nend\n`;
    for (let i = 0; i < KEEP_FINISHED; ++i) items[`${P}${100 + i}-f`] = ended(i);
    const storage = new Storage(items);
    const shelf = new JournalShelf(storage, 'cardelo');
    shelf.ended();
    assert.ok(storage.getItem(`${P}2-copy`) !== null);
    assert.deepEqual(shelf.resumable().map((e) => e.id), []);
  });

  // A storage that holds at most `room` characters, as a full one throws.
  class SmallStorage extends Storage {
    constructor(items, room) {
      super(items);
      this.room = room;
    }
    setItem(k, v) {
      const used = [...this.items].reduce((n, [key, text]) => n + (key === k ? 0 : key.length + text.length), 0);
      if (used + k.length + String(v).length > this.room) throw new DOMException('full', 'QuotaExceededError');
      super.setItem(k, v);
    }
  }

  it('a full storage drops the oldest finished games to keep the game being played, and throws once none is left', () => {
    const items = {};
    for (let i = 0; i < 3; ++i) items[`${P}${100 + i}-f`] = ended(i);
    const used = Object.entries(items).reduce((n, [k, v]) => n + k.length + v.length, 0);
    const storage = new SmallStorage(items, used + 10);
    const shelf = new JournalShelf(storage, 'cardelo');
    const id = shelf.create(5000, 'cardelo journal 1\nversion 1.0.0\nseed 9\nkeys\n');
    assert.deepEqual(shelf.finished().map((e) => e.id), ['102-f', '101-f'], 'the oldest made room');
    shelf.put(id, `cardelo journal 1\nversion 1.0.0\nseed 9\nkeys\n${'n'.repeat(60)}`);
    assert.deepEqual(shelf.finished().map((e) => e.id), ['102-f']);
    assert.throws(() => shelf.put(id, 'x'.repeat(used + 10)), { name: 'QuotaExceededError' });
    assert.deepEqual(shelf.finished(), [], 'every finished game gave way first');
  });
});
