// The static server against a folder of its own (links out of it, dot
// files, a FIFO, files that change while they are sent), spoken to over raw
// sockets, since a client library would hide what matters here: the exact
// bytes, pipelining, and the Host header.
import assert from 'node:assert/strict';
import { execFile, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import zlib from 'node:zlib';
import { startServer } from './lib/browser.mjs';
import { SERVER } from './lib/paths.mjs';
import { CASES_AT_ONCE } from './lib/pace.mjs';

const MTIME = new Date('2024-01-02T03:04:05Z');
const LAST_MODIFIED = 'Tue, 02 Jan 2024 03:04:05 GMT';
const INDEX = '<!doctype html><title>site</title>\n';
const DATA = Buffer.from(Array.from({ length: 1000 }, (_, i) => i % 251));
// Far larger than what the socket buffers hold, so that the server is
// still reading it when the test changes it.
const BIG = 24 << 20;

// site/ and, beside it, outside/, which links from site/ point into.
function makeFolders() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-test-'));
  const site = path.join(top, 'site');
  const files = {
    'index.html': INDEX,
    'data.bin': DATA,
    'empty.txt': '',
    'changing.txt': 'first build\n',
    'sub/index.html': 'sub\n',
    'bare/a.txt': 'a\n',
    '.env': 'SECRET=site\n',
    '.hidden/x.txt': 'hidden\n',
    '../outside/secret.txt': 'SECRET=outside\n',
  };
  for (const [name, content] of Object.entries(files)) {
    const file = path.join(site, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, content);
    fs.utimesSync(file, MTIME, MTIME);
  }
  fs.symlinkSync('/', path.join(site, 'rootdir'));
  fs.symlinkSync('../outside', path.join(site, 'outside'));
  fs.symlinkSync('../outside/secret.txt', path.join(site, 'outside.txt'));
  fs.symlinkSync('data.bin', path.join(site, 'alias.bin'));
  fs.symlinkSync('.env', path.join(site, 'dotlink.txt'));
  const fifo = spawnSync('mkfifo', [path.join(site, 'fifo')]);
  assert.equal(fifo.status, 0, `mkfifo: ${fifo.stderr}`);
  return { top, site };
}

// A request as bytes: HTTP/1.1 with this server's Host unless `headers`
// says otherwise (a null value leaves a header out).
function request(port, { method = 'GET', target = '/', version = '1.1', headers = {} }) {
  const all = { Host: `127.0.0.1:${port}`, ...headers };
  const lines = [`${method} ${target} HTTP/${version}`];
  for (const [name, value] of Object.entries(all)) {
    for (const v of [value].flat()) if (v !== null) lines.push(`${name}: ${v}`);
  }
  return `${lines.join('\r\n')}\r\n\r\n`;
}

// The responses in `bytes`, in order, for requests with these methods:
// { status, headers (lower-case names), body }; `rest` is what follows the
// last whole response.
function parseResponses(bytes, methods) {
  const responses = [];
  let at = 0;
  for (const method of methods) {
    const end = bytes.indexOf('\r\n\r\n', at);
    if (end < 0) break;
    const [statusLine, ...lines] = bytes.subarray(at, end).toString('latin1').split('\r\n');
    const m = /^HTTP\/1\.[01] (\d{3}) /.exec(statusLine);
    if (!m) break;
    const headers = {};
    for (const line of lines) {
      const colon = line.indexOf(':');
      headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
    }
    const status = Number(m[1]);
    const length = method === 'HEAD' || status === 304 ? 0 : Number(headers['content-length'] ?? 0);
    if (end + 4 + length > bytes.length) {
      responses.push({ status, headers, body: bytes.subarray(end + 4), short: true });
      at = bytes.length;
      break;
    }
    responses.push({ status, headers, body: bytes.subarray(end + 4, end + 4 + length) });
    at = end + 4 + length;
  }
  return { responses, rest: bytes.subarray(at) };
}

