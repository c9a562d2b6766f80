#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes data/windows/vorbix.ico, the Windows program's icon, from the PNG
files data/icons/png/*.png (16 to 256 px), smallest first, with every size
that Windows asks for at 100 % to 250 % (WINDOWS_SIZES): the 256 px image
PNG-compressed, as Windows Vista and later read it, the others as 32-bit
bitmaps with alpha, which every reader of icons takes.

Run it after changing the PNG files, from anywhere, and commit both:
    python3 data/tools/make_ico.py
With --check it writes nothing and fails when the committed file differs
from what it would write (the test install_windows_icon_generated).
"""
import pathlib
import struct
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent
PNG_DIR = HERE.parent / "icons" / "png"
TARGET = HERE.parent / "windows" / "vorbix.ico"


# The sizes Windows draws the program's icon at: the small icon (title bar,
# task bar) at 100 %, 125 %, 150 % and 200 %, the large one (Alt+Tab,
# Explorer) at 100 % and 125 %, and Explorer's large views.
WINDOWS_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{name}: not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 16 <= width <= 256:
        sys.exit(f"{name}: {width}x{height}, want a square of 16 to 256 px")
    return width


def png_pixels(data, name):
    """The rows of an 8-bit RGBA PNG, top first, each as bytes R G B A."""
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit(f"{name}: want 8-bit RGBA without interlacing")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return rows


def bitmap(size, rows):
    """An icon image as a bitmap: header, BGRA rows bottom first, and the
    AND mask (all clear: the alpha decides)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(b for i in range(0, len(r), 4) for b in (r[i + 2], r[i + 1], r[i], r[i + 3]))
                      for r in reversed(rows))
    mask = bytes(((size + 31) // 32 * 4) * size)
    return header + pixels + mask


def main():
    images = []
    for path in PNG_DIR.glob("*.png"):
        data = path.read_bytes()
        size = png_size(data, path.name)
        images.append((size, data if size == 256 else bitmap(size, png_pixels(data, path.name))))
    images.sort()
    lacking = [s for s in WINDOWS_SIZES if s not in {size for size, _ in images}]
    if lacking:
        sys.exit(f"{PNG_DIR}: no image of {', '.join(f'{s} px' for s in lacking)}, which Windows draws")
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = 0 if size == 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    ico = header + entries + blobs
    if "--check" in sys.argv[1:]:
        if not TARGET.is_file() or TARGET.read_bytes() != ico:
            sys.exit(f"{TARGET} is not what {PNG_DIR} gives: run {pathlib.Path(__file__).name}")
        print(f"{TARGET.name} matches the PNG files")
        return
    TARGET.write_bytes(ico)
    print(f"wrote {TARGET}: {len(ico)} bytes, sizes {', '.join(str(s) for s, _ in images)}")


if __name__ == "__main__":
    main()
