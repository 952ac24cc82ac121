// Keys by the names Playwright presses them with, and the bytes a terminal
// sends for the same key. A key the games never see has `dropped` set.
const ESC = '\x1b';

const NAMED = {
  Enter: { bytes: '\r' },
  Backspace: { bytes: '\x7f' },
  Escape: { bytes: ESC },
  Tab: { bytes: '\t', dropped: true },
  ArrowUp: { bytes: `${ESC}[A`, dropped: true },
  ArrowDown: { bytes: `${ESC}[B`, dropped: true },
  ArrowRight: { bytes: `${ESC}[C`, dropped: true },
  ArrowLeft: { bytes: `${ESC}[D`, dropped: true },
  Home: { bytes: `${ESC}[H`, dropped: true },
  End: { bytes: `${ESC}[F`, dropped: true },
  PageUp: { bytes: `${ESC}[5~`, dropped: true },
  PageDown: { bytes: `${ESC}[6~`, dropped: true },
  Insert: { bytes: `${ESC}[2~`, dropped: true },
  Delete: { bytes: `${ESC}[3~`, dropped: true },
  F1: { bytes: `${ESC}OP`, dropped: true },
  F2: { bytes: `${ESC}OQ`, dropped: true },
  F9: { bytes: `${ESC}[20~`, dropped: true },
  F12: { bytes: `${ESC}[24~`, dropped: true },
};

// `name` is a single character, a name above, or modifiers and a key
// ("Control+a", "Alt+x", "Meta+m").
export function key(name) {
  if (NAMED[name]) return { name, ...NAMED[name], dropped: !!NAMED[name].dropped };
  const parts = name.split('+');
  if (parts.length > 1 && parts.at(-1) !== '') {
    const mods = parts.slice(0, -1);
    const last = parts.at(-1);
    let bytes = key(last).bytes;
    if (mods.includes('Control') && /^[a-z]$/i.test(last)) bytes = String.fromCharCode(last.toLowerCase().charCodeAt(0) - 96);
    if (mods.includes('Alt') || mods.includes('Meta')) bytes = ESC + bytes;
    return { name, bytes, dropped: true };
  }
  if ([...name].length === 1 && name.charCodeAt(0) >= 32 && name.charCodeAt(0) < 127) {
    return { name, bytes: name, dropped: false };
  }
  throw new Error(`no such key: ${JSON.stringify(name)}`);
}

export const hex = (s) => Buffer.from(s, 'latin1').toString('hex');
