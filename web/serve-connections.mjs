// How many connections the static server keeps, and which it lets go. A
// flood of clients that connect and then say nothing (or never finish
// their headers) must not use up the server's open files, or it answers
// nobody else until they leave: past the cap, each new connection takes
// the place of the one that has been idle longest (between requests, or
// with no whole request yet), and only when every one is busy sending, of
// the oldest.
import { readFileSync } from 'node:fs';

// Far more than a browser or two opens; a flood is what goes past it.
const MOST = 1000;
// Besides one descriptor per connection: one per file being sent (at most
// one a connection) and node's own (its loop, pipes, standard streams).
const SPARE = 64;

// The soft limit on open files, from /proc; null where it cannot be read.
export function openFileLimit(text = undefined) {
  try {
    const limits = text ?? readFileSync('/proc/self/limits', 'utf8');
    const m = /^Max open files\s+(\d+|unlimited)\s/m.exec(limits);
    if (!m) return null;
    return m[1] === 'unlimited' ? Infinity : Number(m[1]);
  } catch {
    return null;
  }
}

// The connections kept under a limit of `files` open files: each may also
// hold a file open while it sends it, and some are node's own.
export function connectionCap(files = openFileLimit()) {
  if (files === null || !Number.isFinite(files)) return MOST;
  return Math.max(16, Math.min(MOST, Math.floor((files - SPARE) / 2)));
}

// Keeps at most `cap` of `server`'s connections open.
export function capConnections(server, cap = connectionCap()) {
  // Each open connection and its requests being answered, in the order they
  // last became idle (or connected): the longest idle comes first.
  const open = new Map();
  const letGo = () => {
    let oldest = null;
    for (const [socket, busy] of open) {
      if (busy === 0) {
        oldest = socket;
        break;
      }
      oldest ??= socket;
    }
    open.delete(oldest);
    oldest.destroy();
  };
  server.on('connection', (socket) => {
    while (open.size > 0 && open.size >= cap) letGo();
    open.set(socket, 0);
    socket.on('close', () => open.delete(socket));
  });
  server.on('request', (req, res) => {
    const socket = req.socket;
    if (!open.has(socket)) return;
    open.set(socket, open.get(socket) + 1);
    res.on('close', () => {
      const busy = open.get(socket);
      if (busy === undefined) return;
      // To the end of the order: idle from now, if nothing else is asked.
      open.delete(socket);
      open.set(socket, busy - 1);
    });
  });
  return cap;
}
