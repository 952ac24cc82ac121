#!/usr/bin/env python3
"""Plants one wrong draw bound at a time in voyzen/ and reports whether the
trip's unit tests (voyzen_tests) and soak tests (soak_tests, trip part)
notice it.

Each bound is moved one up and one down in turn: every literal bound of an
rnd(...) call, the `+ 1` of rnd itself, the pickers' sizes (Picker<N>), and
the draw ranges written in tables (the int16 constants of the situations and
the alien approach rows). Some table moves change nothing a game can show
(a range start moved below 1, an end moved past the top of its draw, a start
moved into an earlier row that is matched first); those stay green by nature.

Works on a copy of the source tree with a build of its own, so the worktree
is never touched:

    tests/voyzen/plant_draw_bounds.py [--work DIR] [--only TEXT]

It prints one line per planted fault ("caught", "GREEN" or "no build") and
exits with status 1 if a bound of an rnd call or a picker stayed green.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))


def sync(src, dst):
    # Copies only what differs, so the build there stays incremental.
    for d, dirs, files in os.walk(src):
        dirs[:] = [x for x in dirs if x not in ('build', '.git')]
        for name in files:
            a = os.path.join(d, name)
            b = os.path.join(dst, os.path.relpath(a, src))
            data = open(a, 'rb').read()
            if os.path.exists(b) and open(b, 'rb').read() == data:
                continue
            os.makedirs(os.path.dirname(b), exist_ok=True)
            open(b, 'wb').write(data)


def bounds(src):
    """(kind, file, offset, literal) for every bound to plant."""
    out = []
    files = glob.glob(src + '/voyzen/**/*.cpp', recursive=True) + glob.glob(src + '/voyzen/**/*.h', recursive=True)
    for f in sorted(files):
        rel = os.path.relpath(f, src)
        text = open(f).read()
        for m in re.finditer(r'(?<![\w:])rnd\(([^()]*)\)', text):
            if 'int16_t' in m.group(1):
                continue  # the declaration
            for lit in re.finditer(r'\b\d+\b', m.group(1)):
                out.append(('rnd', rel, m.start(1) + lit.start(), lit.group()))
        for m in re.finditer(r'rand\(\) % high \+ (\d+)', text):
            out.append(('rnd', rel, m.start(1), m.group(1)))
        for m in re.finditer(r'Picker<(\d+)>', text):
            out.append(('picker', rel, m.start(1), m.group(1)))
        for m in re.finditer(r'constexpr std::int16_t ([^;]*);', text):
            for lit in re.finditer(r'\b\d+\b', m.group(1)):
                out.append(('table', rel, m.start(1) + lit.start(), lit.group()))
        for m in re.finditer(r"\{'([EFNR])', (\d+), (\d+),", text):
            out.append(('table', rel, m.start(2), m.group(2)))
            out.append(('table', rel, m.start(3), m.group(3)))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--work', default='/tmp/plant_draw_bounds', help='where the copy and its build live')
    ap.add_argument('--only', help='plant only the faults whose description contains this text')
    args = ap.parse_args()
    src, bld = args.work + '/src', args.work + '/build'
    os.makedirs(src, exist_ok=True)
    sync(ROOT, src)
    if not os.path.exists(bld + '/build.ninja'):
        subprocess.run(['cmake', '-S', src, '-B', bld, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
                        '-DGAMES_BENCH=OFF'], check=True, stdout=subprocess.DEVNULL)

    def build():
        r = subprocess.run(['ninja', '-j4', '-C', bld, 'voyzen_tests', 'soak_tests'], capture_output=True, text=True)
        return r.returncode == 0, r.stdout[-3000:]

    def failures():
        found = []
        for cmd in ([bld + '/bin/voyzen_tests', '--gtest_brief=1'],
                    [bld + '/bin/soak_tests', '--gtest_filter=*Trip*', '--gtest_brief=1']):
            program = os.path.basename(cmd[0])
            try:
                r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
            except subprocess.TimeoutExpired:
                found.append(f'{program}: timed out')
                continue
            if r.returncode != 0:
                names = sorted(set(re.findall(r'^\[  FAILED  \] ([\w/.]+)', r.stdout, re.M)))
                what = f'{len(names)} failed' if names else f'status {r.returncode}'
                found.append(f'{program}: {what} ' + ' '.join(names[:2]) + (' ...' if len(names) > 2 else ''))
        return found

    ok, log = build()
    if not ok:
        sys.exit('the copy does not build:\n' + log)
    if failures():
        sys.exit('the tests fail before any fault is planted')

    green_bounds = 0
    for kind, rel, off, lit in bounds(src):
        path = os.path.join(src, rel)
        orig = open(path).read()
        line = orig.count('\n', 0, off) + 1
        context = orig.splitlines()[line - 1].strip()
        for new in (int(lit) + 1, int(lit) - 1):
            tag = f'[{kind}] {rel}:{line} {lit}->{new}  {context[:70]}'
            if args.only and args.only not in tag:
                continue
            open(path, 'w').write(orig[:off] + str(new) + orig[off + len(lit):])
            try:
                ok, _ = build()
                found = failures() if ok else []
            finally:
                open(path, 'w').write(orig)
            verdict = 'no build' if not ok else 'caught' if found else 'GREEN'
            if verdict == 'GREEN' and kind != 'table':
                green_bounds += 1
            print(f'{verdict:8} {tag}', flush=True)
            for f in found:
                print(f'           {f}', flush=True)
    build()
    sys.exit(1 if green_bounds else 0)


if __name__ == '__main__':
    main()
