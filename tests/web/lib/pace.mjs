// How many cases of a file run side by side. They mostly wait on the games'
// own pauses, so a few share a core well; many more than the cores can
// draw for leave every page waiting for the processor, and a two-core
// machine then runs each case ten times slower than it should.
import os from 'node:os';

const cores = os.availableParallelism?.() ?? os.cpus().length;
export const CASES_AT_ONCE = Math.max(2, Math.min(8, cores));
