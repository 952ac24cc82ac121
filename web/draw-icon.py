#!/usr/bin/env python3
"""Draws an icon of the site as the games look: lines of text in the
screen's grey on black, in the screen's font, inside the screen's frame,
with the text-mode cursor after the last line. Written as a PNG.

    draw-icon.py [--maskable] FONT.ttf OUT.png SIZE LINE [LINE...]

A maskable icon (--maskable) is cut to a circle or another shape by the
system that shows it: its black reaches every edge and the picture keeps
inside the middle circle of 80 % of its width, which every shape keeps.

The glyphs' outlines come from the font (fontTools); the filling and the
PNG are done here, so the same font and lines give the same bytes."""

import struct
import sys
import zlib

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

BACKGROUND = (0, 0, 0)
FRAME = (0x33, 0x33, 0x33)
TEXT = (0xAA, 0xAA, 0xAA)
ADVANCE = 0.602      # the font's advance, in em, as the page sets the screen
LINE_HEIGHT = 1.2    # in em, as the page sets the screen
CURVE_STEPS = 8      # straight pieces per curve
SUB_ROWS = 8         # samples per pixel row; across a row coverage is exact


class Outline(BasePen):
    """A glyph's contours as closed polygons of straight edges."""

    def __init__(self, glyphs):
        super().__init__(glyphs)
        self.contours = []
        self.current = None

    def _moveTo(self, p):
        self.current = [p]
        self.contours.append(self.current)

    def _lineTo(self, p):
        self.current.append(p)

    def _qCurveToOne(self, p1, p2):
        (x0, y0) = self.current[-1]
        for i in range(1, CURVE_STEPS + 1):
            t = i / CURVE_STEPS
            u = 1 - t
            self.current.append((u * u * x0 + 2 * u * t * p1[0] + t * t * p2[0],
                                 u * u * y0 + 2 * u * t * p1[1] + t * t * p2[1]))

    def _curveToOne(self, p1, p2, p3):
        (x0, y0) = self.current[-1]
        for i in range(1, CURVE_STEPS + 1):
            t = i / CURVE_STEPS
            u = 1 - t
            self.current.append((u ** 3 * x0 + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                                 u ** 3 * y0 + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))

    def _closePath(self):
        self.current = None

    _endPath = _closePath


def text_edges(font, lines, size):
    """The edges of every glyph of `lines`, centred, in pixels (y down), the
    text's em in pixels, and where the cursor goes."""
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    units = font['head'].unitsPerEm
    ascent = font['hhea'].ascent
    descent = -font['hhea'].descent
    # The cursor's cell counts as part of the last line.
    widest = max([len(line) for line in lines[:-1]] + [len(lines[-1]) + 1])
    em = min(0.66 * size / (widest * ADVANCE), 0.5 * size / (len(lines) * LINE_HEIGHT))
    scale = em / units
    left = (size - widest * ADVANCE * em) / 2
    top = (size - len(lines) * LINE_HEIGHT * em) / 2
    edges = []
    for row, line in enumerate(lines):
        # The glyph box centred in its 1.2 em row, as a browser lays it out.
        baseline = top + row * LINE_HEIGHT * em + (LINE_HEIGHT * em - (ascent + descent) * scale) / 2 + ascent * scale
        cells = len(line) + (1 if row == len(lines) - 1 else 0)
        x0 = left + (widest - cells) * ADVANCE * em / 2
        for col, ch in enumerate(line):
            pen = Outline(glyphs)
            glyphs[cmap[ord(ch)]].draw(pen)
            ox = x0 + col * ADVANCE * em
            for contour in pen.contours:
                pts = [(ox + x * scale, baseline - y * scale) for (x, y) in contour]
                edges.extend(zip(pts, pts[1:] + pts[:1]))
    last = lines[-1]
    cursor_col = (widest - len(last) - 1) / 2 + len(last)
    cursor = (left + cursor_col * ADVANCE * em, top + len(lines) * LINE_HEIGHT * em - 0.2 * em, ADVANCE * em, 0.12 * em)
    return edges, cursor


def rectangle(x, y, w, h):
    pts = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    return list(zip(pts, pts[1:] + pts[:1]))


def coverage(edges, size):
    """How much of each pixel the shapes cover (non-zero winding), 0 to 1."""
    cover = [[0.0] * size for _ in range(size)]
    spans = [(min(a[1], b[1]), max(a[1], b[1]), a, b) for (a, b) in edges if a[1] != b[1]]
    for py in range(size):
        row = cover[py]
        live = [s for s in spans if s[0] < py + 1 and s[1] > py]
        if not live:
            continue
        for sub in range(SUB_ROWS):
            y = py + (sub + 0.5) / SUB_ROWS
            crossings = []
            for (ymin, ymax, a, b) in live:
                if ymin <= y < ymax:
                    x = a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
                    crossings.append((x, 1 if b[1] > a[1] else -1))
            crossings.sort()
            winding = 0
            for i, (x, d) in enumerate(crossings):
                winding += d
                if winding != 0 and i + 1 < len(crossings):
                    fill(row, x, crossings[i + 1][0], size)
    return cover


def fill(row, xa, xb, size):
    """Adds one sample row's share of the span [xa, xb) to the pixels."""
    share = 1 / SUB_ROWS
    xa = max(0.0, xa)
    xb = min(float(size), xb)
    if xb <= xa:
        return
    first = int(xa)
    last = int(xb)
    if first == last:
        row[first] += (xb - xa) * share
        return
    row[first] += (first + 1 - xa) * share
    for px in range(first + 1, last):
        row[px] += share
    if last < size:
        row[last] += (xb - last) * share


def blend(pixels, cover, colour):
    for y, row in enumerate(cover):
        out = pixels[y]
        for x, c in enumerate(row):
            if c > 0:
                c = min(c, 1.0)
                out[x] = tuple(round(o * (1 - c) + k * c) for o, k in zip(out[x], colour))


def png(pixels):
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in pixels)
    h = len(pixels)
    w = len(pixels[0])

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


# The share of a maskable icon's width its picture may take: the square
# inside the middle circle of 80 %, a little less for rounding.
MASKABLE_SQUARE = 0.8 / 2 ** 0.5 - 0.01


def shifted(edges, by):
    return [((a[0] + by, a[1] + by), (b[0] + by, b[1] + by)) for (a, b) in edges]


def main():
    args = sys.argv[1:]
    maskable = args[:1] == ['--maskable']
    if maskable:
        args = args[1:]
    if len(args) < 4:
        sys.exit(__doc__)
    font_path, out, size, lines = args[0], args[1], int(args[2]), args[3:]
    font = TTFont(font_path)
    pixels = [[BACKGROUND] * size for _ in range(size)]
    # The picture is drawn in a square of `box` pixels, `at` from the
    # corner: the whole icon, or its safe middle when maskable.
    box = round(size * MASKABLE_SQUARE) if maskable else size
    at = (size - box) / 2
    # The frame: a border like the page's, inside the safe middle of the icon.
    inset = round(box * 0.08)
    border = max(1, round(box * 0.025))
    inner = box - 2 * inset
    frame = (rectangle(inset, inset, inner, inner)
             + [(b, a) for (a, b) in rectangle(inset + border, inset + border, inner - 2 * border, inner - 2 * border)])
    blend(pixels, coverage(shifted(frame, at), size), FRAME)
    edges, (cx, cy, cw, ch) = text_edges(font, lines, box)
    blend(pixels, coverage(shifted(edges + rectangle(cx, cy, cw, ch), at), size), TEXT)
    with open(out, 'wb') as f:
        f.write(png(pixels))


if __name__ == '__main__':
    main()