// Writes `text` on a new connection and reads until the server closes it.
// `midway(socket)`, if given, runs once the first bytes of the answer are
// in, with the socket paused.
function exchange(port, text, midway) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    let first = true;
    socket.on('data', async (chunk) => {
      chunks.push(chunk);
      if (first && midway) {
        first = false;
        socket.pause();
        try {
          await midway(socket);
        } catch (e) {
          reject(e);
        }
        socket.resume();
      }
    });
    socket.on('error', reject);
    socket.on('close', () => resolve(Buffer.concat(chunks)));
    socket.write(text);
  });
}

async function ask(port, req) {
  const bytes = await exchange(port, request(port, { ...req, headers: { Connection: 'close', ...req.headers } }));
  const { responses, rest } = parseResponses(bytes, [req.method ?? 'GET']);
  assert.equal(responses.length, 1, `one response to ${req.method ?? 'GET'} ${req.target}: ${bytes.toString('latin1')}`);
  assert.equal(rest.length, 0, 'nothing after the response');
  return responses[0];
}

// Checks a response against a case's `want`: the status, each header given
// (a RegExp to match, undefined for absent) and the body.
function expectResponse(got, want, what) {
  assert.equal(got.status, want.status, `${what}: status`);
  for (const [name, value] of Object.entries(want.headers ?? {})) {
    const have = got.headers[name.toLowerCase()];
    if (value === undefined) assert.equal(have, undefined, `${what}: no ${name}`);
    else if (value instanceof RegExp) assert.match(have ?? '', value, `${what}: ${name}`);
    else assert.equal(have, String(value), `${what}: ${name}`);
  }
  if (want.body !== undefined) assert.deepEqual(got.body, Buffer.from(want.body), `${what}: body`);
}

