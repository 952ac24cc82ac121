// The call graph of a wasm module, read from its binary: for each function
// its direct calls and the types of its indirect calls, the table's
// functions, and the globals each function reads. An indirect call can only
// reach a table entry of its own type (the machine checks it), so following
// every entry of that type over-approximates where it goes, soundly.
import fs from 'node:fs';

class Reader {
  constructor(bytes, at = 0, end = bytes.length) {
    this.b = bytes;
    this.at = at;
    this.end = end;
  }

  byte() {
    if (this.at >= this.end) throw new Error(`wasm: read past the end at ${this.at}`);
    return this.b[this.at++];
  }

  u32() {
    let result = 0;
    let shift = 0;
    for (;;) {
      const byte = this.byte();
      result += (byte & 0x7f) * 2 ** shift;
      shift += 7;
      if (!(byte & 0x80)) return result;
    }
  }

  // A signed LEB128 of any width, skipped.
  skipLeb() {
    while (this.byte() & 0x80);
  }

  skip(n) { this.at += n; }

  name() {
    const n = this.u32();
    const s = Buffer.from(this.b.subarray(this.at, this.at + n)).toString('utf8');
    this.at += n;
    return s;
  }
}

// A block type: empty (0x40), a value type, or a type index (s33).
function skipBlockType(r) {
  const first = r.b[r.at];
  if (first === 0x40 || (first >= 0x6f && first <= 0x7f)) r.skip(1);
  else r.skipLeb();
}

// Walks one function body: calls out, indirect calls' types, globals read.
function scanBody(r, out) {
  const locals = r.u32();
  for (let i = 0; i < locals; ++i) {
    r.u32();
    r.byte();
  }
  while (r.at < r.end) {
    const op = r.byte();
    if (op === 0x02 || op === 0x03 || op === 0x04) skipBlockType(r);
    else if (op === 0x0c || op === 0x0d) r.u32();
    else if (op === 0x0e) {
      const n = r.u32();
      for (let i = 0; i <= n; ++i) r.u32();
    } else if (op === 0x10) out.calls.add(r.u32());
    else if (op === 0x11) {
      out.indirect.add(r.u32());
      r.u32();
    } else if (op === 0x1c) {
      const n = r.u32();
      r.skip(n);
    } else if (op >= 0x20 && op <= 0x22) r.u32();
    else if (op === 0x23) out.reads.add(r.u32());
    else if (op === 0x24) out.writes.push(r.u32());
    else if (op === 0x25 || op === 0x26) r.u32();
    else if (op >= 0x28 && op <= 0x3e) {
      r.u32();
      r.u32();
    } else if (op === 0x3f || op === 0x40) r.byte();
    else if (op === 0x41 || op === 0x42) r.skipLeb();
    else if (op === 0x43) r.skip(4);
    else if (op === 0x44) r.skip(8);
    else if (op === 0xd0) r.byte();
    else if (op === 0xd2) r.u32();
    else if (op === 0xfc) {
      const sub = r.u32();
      if (sub === 8) {
        r.u32();
        r.byte();
      } else if (sub === 9 || sub === 13 || sub === 15 || sub === 16 || sub === 17) r.u32();
      else if (sub === 10 || sub === 12 || sub === 14) {
        r.u32();
        r.u32();
      } else if (sub === 11) r.byte();
    } else if (op > 0xc4 && op !== 0xd1) {
      throw new Error(`wasm: opcode 0x${op.toString(16)} not understood at ${r.at - 1}`);
    }
  }
}

