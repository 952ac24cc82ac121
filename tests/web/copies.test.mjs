// The compressed copies the build writes beside the site's files: one of
// each coding for every text and wasm file, each decoding to its file, the
// gzip ones with no name and no time in their header (so the same file
// always gives the same bytes), and none for what is compressed already.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { it } from 'node:test';
import zlib from 'node:zlib';
import { SITE } from './lib/paths.mjs';

const COPIED = /\.(html|js|css|wasm|txt|webmanifest)$/;
const names = fs.readdirSync(SITE).filter((name) => !/\.(br|gz)$/.test(name));

it('every text and wasm file of the site has a brotli and a gzip copy of exactly its bytes', () => {
  const copied = names.filter((name) => COPIED.test(name));
  for (const game of ['voyzen', 'cardelo']) {
    for (const name of [`${game}.html`, `${game}.js`, `${game}.wasm`]) assert.ok(copied.includes(name), name);
  }
  for (const name of [...copied, 'service-worker.js']) {
    const file = fs.readFileSync(path.join(SITE, name));
    const br = fs.readFileSync(path.join(SITE, `${name}.br`));
    const gz = fs.readFileSync(path.join(SITE, `${name}.gz`));
    assert.ok(zlib.brotliDecompressSync(br).equals(file), `${name}.br`);
    assert.ok(zlib.gunzipSync(gz).equals(file), `${name}.gz`);
    // The header: magic, deflate, no flags (so no name), mtime 0.
    assert.deepEqual([...gz.subarray(0, 8)], [0x1f, 0x8b, 8, 0, 0, 0, 0, 0], `${name}.gz header`);
    assert.ok(fs.statSync(path.join(SITE, `${name}.gz`)).mtimeMs >= fs.statSync(path.join(SITE, name)).mtimeMs,
      `${name}.gz is not older than its file`);
  }
});

it('what is compressed already (the font, the icons) has no copy', () => {
  for (const name of names.filter((n) => /\.(woff2|png)$/.test(n))) {
    for (const suffix of ['.br', '.gz']) assert.ok(!fs.existsSync(path.join(SITE, name + suffix)), name + suffix);
  }
});