describe('the static server', { concurrency: CASES_AT_ONCE }, () => {
  let folders;
  let server;
  let port;
  // The validators of data.bin as the server first gave them.
  let tag;

  before(async () => {
    folders = makeFolders();
    server = await startServer({ args: [folders.site] });
    port = Number(new URL(server.url).port);
    tag = (await ask(port, { method: 'HEAD', target: '/data.bin' })).headers.etag;
  });
  after(async () => {
    await server?.close();
    if (folders) fs.rmSync(folders.top, { recursive: true, force: true });
  });

  const file = (type, body) => ({
    status: 200,
    headers: {
      'Content-Type': type, 'Content-Length': Buffer.byteLength(body), 'Cache-Control': 'no-cache',
      'Last-Modified': LAST_MODIFIED, ETag: /^"[0-9a-f]+-[0-9a-f]+-[0-9a-f]+"$/, 'Accept-Ranges': 'bytes',
    },
    body,
  });
  const notFound = { status: 404, body: 'not found\n' };

  // What a path serves: only regular files inside the folder, after links,
  // and nothing whose name starts with a dot.
  const paths = [
    ['/', file('text/html; charset=utf-8', INDEX)],
    ['/index.html', file('text/html; charset=utf-8', INDEX)],
    ['/data.bin', file('application/octet-stream', DATA)],
    ['/alias.bin', file('application/octet-stream', DATA)],
    ['/sub/', file('text/html; charset=utf-8', 'sub\n')],
    ['/bare/a.txt', file('text/plain; charset=utf-8', 'a\n')],
    ['/empty.txt', file('text/plain; charset=utf-8', '')],
    ['/rootdir/etc/passwd', notFound],
    ['/rootdir/', notFound],
    ['/outside/secret.txt', notFound],
    ['/outside.txt', notFound],
    ['/.env', notFound],
    ['/%2eenv', notFound],
    ['/sub/..%2f.env', notFound],
    ['/sub/%2e%2e/index.html', notFound],
    ['/.hidden/x.txt', notFound],
    ['/dotlink.txt', notFound],
    ['/fifo', notFound],
    ['/bare/', notFound],
    ['/index.html/', notFound],
    ['/missing', notFound],
    ['/a%00b', notFound],
    ['/%zz', { status: 400 }],
    ['/sub', { status: 301, headers: { Location: '/sub/' } }],
    ['/sub?seed=5&x', { status: 301, headers: { Location: '/sub/?seed=5&x' } }],
    ['//sub', { status: 301, headers: { Location: '/sub/' } }],
    ['/outside', notFound],
  ];
  for (const [target, want] of paths) {
    it(`GET ${target} answers ${want.status}`, async () => {
      expectResponse(await ask(port, { target }), want, target);
    });
  }

  it('HEAD has the headers of GET and no body; other methods get 405', async () => {
    const { body, ...headOnly } = file('application/octet-stream', DATA);
    expectResponse(await ask(port, { method: 'HEAD', target: '/data.bin' }), { ...headOnly, body: '' }, 'HEAD');
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
      expectResponse(await ask(port, { method, target: '/.env' }),
        { status: 405, headers: { Allow: 'GET, HEAD' }, body: 'method not allowed\n' }, method);
    }
  });

  // Whom it answers: requests that name 127.0.0.1 or localhost at its port.
  const hosts = [
    ['its address', () => ({}), 200],
    ['localhost at its port', () => ({ headers: { Host: `localhost:${port}` } }), 200],
    ['LocalHost (names ignore case)', () => ({ headers: { Host: `LocalHost:${port}` } }), 200],
    ['another site', () => ({ headers: { Host: 'evil.example' } }), 421],
    ['another site at its port', () => ({ headers: { Host: `evil.example:${port}` } }), 421],
    ['a name ending in its address', () => ({ headers: { Host: `localhost:${port}.evil.example` } }), 421],
    ['localhost without the port', () => ({ headers: { Host: 'localhost' } }), 421],
    ['another port', () => ({ headers: { Host: `127.0.0.1:${port + 1}` } }), 421],
    ['no Host in HTTP/1.0', () => ({ version: '1.0', headers: { Host: null, Connection: null } }), 200],
    ['no Host in HTTP/1.1', () => ({ headers: { Host: null } }), 400],
    ['two Hosts', () => ({ headers: { Host: [`127.0.0.1:${port}`, 'evil.example'] } }), 400],
    ['an absolute target without Host in HTTP/1.1',
      () => ({ target: `http://localhost:${port}/`, headers: { Host: null } }), 400],
    ['an absolute target at another site', () => ({ target: 'http://evil.example/' }), 421],
    ['an absolute target at its address',
      () => ({ target: `http://localhost:${port}/`, headers: { Host: 'evil.example' } }), 200],
    ['another site, asking for a dot file', () => ({ target: '/.env', headers: { Host: 'evil.example' } }), 421],
    ['headers some servers route by',
      () => ({ headers: { 'X-Forwarded-Host': 'evil.example', 'X-Original-URL': '/.env', 'X-Rewrite-URL': '/.env' } }), 200],
  ];
  for (const [name, make, status] of hosts) {
    it(`${name}: ${status}`, async () => {
      const got = await ask(port, make());
      expectResponse(got, status === 200 ? file('text/html; charset=utf-8', INDEX) : { status }, name);
    });
  }

  // Conditional requests on data.bin, in the standard's order of checks.
  const conditionals = [
    ['If-None-Match with its tag', () => ({ 'If-None-Match': tag }), 304],
    ['If-None-Match with its tag, weak', () => ({ 'If-None-Match': `W/${tag}` }), 304],
    ['If-None-Match with a list holding it', () => ({ 'If-None-Match': `"old", ${tag}` }), 304],
    ['If-None-Match *', () => ({ 'If-None-Match': '*' }), 304],
    ['If-None-Match with another tag', () => ({ 'If-None-Match': '"old"' }), 200],
    ['If-Modified-Since its date', () => ({ 'If-Modified-Since': LAST_MODIFIED }), 304],
    ['If-Modified-Since a later date', () => ({ 'If-Modified-Since': 'Wed, 03 Jan 2024 00:00:00 GMT' }), 304],
    ['If-Modified-Since a second before', () => ({ 'If-Modified-Since': 'Tue, 02 Jan 2024 03:04:04 GMT' }), 200],
    ['If-Modified-Since in the old long form', () => ({ 'If-Modified-Since': 'Tuesday, 02-Jan-24 03:04:05 GMT' }), 304],
    ['If-Modified-Since in the asctime form', () => ({ 'If-Modified-Since': 'Tue Jan  2 03:04:05 2024' }), 304],
    ['If-Modified-Since that is no date', () => ({ 'If-Modified-Since': '2030' }), 200],
    ['If-Modified-Since on a day that does not exist', () => ({ 'If-Modified-Since': 'Sat, 31 Feb 2030 00:00:00 GMT' }), 200],
    ['If-None-Match decides over If-Modified-Since',
      () => ({ 'If-None-Match': '"old"', 'If-Modified-Since': LAST_MODIFIED }), 200],
    ['If-Match with its tag', () => ({ 'If-Match': tag }), 200],
    ['If-Match *', () => ({ 'If-Match': '*' }), 200],
    ['If-Match with another tag', () => ({ 'If-Match': '"old"' }), 412],
    ['If-Match takes no weak tag', () => ({ 'If-Match': `W/${tag}` }), 412],
    ['If-Unmodified-Since its date', () => ({ 'If-Unmodified-Since': LAST_MODIFIED }), 200],
    ['If-Unmodified-Since a second before', () => ({ 'If-Unmodified-Since': 'Tue, 02 Jan 2024 03:04:04 GMT' }), 412],
    ['If-None-Match with its tag over a Range', () => ({ 'If-None-Match': tag, Range: 'bytes=0-9' }), 304],
  ];
  for (const method of ['GET', 'HEAD']) {
    for (const [name, headers, status] of conditionals) {
      it(`${method}, ${name}: ${status}`, async () => {
        const got = await ask(port, { method, target: '/data.bin', headers: headers() });
        if (status === 304) {
          expectResponse(got, { status, headers: { ETag: tag, 'Last-Modified': LAST_MODIFIED, 'Cache-Control': 'no-cache' }, body: '' }, name);
        } else if (status === 200) {
          expectResponse(got, { status, headers: { ETag: tag, 'Content-Length': DATA.length }, body: method === 'GET' ? DATA : '' }, name);
        } else {
          expectResponse(got, { status }, name);
        }
      });
    }
  }

  it('a new build is picked up at once: the old tag gets the new file', async () => {
    const old = await ask(port, { target: '/changing.txt' });
    fs.writeFileSync(path.join(folders.site, 'changing.txt'), 'second build\n');
    const got = await ask(port, { target: '/changing.txt', headers: { 'If-None-Match': old.headers.etag } });
    expectResponse(got, { status: 200, headers: { 'Cache-Control': 'no-cache' }, body: 'second build\n' }, 'after the build');
    assert.notEqual(got.headers.etag, old.headers.etag);
  });

  // Ranges of data.bin (1,000 bytes): one range is sent as 206, one that
  // starts past the end is refused with 416, and anything else gets the
  // whole file.
  const whole = { status: 200, start: 0, end: 999 };
  const part = (start, end) => ({ status: 206, start, end });
  const refused = { status: 416 };
  const ranges = [
    ['bytes=0-9', part(0, 9)],
    ['bytes=990-', part(990, 999)],
    ['bytes=-10', part(990, 999)],
    ['bytes=-2000', part(0, 999)],
    ['bytes=995-5000', part(995, 999)],
    ['bytes=999-999', part(999, 999)],
    ['BYTES=0-0', part(0, 0)],
    ['bytes=1000-', refused],
    ['bytes=99999999999999999999-', refused],
    ['bytes=-0', refused],
    ['bytes=5-1', whole],
    ['bytes=0-1,5-6', whole],
    ['bytes=abc', whole],
    ['bytes=', whole],
    ['bytes=-', whole],
    ['items=0-1', whole],
    ['bytes=0-9', part(0, 9), 'If-Range with its tag', () => tag],
    ['bytes=0-9', whole, 'If-Range with another tag', () => '"old"'],
    ['bytes=0-9', whole, 'If-Range with its tag, weak', () => `W/${tag}`],
    ['bytes=0-9', part(0, 9), 'If-Range with its date', () => LAST_MODIFIED],
    ['bytes=0-9', whole, 'If-Range with another date', () => 'Tue, 02 Jan 2024 03:04:04 GMT'],
  ];
  for (const [range, want, label, ifRange] of ranges) {
    it(`Range ${range}${label ? `, ${label}` : ''}: ${want.status}`, async () => {
      const headers = { Range: range, ...(ifRange && { 'If-Range': ifRange() }) };
      const got = await ask(port, { target: '/data.bin', headers });
      if (want.status === 416) {
        expectResponse(got, { status: 416, headers: { 'Content-Range': 'bytes */1000' } }, range);
        return;
      }
      const body = DATA.subarray(want.start, want.end + 1);
      expectResponse(got, {
        status: want.status,
        headers: {
          'Content-Length': body.length, ETag: tag, 'Accept-Ranges': 'bytes',
          'Content-Range': want.status === 206 ? `bytes ${want.start}-${want.end}/1000` : undefined,
        },
        body,
      }, range);
    });
  }

  it('a Range is ignored by HEAD and refused on an empty file', async () => {
    expectResponse(await ask(port, { method: 'HEAD', target: '/data.bin', headers: { Range: 'bytes=0-9' } }),
      { status: 200, headers: { 'Content-Length': 1000, 'Content-Range': undefined }, body: '' }, 'HEAD');
    expectResponse(await ask(port, { target: '/empty.txt', headers: { Range: 'bytes=0-' } }),
      { status: 416, headers: { 'Content-Range': 'bytes */0' } }, 'empty');
  });

  it('pipelined requests are answered in order, each body exactly its length', async () => {
    const methods = ['GET', 'HEAD', 'GET', 'GET', 'GET'];
    const text = [
      request(port, { target: '/data.bin' }),
      request(port, { method: 'HEAD', target: '/index.html' }),
      request(port, { target: '/.env' }),
      request(port, { target: '/data.bin', headers: { Range: 'bytes=-3' } }),
      request(port, { target: '/', headers: { Connection: 'close' } }),
    ].join('');
    const { responses, rest } = parseResponses(await exchange(port, text), methods);
    assert.deepEqual(responses.map((r) => r.status), [200, 200, 404, 206, 200]);
    assert.deepEqual(responses[0].body, DATA);
    assert.equal(responses[1].body.length, 0);
    assert.deepEqual(responses[3].body, DATA.subarray(997));
    assert.equal(responses[4].body.toString(), INDEX);
    assert.equal(rest.length, 0);
  });

  // A file that changes under the server between its headers and its end.
  const changes = [
    ['grows', (file) => fs.appendFileSync(file, Buffer.alloc(1 << 20, 0xee))],
    ['shrinks', (file) => fs.truncateSync(file, 1 << 20)],
  ];
  for (const [name, change] of changes) {
    it(`a file that ${name} while it is sent`, { timeout: 60000 }, async () => {
      const big = Buffer.alloc(BIG);
      for (let i = 0; i < BIG; i += 4096) big.writeUInt32BE(i, i);
      const file = path.join(folders.site, `${name}.bin`);
      fs.writeFileSync(file, big);
      const text = request(port, { target: `/${name}.bin` }) + request(port, { target: '/', headers: { Connection: 'close' } });
      const bytes = await exchange(port, text, () => change(file));
      const { responses, rest } = parseResponses(bytes, ['GET', 'GET']);
      assert.equal(responses[0].status, 200);
      assert.equal(responses[0].headers['content-length'], String(BIG), 'the length the server opened');
      if (name === 'grows') {
        // Exactly the length it announced, and the next answer right behind.
        assert.equal(responses.length, 2, 'both answers');
        assert.ok(responses[0].body.equals(big), 'the body is the file as opened');
        assert.equal(responses[1].status, 200);
        assert.equal(responses[1].body.toString(), INDEX);
        assert.equal(rest.length, 0);
      } else {
        // The connection ends mid-body: a short body, of the file's own
        // bytes, and no further answer passed off as part of it.
        assert.equal(responses.length, 1, 'no second answer');
        assert.equal(responses[0].short, true, 'the body is cut short');
        assert.ok(responses[0].body.equals(big.subarray(0, responses[0].body.length)), 'the file\'s own bytes');
      }
    });
  }

  // $PORT: a decimal number from 0 to 65535, digits only.
  const refusedPorts = ['0x4730', ' 18233 ', '18234.0', '1e3', '+80', '-1', '65536', 'abc', '８０'];
  it('PORT is refused unless it is digits from 0 to 65535', async () => {
    await Promise.all(refusedPorts.map(async (value) => {
      const run = await new Promise((resolve) => {
        execFile(process.execPath, [SERVER, folders.site], { env: { ...process.env, PORT: value }, timeout: 10000 },
          (error, stdout, stderr) => resolve({ status: error ? error.code : 0, stdout, stderr }));
      });
      assert.equal(run.status, 2, `PORT='${value}' is refused (${run.stdout})`);
      assert.equal(run.stderr, `serve: PORT must be a number from 0 to 65535, not '${value}'\n`);
    }));
  });
  it('with SERVE_LOG=1 each response is a line: method, path, status and the bytes sent', async () => {
    const logged = await startServer({ args: [folders.site], log: true });
    try {
      const other = Number(new URL(logged.url).port);
      const text = request(other, { target: '/data.bin' }) + request(other, { method: 'HEAD', target: '/index.html' })
        + request(other, { target: '/data.bin', headers: { 'If-None-Match': tag } })
        + request(other, { target: '/missing%0a?x=1', headers: { Connection: 'close' } });
      const bytes = await exchange(other, text);
      const { responses } = parseResponses(bytes, ['GET', 'HEAD', 'GET', 'GET']);
      assert.deepEqual(responses.map((r) => r.status), [200, 200, 304, 404]);
      for (let i = 0; i < 50 && logged.responses.length < 4; ++i) await new Promise((r) => setTimeout(r, 20));
      assert.deepEqual(logged.responses.map(({ method, path, status }) => [method, path, status]), [
        ['GET', '/data.bin', 200], ['HEAD', '/index.html', 200], ['GET', '/data.bin', 304], ['GET', '/missing%0a?x=1', 404],
      ]);
      // Every byte the connection carried, each counted once.
      assert.equal(logged.responses.reduce((n, r) => n + r.bytes, 0), bytes.length);
      assert.ok(logged.responses[0].bytes > DATA.length, 'the first counts the file and its headers');
    } finally {
      await logged.close();
    }
  });

  it('PORT of digits with leading zeros is taken', async () => {
    const other = await startServer({ args: [folders.site], port: '0000' });
    await other.close();
  });
});

