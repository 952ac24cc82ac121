// A terminal game in a pseudo-terminal, driven key by key through
// pty_screens: each answer is the screen once the game has settled.
import { spawn } from 'node:child_process';
import readline from 'node:readline';
import { gameBinary, ptyScreens } from './paths.mjs';
import { hex } from './keys.mjs';

export class TerminalGame {
  // Starts `game` with `args` (["--seed", "7"]); resolves with the first
  // screen. Its journals go to `stateHome` (XDG_STATE_HOME) when given, else
  // to a scratch folder that goes with it.
  static async start(game, args = [], { stateHome } = {}) {
    const env = { ...process.env };
    if (stateHome) env.PTY_SCREENS_STATE = stateHome;
    const t = new TerminalGame(spawn(ptyScreens, [gameBinary(game), ...args], { stdio: ['pipe', 'pipe', 'pipe'], env }));
    t.first = await t.#next();
    return t;
  }

  #proc;
  #lines;
  #stderr = '';
  #exited;

  constructor(proc) {
    this.#proc = proc;
    proc.stderr.on('data', (d) => { this.#stderr += d; });
    this.#exited = new Promise((resolve) => proc.on('close', resolve));
    this.#lines = readline.createInterface({ input: proc.stdout })[Symbol.asyncIterator]();
  }

  async #next() {
    const { value, done } = await this.#lines.next();
    if (done) throw new Error(`pty_screens ended: ${this.#stderr.trim() || 'no output'}`);
    const snap = JSON.parse(value);
    if (snap.state === 'error') throw new Error(snap.message);
    return snap;
  }

  // Types one key (its terminal bytes); resolves with the settled screen:
  // {state: "waiting"|"ended"|"stuck", status, cursor, bells, screen}.
  async type(bytes) {
    this.#proc.stdin.write(`key ${hex(bytes)}\n`);
    return this.#next();
  }

  async close() {
    if (this.#proc.exitCode === null) {
      this.#proc.stdin.end('quit\n');
      await this.#exited;
    }
  }
}
