// Serves the static site (build/web/ by default) on 127.0.0.1 only:
//   node web/serve.mjs [folder]     port 8000, or $PORT (0 picks a free one)
// Prints the address on a line of its own once it accepts connections.
import { createServer } from 'node:http';
import { createReadStream, promises as fs, statSync, writeSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] || 'build/web');
try {
  if (!statSync(join(root, 'index.html')).isFile()) throw new Error();
} catch {
  console.error(`serve: no site in ${root} (./run web builds it)`);
  process.exit(2);
}
const port = process.env.PORT === undefined || process.env.PORT === '' ? 8000 : Number(process.env.PORT);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve: PORT must be a number from 0 to 65535, not '${process.env.PORT}'`);
  process.exit(2);
}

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
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

function answer(res, code, text) {
  res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

const server = createServer(async (req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.setHeader('Allow', 'GET, HEAD');
    answer(res, 405, 'method not allowed\n');
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    answer(res, 400, 'bad request\n');
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  // Only files under the root: no "..", no NUL.
  const file = resolve(join(root, path));
  if (path.includes('\0') || (file !== root && !file.startsWith(root + sep))) {
    answer(res, 404, 'not found\n');
    return;
  }
  let stat;
  try {
    stat = await fs.stat(file);
  } catch {
    stat = null;
  }
  if (!stat || !stat.isFile()) {
    answer(res, 404, 'not found\n');
    return;
  }
  res.writeHead(200, {
    'Content-Type': types[extname(file).toLowerCase()] || 'application/octet-stream',
    'Content-Length': stat.size,
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
  });
  if (req.method === 'HEAD') {
    res.end();
    return;
  }
  createReadStream(file).on('error', () => res.destroy()).pipe(res);
});

server.on('error', (e) => {
  console.error(`serve: ${e.message}`);
  process.exit(1);
});

server.listen(port, '127.0.0.1', () => {
  // Written straight to the descriptor, so it is there at once even when
  // the output is a file or a pipe.
  writeSync(1, `http://127.0.0.1:${server.address().port}/\n`);
});

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    server.close();
    server.closeAllConnections();
    process.exit(0);
  });
}