// { types: [signature text], functions: [{ name, type, imported, calls,
// indirect, reads, writes }], table: [function index], exports: {name: index} }.
export function readModule(bytes) {
  const r = new Reader(bytes);
  if (r.b.readUInt32LE(0) !== 0x6d736100) throw new Error('not a wasm module');
  r.skip(8);
  const types = [];
  const functions = [];
  const table = [];
  const exports = {};
  let defined = 0;
  while (r.at < r.end) {
    const id = r.byte();
    const size = r.u32();
    const s = new Reader(r.b, r.at, r.at + size);
    r.skip(size);
    if (id === 1) {
      for (let n = s.u32(), i = 0; i < n; ++i) {
        s.byte();
        const params = [];
        for (let k = s.u32(); k > 0; --k) params.push(s.byte());
        const results = [];
        for (let k = s.u32(); k > 0; --k) results.push(s.byte());
        types.push(`${params.join(',')}=>${results.join(',')}`);
      }
    } else if (id === 2) {
      for (let n = s.u32(), i = 0; i < n; ++i) {
        const module = s.name();
        const field = s.name();
        const kind = s.byte();
        if (kind === 0) functions.push({ name: `${module}.${field}`, type: s.u32(), imported: true });
        else if (kind === 1) {
          s.byte();
          const flags = s.u32();
          s.u32();
          if (flags & 1) s.u32();
        } else if (kind === 2) {
          const flags = s.u32();
          s.u32();
          if (flags & 1) s.u32();
        } else if (kind === 3) s.skip(2);
      }
    } else if (id === 3) {
      for (let n = s.u32(), i = 0; i < n; ++i) functions.push({ name: null, type: s.u32(), imported: false });
    } else if (id === 7) {
      for (let n = s.u32(), i = 0; i < n; ++i) {
        const name = s.name();
        const kind = s.byte();
        const index = s.u32();
        if (kind === 0) exports[name] = index;
      }
    } else if (id === 9) {
      for (let n = s.u32(), i = 0; i < n; ++i) {
        const flags = s.u32();
        if (flags !== 0) throw new Error(`wasm: element segment kind ${flags} not understood`);
        // An offset expression: i32.const N, end.
        if (s.byte() !== 0x41) throw new Error('wasm: element offset not a constant');
        let offset = 0;
        let shift = 0;
        for (let byte; ; shift += 7) {
          byte = s.byte();
          offset |= (byte & 0x7f) << shift;
          if (!(byte & 0x80)) break;
        }
        s.byte();
        for (let k = s.u32(), j = 0; j < k; ++j) table[offset + j] = s.u32();
      }
    } else if (id === 10) {
      const imported = functions.filter((f) => f.imported).length;
      for (let n = s.u32(), i = 0; i < n; ++i) {
        const size = s.u32();
        const body = new Reader(s.b, s.at, s.at + size);
        s.skip(size);
        const f = functions[imported + defined++];
        Object.assign(f, { size, calls: new Set(), indirect: new Set(), reads: new Set(), writes: [] });
        scanBody(body, f);
      }
    }
  }
  return { types, functions, table, exports };
}

// Names from emscripten's symbol map (`index:name` lines, --emit-symbol-map).
export function applySymbolMap(module, text) {
  for (const line of text.split('\n')) {
    const m = /^(\d+):(.*)$/.exec(line);
    if (m && module.functions[Number(m[1])]) module.functions[Number(m[1])].name = m[2];
  }
  module.functions.forEach((f, i) => { f.name ??= `function ${i}`; });
  return module;
}

// The functions that may reach one of `sleepers` (function indices) through
// direct calls and indirect calls followed by type, as a set of indices.
export function mayReach(module, sleepers) {
  const byType = new Map();
  for (const index of module.table) {
    if (index === undefined) continue;
    const type = module.functions[index].type;
    if (!byType.has(type)) byType.set(type, new Set());
    byType.get(type).add(index);
  }
  const reach = new Set(sleepers);
  for (let grew = true; grew;) {
    grew = false;
    module.functions.forEach((f, i) => {
      if (f.imported || reach.has(i)) return;
      const direct = [...f.calls].some((c) => reach.has(c));
      const indirect = !direct && [...f.indirect].some((t) => [...(byType.get(t) ?? [])].some((c) => reach.has(c)));
      if (direct || indirect) {
        reach.add(i);
        grew = true;
      }
    });
  }
  return reach;
}

// What the page's Asyncify build says of itself: every function that may
// reach a sleeping import, and which of them were left uninstrumented (they
// never read Asyncify's state, so an unwind through them would run on as if
// the sleep had returned).
export function asyncifyCoverage(wasmPath, symbolsPath, sleeperNames) {
  const module = applySymbolMap(readModule(fs.readFileSync(wasmPath)), fs.readFileSync(symbolsPath, 'utf8'));
  const index = (name) => module.functions.findIndex((f) => f.name === name);
  const sleepers = sleeperNames.map((name) => {
    const i = index(name);
    if (i < 0 || !module.functions[i].imported) throw new Error(`${wasmPath}: no import ${name}`);
    return i;
  });
  // The state global: the first that asyncify_start_unwind sets.
  const start = module.functions[index('asyncify_start_unwind')];
  if (!start || start.writes.length === 0) throw new Error(`${wasmPath}: not built with Asyncify`);
  const state = start.writes[0];
  const own = new Set(['asyncify_start_unwind', 'asyncify_stop_unwind', 'asyncify_start_rewind', 'asyncify_stop_rewind',
    'asyncify_get_state']);
  const reach = mayReach(module, sleepers);
  const needed = [...reach].filter((i) => !module.functions[i].imported && !own.has(module.functions[i].name));
  const instrumented = module.functions.filter((f) => !f.imported && f.reads.has(state) && !own.has(f.name));
  return {
    needed: needed.map((i) => module.functions[i].name),
    missing: needed.filter((i) => !module.functions[i].reads.has(state)).map((i) => module.functions[i].name),
    instrumented: instrumented.map((f) => f.name),
  };
}
