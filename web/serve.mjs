// Serves the static site (build/web/ by default) on 127.0.0.1 only:
//   node web/serve.mjs [folder]     port 8000, or $PORT (0 picks a free one)
// Prints the address on a line of its own once it accepts connections, and
// with SERVE_LOG=1 a line for each response once it has gone: the method,
// the path, the status and the bytes sent (headers included).
//
// It may sit behind a tunnel or on a shared machine, so it answers only
// requests that name its own address as their host (another site's page
// cannot read it through DNS rebinding), and serves only regular files
// whose real path lies inside the folder and none whose name starts with
// a dot.
//
// Where the build wrote a compressed copy beside a file (NAME.br, NAME.gz)
// and the request's Accept-Encoding takes it, the copy is sent instead,
// brotli first, with Content-Encoding and Vary; its tag, length and ranges
// are its own.
import { createServer } from 'node:http';
import { constants, promises as fs, realpathSync, statSync, writeSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';

let root;
try {
  root = realpathSync(resolve(process.argv[2] || 'build/web'));
  if (!statSync(join(root, 'index.html')).isFile()) throw new Error();
} catch {
  console.error(`serve: no site in ${resolve(process.argv[2] || 'build/web')} (./run web builds it)`);
  process.exit(2);
}
const portText = process.env.PORT ?? '';
if (portText !== '' && !(/^[0-9]+$/.test(portText) && Number(portText) <= 65535)) {
  console.error(`serve: PORT must be a number from 0 to 65535, not '${portText}'`);
  process.exit(2);
}
const port = portText === '' ? 8000 : Number(portText);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

function answer(res, code, text, headers = {}) {
  res.writeHead(code, { ...headers, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

// The request target, "/path?query" or "http://authority/path?query", as
// its parts; null for any other form.
function requestTarget(url) {
  let authority = null;
  let rest = url;
  const absolute = /^http:\/\/([^/?#]*)(.*)$/i.exec(url);
  if (absolute) [, authority, rest] = absolute;
  if (rest === '' && authority !== null) rest = '/';
  if (!rest.startsWith('/')) return null;
  const q = rest.indexOf('?');
  return { authority, path: q < 0 ? rest : rest.slice(0, q), query: q < 0 ? '' : rest.slice(q) };
}

// The names this server goes by; filled in once it listens.
const ownHosts = new Set();

// Whether the request names this server. The absolute form's authority
// stands in for Host; an HTTP/1.0 request may have neither.
function forThisServer(req, authority) {
  const host = authority ?? req.headers.host;
  return host === undefined || ownHosts.has(host.toLowerCase());
}

const inside = (path) => path === root || path.startsWith(root.endsWith(sep) ? root : root + sep);
const hidden = (names) => names.some((name) => name.startsWith('.'));

// What a decoded path names: { handle, stat, name } for a regular file,
// 'directory' for a directory named without its slash, or null.
async function lookUp(path) {
  if (path.includes('\0')) return null;
  const names = path.split('/').filter((name) => name !== '');
  if (hidden(names)) return null;
  const wantsDirectory = path.endsWith('/');
  if (wantsDirectory) names.push('index.html');
  let real;
  try {
    real = await fs.realpath(join(root, ...names));
  } catch {
    return null;
  }
  if (!inside(real) || hidden(real.slice(root.length).split(sep))) return null;
  let handle;
  try {
    // Non-blocking, so that a FIFO cannot hold the open.
    handle = await fs.open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
  } catch {
    return null;
  }
  try {
    // What was opened, whatever was swapped in since the check.
    const opened = await fs.readlink(`/proc/self/fd/${handle.fd}`).catch(() => real);
    const stat = await handle.stat({ bigint: true });
    if (inside(opened) && stat.isFile()) return { handle, stat, name: names.at(-1) ?? '' };
    await handle.close();
    return inside(opened) && stat.isDirectory() && !wantsDirectory ? 'directory' : null;
  } catch {
    await handle.close().catch(() => {});
    return null;
  }
}

// An HTTP-date in any of its three forms, as seconds since the epoch; null
// when it is not one.
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const DAY = '(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun)';
const LONG_DAY = '(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)';
const TIME = '(\\d\\d):(\\d\\d):(\\d\\d)';
const DATE_FORMS = [
  [new RegExp(`^${DAY}, (\\d\\d) (\\w{3}) (\\d{4}) ${TIME} GMT$`), [1, 2, 3, 4, 5, 6]],
  [new RegExp(`^${LONG_DAY}, (\\d\\d)-(\\w{3})-(\\d\\d) ${TIME} GMT$`), [1, 2, 3, 4, 5, 6]],
  [new RegExp(`^${DAY} (\\w{3}) ([ \\d]\\d) ${TIME} (\\d{4})$`), [2, 1, 6, 3, 4, 5]],
];

function httpDate(text) {
  for (const [form, order] of DATE_FORMS) {
    const m = form.exec(text.trim());
    if (!m) continue;
    const [day, monthName, yearText, hour, minute, second] = order.map((i) => m[i]);
    const month = MONTHS.indexOf(monthName);
    let year = Number(yearText);
    if (yearText.length === 2) {
      // A two-digit year is the latest one not more than 50 years ahead.
      const now = new Date().getUTCFullYear();
      year += Math.floor(now / 100) * 100;
      if (year > now + 50) year -= 100;
    }
    const ms = Date.UTC(year, month, Number(day), Number(hour), Number(minute), Number(second));
    const back = new Date(ms);
    if (month < 0 || back.getUTCDate() !== Number(day) || back.getUTCHours() !== Number(hour) ||
        back.getUTCMinutes() !== Number(minute) || Number(second) > 59) return null;
    return ms / 1000;
  }
  return null;
}

// Whether an If-Match or If-None-Match list holds the tag: `*` holds any;
// the strong comparison takes no weak tag.
function listHolds(field, tag, strong) {
  if (field.trim() === '*') return true;
  for (const [, weak, opaque] of field.matchAll(/(W\/)?("[^"]*")/g)) {
    if (opaque === tag && !(strong && weak)) return true;
  }
  return false;
}

// The preconditions in the standard's order; the status they answer with,
// or null to go on.
function precondition(headers, tag, seconds) {
  if (headers['if-match'] !== undefined) {
    if (!listHolds(headers['if-match'], tag, true)) return 412;
  } else if (headers['if-unmodified-since'] !== undefined) {
    const since = httpDate(headers['if-unmodified-since']);
    if (since !== null && seconds > since) return 412;
  }
  if (headers['if-none-match'] !== undefined) {
    if (listHolds(headers['if-none-match'], tag, false)) return 304;
  } else if (headers['if-modified-since'] !== undefined) {
    const since = httpDate(headers['if-modified-since']);
    if (since !== null && seconds <= since) return 304;
  }
  return null;
}

// If-Range: the same strong tag, or the very Last-Modified date when that
// is at least a second old (a strong validator).
function ifRangeHolds(field, tag, seconds) {
  if (field.startsWith('"') || field.startsWith('W/')) return field === tag;
  return httpDate(field) === seconds && seconds < Date.now() / 1000 - 1;
}

// The one range of bytes a Range field asks for, { start, end } with the
// end included; 'unsatisfiable'; or null to send the whole file (another
// unit, several ranges or a field not understood).
function byteRange(field, size) {
  const m = /^bytes[ \t]*=[ \t]*(\d*)-(\d*)[ \t]*$/i.exec(field);
  if (!m || (m[1] === '' && m[2] === '')) return null;
  if (m[1] === '') {
    const suffix = Number(m[2]);
    if (suffix === 0 || size === 0) return 'unsatisfiable';
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(m[1]);
  const end = m[2] === '' ? Infinity : Number(m[2]);
  if (end < start) return null;
  if (start >= size) return 'unsatisfiable';
  return { start, end: Math.min(end, size - 1) };
}

// The precompressed copies the build writes beside a file (NAME.br,
// NAME.gz), best first where the browser takes both equally.
const ENCODINGS = [['br', '.br', ['br']], ['gzip', '.gz', ['gzip', 'x-gzip']]];

// The content codings an Accept-Encoding field takes, each with its weight;
// a weight that is not one (q=2, q=x) takes nothing.
function acceptedCodings(field) {
  const weights = new Map();
  for (const item of field.split(',')) {
    const [coding, ...params] = item.split(';').map((p) => p.trim().toLowerCase());
    if (coding === '') continue;
    let weight = 1;
    for (const param of params) {
      if (!param.startsWith('q=')) continue;
      weight = /^q=(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(param) ? Number(param.slice(2)) : 0;
    }
    weights.set(coding, weight);
  }
  return (names) => Math.max(...names.map((name) => weights.get(name) ?? weights.get('*') ?? 0));
}

// What to send for a file: its precompressed copy in the best coding the
// request takes, or the file itself. A copy older than its file is stale
// (the file was changed after the build) and never sent. `vary` whenever
// the file has a copy, since the answer then depends on Accept-Encoding.
async function chooseEncoding(req, path, found) {
  const base = path.endsWith('/') ? `${path}index.html` : path;
  const weigh = req.headers['accept-encoding'] === undefined ? () => 0 : acceptedCodings(req.headers['accept-encoding']);
  let best = null;
  let vary = false;
  for (const [coding, suffix, names] of ENCODINGS) {
    const copy = await lookUp(base + suffix);
    if (copy === null || copy === 'directory') continue;
    if (copy.stat.mtimeNs < found.stat.mtimeNs) {
      await copy.handle.close();
      continue;
    }
    vary = true;
    const weight = weigh(names);
    if (weight > 0 && (best === null || weight > best.weight)) {
      if (best) await best.copy.handle.close();
      best = { coding, weight, copy };
    } else {
      await copy.handle.close();
    }
  }
  if (best === null) return { ...found, coding: null, vary };
  await found.handle.close();
  return { handle: best.copy.handle, stat: best.copy.stat, name: found.name, coding: best.coding, vary };
}

// Exactly `length` bytes from `start`, as the headers promised: a file that
// grows meanwhile sends no more, and one that shrinks ends the connection
// instead of passing a short body off as whole.
function send(res, handle, start, length) {
  if (length === 0 || res.destroyed) {
    handle.close().catch(() => {});
    res.end();
    return;
  }
  const stream = handle.createReadStream({ start, end: start + length - 1 });
  let sent = 0;
  stream.on('data', (chunk) => { sent += chunk.length; });
  stream.on('end', () => (sent === length ? res.end() : res.destroy()));
  stream.on('error', () => res.destroy());
  res.on('close', () => stream.destroy());
  stream.pipe(res, { end: false });
}

async function respond(req, res) {
  const target = requestTarget(req.url);
  const hostFields = req.rawHeaders.filter((name, i) => i % 2 === 0 && name.toLowerCase() === 'host');
  const hostless = hostFields.length === 0 && req.httpVersion !== '1.0';
  if (target === null || hostFields.length > 1 || hostless) return answer(res, 400, 'bad request\n');
  if (!forThisServer(req, target.authority)) return answer(res, 421, 'misdirected request\n');
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    return answer(res, 405, 'method not allowed\n', { Allow: 'GET, HEAD' });
  }
  let path;
  try {
    path = decodeURIComponent(target.path);
  } catch {
    return answer(res, 400, 'bad request\n');
  }
  const found = await lookUp(path);
  if (found === null) return answer(res, 404, 'not found\n');
  if (found === 'directory') {
    // Built from the names alone, so that "//host" cannot become a
    // redirect to another site.
    const names = target.path.split('/').filter((name) => name !== '');
    return answer(res, 301, 'moved permanently\n', { Location: `/${names.join('/')}/${target.query}` });
  }

  let chosen;
  try {
    chosen = await chooseEncoding(req, path, found);
  } catch (e) {
    await found.handle.close().catch(() => {});
    throw e;
  }
  const { handle, stat, name, coding, vary } = chosen;
  let handedOver = false;
  try {
    // Of the bytes sent: a compressed copy has its own size, tag and ranges.
    const size = Number(stat.size);
    const seconds = Number(stat.mtimeNs / 1000000000n);
    const tag = `"${stat.ino.toString(16)}-${stat.size.toString(16)}-${stat.mtimeNs.toString(16)}${coding ? `-${coding}` : ''}"`;
    // no-cache: kept, but checked with the validators on every use, so a
    // new build is seen at once.
    const validators = {
      'Cache-Control': 'no-cache', ETag: tag, 'Last-Modified': new Date(seconds * 1000).toUTCString(),
      ...(vary && { Vary: 'Accept-Encoding' }),
    };
    const condition = precondition(req.headers, tag, seconds);
    if (condition === 304) {
      res.writeHead(304, validators);
      res.end();
      return;
    }
    if (condition === 412) return answer(res, 412, 'precondition failed\n');
    const { range, 'if-range': ifRange } = req.headers;
    const ranged = req.method === 'GET' && range !== undefined &&
      (ifRange === undefined || ifRangeHolds(ifRange, tag, seconds));
    const part = ranged ? byteRange(range, size) : null;
    if (part === 'unsatisfiable') {
      return answer(res, 416, 'range not satisfiable\n', { 'Content-Range': `bytes */${size}`, ...(vary && { Vary: 'Accept-Encoding' }) });
    }
    const start = part?.start ?? 0;
    const length = part ? part.end - part.start + 1 : size;
    res.writeHead(part ? 206 : 200, {
      ...validators,
      'Content-Type': types[extname(name).toLowerCase()] || 'application/octet-stream',
      ...(coding && { 'Content-Encoding': coding }),
      'Content-Length': length,
      'Accept-Ranges': 'bytes',
      'X-Content-Type-Options': 'nosniff',
      ...(part && { 'Content-Range': `bytes ${part.start}-${part.end}/${size}` }),
    });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    handedOver = true;
    send(res, handle, start, length);
  } finally {
    if (!handedOver) await handle.close().catch(() => {});
  }
}

const logging = process.env.SERVE_LOG === '1';
// The bytes a connection had carried when its last response was logged:
// the responses on a connection go one after another, even pipelined.
const loggedBytes = new WeakMap();

// Host is checked here, so that every refusal has the same plain body.
const server = createServer({ requireHostHeader: false }, (req, res) => {
  if (logging) {
    res.on('finish', () => {
      const total = req.socket.bytesWritten;
      const bytes = total - (loggedBytes.get(req.socket) ?? 0);
      loggedBytes.set(req.socket, total);
      // The path as sent, with anything but printable ASCII escaped, so a
      // line is always one line.
      const path = req.url.replace(/[^\x21-\x7e]/g, (c) => encodeURIComponent(c));
      writeSync(1, `${req.method} ${path} ${res.statusCode} ${bytes}\n`);
    });
  }
  respond(req, res).catch(() => {
    if (res.headersSent) res.destroy();
    else answer(res, 500, 'internal error\n');
  });
});

server.on('error', (e) => {
  console.error(`serve: ${e.message}`);
  process.exit(1);
});

server.listen(port, '127.0.0.1', () => {
  const bound = server.address().port;
  for (const name of ['127.0.0.1', 'localhost']) {
    ownHosts.add(`${name}:${bound}`);
    if (bound === 80) ownHosts.add(name);
  }
  // Written straight to the descriptor, so it is there at once even when
  // the output is a file or a pipe.
  writeSync(1, `http://127.0.0.1:${bound}/\n`);
});

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    server.close();
    server.closeAllConnections();
    process.exit(0);
  });
}
