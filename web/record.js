// "Your record": how the player has done over the finished games this
// browser keeps, in a dialog that its button beside the journal's controls
// opens. The game itself works it out (--record --json), in a worker of its
// own beside the one playing, from the kept journals played again
// silently; the page only draws what it says. Each of the latest games is
// a button that watches it.
import { bytesOf, finished, localStamp } from './journal.js';
import { FromGame, ToGame } from './protocol.js';

// The journals as the game's worker takes them.
function keptForGame(entries) {
  return entries.map((e) => ({ id: e.id, started: e.started, bytes: bytesOf(e.text) }));
}

// A value as the game's table shows it: money in dollars and cents.
function shown(value, unit) {
  if (value === null) return '-';
  if (unit !== 'money') return String(value);
  return value < 0 ? `-$${(-value).toFixed(2)}` : `$${value.toFixed(2)}`;
}

export class PageRecord {
  // `watch(name, bytes)` plays a journal back for watching; `compiled()`
  // gives the promise of the game's compiled wasm.
  constructor({ game, doc, shelf, compiled, watch }) {
    this.game = game;
    this.doc = doc;
    this.shelf = shelf;
    this.compiled = compiled;
    this.watch = watch;
    this.dialog = doc.getElementById('record');
    const close = doc.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.textContent = 'Close';
    close.addEventListener('click', () => this.dialog.close());
    const h = doc.createElement('h2');
    h.id = 'record-title';
    h.textContent = 'Your record';
    this.body = doc.createElement('div');
    this.dialog.append(close, h, this.body);
    this.worker = null;
    this.runs = 0;
    this.shown = null;  // the record in the dialog, as the game gave it
    doc.getElementById('showrecord').addEventListener('click', (e) => {
      e.currentTarget.blur();
      this.open();
    });
    this.dialog.addEventListener('close', () => this.stop());
    // Another page of this site may finish a game.
    window.addEventListener('storage', (e) => {
      if (e.key === null || e.key.startsWith(`${game}.journal.`)) this.refresh();
    });
  }

  isOpen() { return this.dialog.open; }

  open() {
    // Opened from the folded menu, the menu gives way to it.
    try {
      this.doc.getElementById('showrecord').closest('[popover]')?.hidePopover();
    } catch {}
    if (!this.dialog.open) this.dialog.showModal();
    this.draw(null, 'Working it out\u2026');
    this.refresh();
  }

  stop() {
    if (this.worker) this.worker.terminate();
    this.worker = null;
    ++this.runs;
  }

  // Works the record out again from what is kept now, while it is open.
  refresh() {
    if (!this.dialog.open) return;
    if (!this.shelf) return this.draw(null, 'This browser keeps no games for this page.');
    const entries = this.shelf.entries().filter((e) => finished(e.text));
    this.entries = new Map(entries.map((e) => [e.id, e]));
    if (this.worker) this.worker.terminate();
    this.worker = null;
    const run = ++this.runs;
    if (entries.length === 0) return this.draw(null, 'No finished games yet: the record starts with the first.');
    const w = new Worker(`${this.game}.js`, { type: 'module', name: JSON.stringify(['--record', '--json']) });
    this.worker = w;
    const done = () => {
      w.terminate();
      if (this.worker === w) this.worker = null;
    };
    w.onmessage = (e) => {
      if (run !== this.runs) return done();
      const m = e.data;
      if (m.type === FromGame.record) {
        try {
          this.draw(JSON.parse(m.text), '');
        } catch (err) {
          this.draw(null, `The record could not be read (${err.message}).`);
        }
        done();
      } else if (m.type === FromGame.failed) {
        this.draw(null, `The record could not be worked out: ${m.message}.`);
        done();
      }
    };
    w.onerror = (e) => {
      e.preventDefault();
      if (run === this.runs) this.draw(null, 'The record could not be worked out.');
      done();
    };
    this.compiled().then((module) => {
      if (run !== this.runs) return;
      w.postMessage({ type: ToGame.kept, journals: keptForGame(entries) });
      w.postMessage({ type: ToGame.module, module });
    }, () => {});
  }

  draw(record, message) {
    this.shown = record;
    const doc = this.doc;
    const s = this.body;
    s.replaceChildren();
    if (!record) {
      const p = doc.createElement('p');
      p.textContent = message;
      s.append(p);
      return;
    }
    const figures = doc.createElement('table');
    figures.className = 'figures';
    const row = (label, value, cls) => {
      const tr = figures.insertRow();
      if (cls) tr.className = cls;
      const th = doc.createElement('th');
      th.scope = 'row';
      th.textContent = label;
      tr.append(th);
      tr.insertCell().textContent = value;
    };
    row(record.games_label, String(record.games));
    for (const e of record.endings) row(e.label, String(e.count), 'ending');
    for (const f of record.figures) row(f.label, shown(f.value, f.unit));
    s.append(figures);

    if (record.last.length > 0) {
      const p = doc.createElement('p');
      p.textContent = `The latest ${record.games_name}, newest first (each watches its game):`;
      s.append(p);
      const label = new Map(record.endings.map((e) => [e.id, e.label]));
      const list = doc.createElement('ol');
      list.className = 'last';
      for (const g of record.last) {
        const li = doc.createElement('li');
        const b = doc.createElement('button');
        b.type = 'button';
        b.dataset.id = g.id;
        const values = record.values.map((v) => `${v.label.toLowerCase()} ${shown(g[v.id], v.unit)}`);
        // To the minute, as the terminal's table dates them.
        b.textContent = `${localStamp(g.started_ms).slice(0, 16)}  ${label.get(g.ending) ?? '-'}: ${values.join(', ')}`;
        b.addEventListener('click', (e) => {
          e.currentTarget.blur();
          const kept = this.entries.get(g.id);
          this.dialog.close();
          // Under its kept id, which a game taken over from it names.
          if (kept) this.watch(`${g.id}.journal`, bytesOf(kept.text));
        });
        li.append(b);
        list.append(li);
      }
      s.append(list);
    }
    if (record.skipped > 0) {
      const p = doc.createElement('p');
      p.textContent = `${record.skipped} kept ${record.skipped === 1 ? 'game is' : 'games are'} not counted: this version no longer plays ${record.skipped === 1 ? 'it' : 'them'} to the end.`;
      s.append(p);
    }
  }
}
