# SPDX-License-Identifier: MIT
"""Where the controls lie, and what a screenshot shows there.

Every region comes from the program's own form tables, laid out by its own
rule, as vorbix_form_rects prints it ("<form> <control> <w>x<h>+<x>+<y>"
from the top left of the client area), or from the screenshot itself;
nothing here writes a place down. ImageMagick decodes the pictures; the
counting is done here."""

import subprocess
from dataclasses import dataclass

from .core import HANG, Failure, tool

# Pixels left out at the right of a text box (its scroll bar) and of a
# drop-down list (its arrow), so that only their text is looked at.
SIDE_BUTTON = 20


@dataclass(frozen=True)
class Rect:
    w: int
    h: int
    x: int = 0
    y: int = 0

    @staticmethod
    def parse(text):
        size, _, place = text.partition("+")
        w, h = size.split("x")
        x, y = place.split("+") if place else (0, 0)
        return Rect(int(w), int(h), int(x), int(y))

    def __str__(self):
        return f"{self.w}x{self.h}+{self.x}+{self.y}"

    def moved(self, dx=0, dy=0, dw=0, dh=0):
        return Rect(self.w + dw, self.h + dh, self.x + dx, self.y + dy)

    def inset(self, n):
        """n pixels in from each side."""
        return self.moved(n, n, -2 * n, -2 * n)

    def down(self, dy):
        """dy pixels lower (below a menu bar)."""
        return self.moved(dy=dy)

    def left_of(self, column):
        """The part left of the column."""
        return self.moved(dw=column - self.x - self.w)

    def text_of(self):
        """The text inside a text box or a drop-down list: 4 pixels in from
        its border, without its scroll bar or arrow."""
        return self.inset(4).moved(dw=-SIDE_BUTTON)


class FormRects:
    """vorbix_form_rects' answer: form -> control -> Rect, and "client" for
    the client area."""

    def __init__(self, program):
        done = subprocess.run([program], capture_output=True, encoding="utf-8", check=True)
        self.table = {}
        for line in done.stdout.splitlines():
            form, control, rect = line.split()
            self.table[(form, control)] = Rect.parse(rect)

    def __call__(self, form, control):
        try:
            return self.table[(form, control)]
        except KeyError:
            raise Failure(f"no control {control} in the table of {form}") from None

    def client(self, form):
        return self(form, "client")


class Image:
    """A picture's pixels as RGBA rows."""

    def __init__(self, path):
        self.path = path
        done = subprocess.run(["convert", path, "-depth", "8", "pam:-"], capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=HANG)
        raw = done.stdout
        if done.returncode != 0 or not raw.startswith(b"P7\n"):
            raise Failure(f"cannot read {path}: {done.stderr.decode(errors='replace').strip()}")
        header, _, data = raw.partition(b"ENDHDR\n")
        fields = dict(line.split(b" ", 1) for line in header.splitlines()[1:] if b" " in line)
        self.w, self.h = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"])
        depth = int(fields[b"DEPTH"])
        self.rows = []
        for y in range(self.h):
            row = data[y * self.w * depth:(y + 1) * self.w * depth]
            self.rows.append(_rgba(row, depth))

    @property
    def size(self):
        return Rect(self.w, self.h)

    def pixels(self, region):
        """The region's pixels (4 bytes each), cut to the picture."""
        x0, y0 = max(region.x, 0), max(region.y, 0)
        x1, y1 = min(region.x + region.w, self.w), min(region.y + region.h, self.h)
        for y in range(y0, y1):
            row = self.rows[y]
            for x in range(x0, x1):
                yield row[4 * x:4 * x + 4]

    def colours(self, region):
        """How many colours the region has (1: blank)."""
        return len(set(self.pixels(region)))

    def count(self, region, rgb):
        """How many pixels of the region are exactly the colour "#RRGGBB"."""
        want = bytes.fromhex(rgb.lstrip("#"))
        return sum(1 for p in self.pixels(region) if p[:3] == want)

    def same(self, other, region):
        return list(self.pixels(region)) == list(other.pixels(region))


def _rgba(row, depth):
    if depth == 4:
        return row
    out = bytearray()
    for i in range(0, len(row), depth):
        px = row[i:i + depth]
        if depth == 3:
            out += px + b"\xff"
        elif depth == 1:
            out += px * 3 + b"\xff"
        else:                       # grey and alpha
            out += px[:1] * 3 + px[1:]
    return bytes(out)


def differing_pixels(a, b, diff_png=None):
    """How many pixels differ between the pictures at the paths a and b (as
    ImageMagick's "compare -metric AE" counts them); fails where their sizes
    differ. With diff_png, ImageMagick's picture of the difference is saved
    there for a reader of the artifacts."""
    ia, ib = Image(a), Image(b)
    if ia.size != ib.size:
        raise Failure(f"{a} is {ia.w}x{ia.h}, {b} is {ib.w}x{ib.h}")
    if diff_png:
        tool("compare", a, b, diff_png)
    return sum(1 for pa, pb in zip(ia.pixels(ia.size), ib.pixels(ib.size)) if pa != pb)


def glyph_boxes(image, region):
    """What a text in the region looks like as ink: (glyphs, boxes), the
    runs of columns with ink (pixels far from the region's commonest
    colour, its background) and how many of them are boxes, the rectangle,
    closed or open at one side (Wine's Tahoma), that a font draws for a
    character it lacks, or a row of them side by side. Its top and bottom
    rows are all ink, a side or both, and its inside is blank; of the texts
    looked at, none has a character of that shape (コ, ロ, 口).
    """
    pixels = list(image.pixels(region))
    if not pixels:
        return 0, 0
    x0 = max(region.x, 0)
    w = min(region.x + region.w, image.w) - x0
    h = len(pixels) // w
    counts = {}
    for p in pixels:
        counts[p[:3]] = counts.get(p[:3], 0) + 1
    background = max(counts, key=counts.get)
    ink = [[sum(abs(a - b) for a, b in zip(pixels[y * w + x][:3], background)) > 192 for x in range(w)]
           for y in range(h)]
    runs, start = [], None
    for x in range(w + 1):
        inked = x < w and any(ink[y][x] for y in range(h))
        if inked and start is None:
            start = x
        elif not inked and start is not None:
            runs.append((start, x))
            start = None

    def full(cells):
        return sum(cells) >= 0.8 * len(cells)
    boxes = 0
    for a, b in runs:
        rows = [y for y in range(h) if any(ink[y][a:b])]
        top, bottom = rows[0], rows[-1]
        if b - a < 3 or bottom - top < 4:
            continue
        columns = [[ink[y][x] for y in range(top, bottom + 1)] for x in range(a, b)]
        if not (full(ink[top][a:b]) and full(ink[bottom][a:b]) and (full(columns[0]) or full(columns[-1]))):
            continue
        # Inside: the columns that are not a box's side.
        inside = [c[1:-1] for c in columns if not full(c)]
        cells = [v for c in inside for v in c]
        if sum(cells) <= 0.15 * max(len(cells), 1):
            boxes += 1
    return len(runs), boxes
