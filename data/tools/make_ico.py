#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes data/windows/vorbix.ico, the Windows program's icon, from the PNG
files data/icons/png/*.png (16 to 256 px): one PNG-compressed image per
size, smallest first, as Windows Vista and later read them.

Run it after changing the PNG files, from anywhere, and commit both:
    python3 data/tools/make_ico.py
With --check it writes nothing and fails when the committed file differs
from what it would write (the test windows_icon_generated).
"""
import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent
PNG_DIR = HERE.parent / "icons" / "png"
TARGET = HERE.parent / "windows" / "vorbix.ico"


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{name}: not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 16 <= width <= 256:
        sys.exit(f"{name}: {width}x{height}, want a square of 16 to 256 px")
    return width


def main():
    images = []
    for path in PNG_DIR.glob("*.png"):
        data = path.read_bytes()
        images.append((png_size(data, path.name), data))
    images.sort()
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
