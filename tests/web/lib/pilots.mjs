// Players that answer whatever the game asks, reading the terminal's
// screen: a plan step such as {spins: 3} or {hands: 2, bet: "10"} becomes
// keys. Every choice depends on the screen alone, so the terminal and the
// page, shown the same screens, are given the same keys.

export class Screen {
  constructor(snap) {
    this.text = snap.screen;
    this.rows = snap.screen.split('\n');
    this.cursor = snap.cursor;  // [col, row], 1-based
    this.ended = snap.state === 'ended';
  }
  row(r) { return this.rows[r - 1] ?? ''; }
  at(col, r, len) { return this.row(r).slice(col - 1, col - 1 + len); }
  // The row the cursor waits on: the question being asked.
  asking() { return this.cursor ? this.row(this.cursor[1]) : ''; }
}

class Pilot {
  #queue = [];
  // The next key, or null when the step is done.
  next(snap) {
    if (this.#queue.length) return this.#queue.shift();
    const s = new Screen(snap);
    if (s.ended) return null;
    const keys = this.decide(s);
    if (keys === null) return null;
    this.#queue = [...keys];
    return this.#queue.shift();
  }
}

// Spins the wheel `spins` times and answers every question of the trip:
// the four actions in turn, fires in combat, passes the station by, lands
// at Mars, and guesses in a time warp (an out-of-range guess first).
export class TripPilot extends Pilot {
  constructor({ spins }) {
    super();
    this.spins = spins;
    this.spun = 0;
    this.actions = 0;
    this.guesses = ['11', '1', '2', '3', '4', '5', '6', '7', '8', '9', '10'];
  }
  decide(s) {
    const q = s.asking();
    if (q.includes('Press ENTER to spin cosmic wheel')) {
      if (this.spun >= this.spins) return null;
      ++this.spun;
      return ['Enter'];
    }
    if (q.includes('Press E - F - R or N')) return ['efrn'[this.actions++ % 4]];
    if (q.includes('Press F when ready to fire')) return ['f'];
    if (q.includes('Do you want to attempt a landing?')) return ['n'];
    if (q.includes('Press L when ready to land')) return ['l'];
    if (q.includes('Press B when ready to blast off')) return ['b'];
    if (q.includes('Enter 1 to 10 to get back')) return [...this.guesses.shift() ?? '5', 'Enter'];
    throw new Error(`the trip pilot knows no question on row ${s.cursor?.[1]}:\n${s.text}`);
  }
}

// Plays `hands` hands at `bet`, answering as a plain player: splits every
// pair, takes insurance every other time, doubles on 10 and 11, hits to 13.
export class TablePilot extends Pilot {
  constructor({ hands, bet }) {
    super();
    this.hands = hands;
    this.bet = bet;
    this.placed = 0;
    this.insured = 0;
  }
  total(s) {
    const m = /\* (\d+) \*/.exec(s.at(50, 3, 31));
    return m ? Number(m[1]) : null;
  }
  decide(s) {
    const q = s.asking();
    if (q.includes('Try again')) return [...this.bet, 'Enter'];
    if (q.includes('Place your bet')) {
      if (this.placed >= this.hands) return null;
      ++this.placed;
      return [...this.bet, 'Enter'];
    }
    if (q.includes('Do you want to split this pair?')) return ['y'];
    if (q.includes('Do you want insurance?')) return [this.insured++ % 2 ? 'y' : 'n'];
    const total = this.total(s);
    if (q.includes('Stand - Hit or Double')) return [total === 10 || total === 11 ? 'd' : total !== null && total <= 13 ? 'h' : 's'];
    if (q.includes('Stand or Hit')) return [total !== null && total <= 13 ? 'h' : 's'];
    throw new Error(`the table pilot knows no question on row ${s.cursor?.[1]}:\n${s.text}`);
  }
}

export function pilotFor(game, step) {
  if (step.spins !== undefined) return new TripPilot(step);
  if (step.hands !== undefined) return new TablePilot(step);
  throw new Error(`no pilot for ${JSON.stringify(step)} in ${game}`);
}