// The copies the build writes beside a file (NAME.br, NAME.gz), sent to a
// request whose Accept-Encoding takes them, with their own length, tag and
// ranges.
describe('precompressed copies', { concurrency: CASES_AT_ONCE }, () => {
  const SCRIPT = Buffer.from(`${'export const x = "a line of the page";\n'.repeat(200)}`);
  const BR = zlib.brotliCompressSync(SCRIPT);
  const GZ = zlib.gzipSync(SCRIPT, { level: 9 });
  const LATER = new Date(MTIME.getTime() + 60000);
  let top;
  let server;
  let port;

  before(async () => {
    top = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-encoded-'));
    const site = path.join(top, 'site');
    const put = (name, bytes, time = MTIME) => {
      fs.mkdirSync(path.dirname(path.join(site, name)), { recursive: true });
      fs.writeFileSync(path.join(site, name), bytes);
      fs.utimesSync(path.join(site, name), time, time);
    };
    put('index.html', INDEX);
    put('page.js', SCRIPT);
    put('page.js.br', BR);
    put('page.js.gz', GZ);
    put('sub/index.html', SCRIPT);
    put('sub/index.html.gz', GZ);
    put('only-gz.css', SCRIPT);
    put('only-gz.css.gz', GZ);
    put('plain.txt', SCRIPT);
    // Changed after its copy was made: the copy is stale.
    put('stale.js', SCRIPT, LATER);
    put('stale.js.gz', zlib.gzipSync('an older build'));
    put('.hidden.js', SCRIPT);
    put('.hidden.js.gz', GZ);
    put('../outside.gz', GZ);
    put('linked.js', SCRIPT);
    fs.symlinkSync('../outside.gz', path.join(site, 'linked.js.gz'));
    put('folder.js', SCRIPT);
    fs.mkdirSync(path.join(site, 'folder.js.gz'));
    server = await startServer({ args: [site] });
    port = Number(new URL(server.url).port);
  });
  after(async () => {
    await server?.close();
    if (top) fs.rmSync(top, { recursive: true, force: true });
  });

  const decoded = (got) => (got.headers['content-encoding'] === 'br' ? zlib.brotliDecompressSync(got.body)
    : got.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(got.body) : got.body);
  const sizes = { br: BR.length, gzip: GZ.length, identity: SCRIPT.length };

  // Accept-Encoding against page.js, which has both copies: the coding sent.
  const accepts = [
    [undefined, 'identity'],
    ['gzip, deflate, br', 'br'],
    ['gzip, deflate', 'gzip'],
    ['x-gzip', 'gzip'],
    ['BR', 'br'],
    ['br;q=0, gzip', 'gzip'],
    ['br;q=0.5, gzip;q=0.8', 'gzip'],
    ['gzip;q=0.5, br;q=0.5', 'br'],
    ['gzip;q=1.000, br;q=0.999', 'gzip'],
    ['*', 'br'],
    ['*;q=0, gzip', 'gzip'],
    ['br;q=2', 'identity'],
    ['br;q=x, gzip', 'gzip'],
    ['identity', 'identity'],
    ['deflate', 'identity'],
    ['', 'identity'],
    [' , ;q=1, gzip ; q=0.1 ', 'gzip'],
  ];
  for (const [accept, coding] of accepts) {
    it(`Accept-Encoding ${accept === undefined ? 'absent' : `'${accept}'`}: ${coding}`, async () => {
      const got = await ask(port, { target: '/page.js', headers: { 'Accept-Encoding': accept ?? null } });
      expectResponse(got, {
        status: 200,
        headers: {
          'Content-Type': 'text/javascript; charset=utf-8', 'Content-Encoding': coding === 'identity' ? undefined : coding,
          'Content-Length': sizes[coding], Vary: 'Accept-Encoding', 'Accept-Ranges': 'bytes',
        },
      }, String(accept));
      assert.deepEqual(decoded(got), SCRIPT);
    });
  }

  // Which copy a file gets when the request takes both.
  const files = [
    ['/sub/', 'gzip', 'a folder\'s index and its copy'],
    ['/only-gz.css', 'gzip', 'only a gzip copy'],
    ['/plain.txt', 'identity', 'no copy, so no Vary', { Vary: undefined }],
    ['/stale.js', 'identity', 'a copy older than its file', { Vary: undefined }],
    ['/linked.js', 'identity', 'a copy linked from outside the folder', { Vary: undefined }],
    ['/folder.js', 'identity', 'a folder named like a copy', { Vary: undefined }],
    ['/page.js.gz', 'identity', 'a copy asked for by its own name', { 'Content-Type': 'application/octet-stream', Vary: undefined }],
  ];
  for (const [target, coding, what, headers = {}] of files) {
    it(`${target} (${what}): ${coding}`, async () => {
      const got = await ask(port, { target, headers: { 'Accept-Encoding': 'br, gzip' } });
      expectResponse(got, {
        status: 200, headers: { 'Content-Encoding': coding === 'identity' ? undefined : coding, ...headers },
      }, target);
      assert.deepEqual(target === '/page.js.gz' ? got.body : decoded(got), target === '/page.js.gz' ? GZ : SCRIPT);
    });
  }

  it('a dot file\'s copy is as hidden as the file', async () => {
    for (const target of ['/.hidden.js', '/.hidden.js.gz']) {
      expectResponse(await ask(port, { target, headers: { 'Accept-Encoding': 'gzip' } }), { status: 404 }, target);
    }
  });

  it('each coding has its own tag: 304 for its own, the body for another\'s', async () => {
    const tags = {};
    for (const coding of ['br', 'gzip', 'identity']) {
      tags[coding] = (await ask(port, { method: 'HEAD', target: '/page.js', headers: { 'Accept-Encoding': coding } })).headers.etag;
    }
    assert.equal(new Set(Object.values(tags)).size, 3, JSON.stringify(tags));
    for (const coding of ['br', 'gzip', 'identity']) {
      for (const other of ['br', 'gzip', 'identity']) {
        const got = await ask(port, { target: '/page.js', headers: { 'Accept-Encoding': coding, 'If-None-Match': tags[other] } });
        if (coding === other) {
          expectResponse(got, { status: 304, headers: { ETag: tags[coding], Vary: 'Accept-Encoding' }, body: '' }, coding);
        } else {
          expectResponse(got, { status: 200, headers: { ETag: tags[coding], 'Content-Length': sizes[coding] } }, `${coding} over ${other}`);
        }
      }
    }
  });

  // A range counts in the bytes sent: those of the copy.
  for (const coding of ['br', 'gzip']) {
    const copy = coding === 'br' ? BR : GZ;
    const ranges = [
      ['bytes=0-9', 0, 9],
      ['bytes=-5', copy.length - 5, copy.length - 1],
      [`bytes=${copy.length - 3}-`, copy.length - 3, copy.length - 1],
    ];
    for (const [range, start, end] of ranges) {
      it(`${coding}: Range ${range} is of the compressed bytes`, async () => {
        const got = await ask(port, { target: '/page.js', headers: { 'Accept-Encoding': coding, Range: range } });
        expectResponse(got, {
          status: 206,
          headers: { 'Content-Encoding': coding, 'Content-Range': `bytes ${start}-${end}/${copy.length}`, 'Content-Length': end - start + 1 },
          body: copy.subarray(start, end + 1),
        }, range);
      });
    }
    it(`${coding}: a range past the copy's end is refused with its size; If-Range with its tag holds`, async () => {
      const past = await ask(port, { target: '/page.js', headers: { 'Accept-Encoding': coding, Range: `bytes=${copy.length}-` } });
      expectResponse(past, { status: 416, headers: { 'Content-Range': `bytes */${copy.length}`, Vary: 'Accept-Encoding' } }, 'past the end');
      const tag = (await ask(port, { method: 'HEAD', target: '/page.js', headers: { 'Accept-Encoding': coding } })).headers.etag;
      const held = await ask(port, { target: '/page.js', headers: { 'Accept-Encoding': coding, Range: 'bytes=0-1', 'If-Range': tag } });
      expectResponse(held, { status: 206, body: copy.subarray(0, 2) }, 'If-Range');
    });
  }

  it('HEAD has the copy\'s headers and no body', async () => {
    expectResponse(await ask(port, { method: 'HEAD', target: '/page.js', headers: { 'Accept-Encoding': 'gzip' } }),
      { status: 200, headers: { 'Content-Encoding': 'gzip', 'Content-Length': GZ.length, Vary: 'Accept-Encoding' }, body: '' }, 'HEAD');
  });
});
