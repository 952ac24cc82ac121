// One game played in the terminal and on the page at once: every key goes
// to both, and after every key both screens must be the same.
import assert from 'node:assert/strict';
import { PageGame, screenDiff, screenShapeError } from './browser.mjs';
import { key } from './keys.mjs';
import { pilotFor } from './pilots.mjs';
import { TerminalGame } from './terminal.mjs';

export function pageUrl(base, game, seed) {
  return `${base}${game}.html${seed === undefined ? '' : `?seed=${seed}`}`;
}

// Compares what both show after `keys` (the keys so far, for the message).
export function expectSameScreen(termSnap, pageSnap, keys) {
  const where = `after ${keys.length} keys (${keys.slice(-8).join(' ')})`;
  assert.notEqual(termSnap.state, 'stuck', `the terminal game never settled ${where}:\n${termSnap.screen}`);
  const shape = screenShapeError(pageSnap.screen);
  assert.equal(shape, null, `${shape} ${where}`);
  if (termSnap.screen !== pageSnap.screen) {
    assert.fail(`the screens differ ${where}:\n${screenDiff(termSnap.screen, pageSnap.screen)}`);
  }
  assert.equal(pageSnap.state, termSnap.state === 'ended' ? 'ended' : 'playing', `the page's state ${where}`);
}

export class Lockstep {
  // `stateHome`: where the terminal game keeps its journal.
  static async start(context, base, game, seed, { stateHome } = {}) {
    const [term, page] = await Promise.all([
      TerminalGame.start(game, ['--seed', String(seed)], { stateHome }),
      PageGame.open(context, pageUrl(base, game, seed)),
    ]);
    const both = new Lockstep(game, term, page);
    expectSameScreen(term.first, await page.snapshot(), []);
    both.last = term.first;
    return both;
  }

  constructor(game, term, page) {
    this.game = game;
    this.term = term;
    this.page = page;
    this.keys = [];
  }

  // One key to both. A key the game takes must be taken once on the page.
  // `act` gives the page the key some other way than the keyboard.
  async press(name, act = undefined) {
    const k = key(name);
    assert.ok(!k.dropped, `${name} is a key the games never see`);
    assert.notEqual(this.last.state, 'ended', `the game has ended; ${name} has nowhere to go`);
    this.keys.push(name);
    const [t, p] = await Promise.all([this.term.type(k.bytes), this.page.press(name, act)]);
    expectSameScreen(t, p, this.keys);
    if (p.state === 'playing') assert.equal(p.taken, 1, `the page took ${p.taken} keys for ${name}`);
    this.last = t;
    return t;
  }

  // Plays a plan: key names, and steps for a pilot ({spins}, {hands, bet}).
  async play(plan) {
    for (const step of plan) {
      if (typeof step === 'string') {
        await this.press(step);
        continue;
      }
      const pilot = pilotFor(this.game, step);
      for (let name; (name = pilot.next(this.last)) !== null;) await this.press(name);
    }
    return this.last;
  }

  async close() {
    await Promise.allSettled([this.term.close(), this.page.close()]);
  }
}
