// Where the browser tests find what they drive. Each can be moved with an
// environment variable; the defaults are the presets' build folders.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
// The static site and the server that serves it.
export const SITE = process.env.WEB_SITE_DIR ?? path.join(ROOT, 'build/web');
export const SERVER = process.env.WEB_SERVER ?? path.join(ROOT, 'web/serve.mjs');
// The terminal games and the native tools.
export const NATIVE = process.env.WEB_NATIVE_BUILD ?? path.join(ROOT, 'build/default');
// The web preset's build folder, where the WebAssembly tools are.
export const WASM = process.env.WEB_WASM_BUILD ?? path.join(ROOT, 'build/wasm');

export const gameBinary = (game) => path.join(NATIVE, 'bin', game);
export const ptyScreens = path.join(NATIVE, 'tests/web/pty_screens');
export const nativeSynth = path.join(NATIVE, 'tests/web/synth_render');
export const wasmSynth = path.join(WASM, 'tests/web/synth_render.js');
export const asyncifyProbe = path.join(WASM, 'tests/web/asyncify_probe.js');
