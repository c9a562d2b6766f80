#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes data/Vorbix12-HLP.TXT, the rules file that ships, from its UTF-8
source rules_reader/tools/Vorbix12-HLP.utf8.txt: code page 932, CR LF line ends.

Run it after editing the source, from anywhere, and commit both files:
    python3 rules_reader/tools/make_rules_file.py
or: cmake --build <build-dir> --target vorbix_update_rules_file
With --check it writes nothing and fails when the committed file differs
from what it would write (the test rules_reader_rules_file_generated).
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE / "Vorbix12-HLP.utf8.txt"
TARGET = HERE.parent.parent / "data" / "Vorbix12-HLP.TXT"
CAPACITY = 10


def main():
    lines = SOURCE.read_text(encoding="utf-8").splitlines()
    headings = [line for line in lines if line.startswith("#")]
    if not headings or len(headings) > CAPACITY:
        sys.exit(f"{SOURCE.name}: {len(headings)} headings, want 1 to {CAPACITY}")
    try:
        data = "".join(line + "\r\n" for line in lines).encode("cp932")
    except UnicodeEncodeError as e:
        sys.exit(f"{SOURCE.name}: not in code page 932: {e}")
    if "--check" in sys.argv[1:]:
        if not TARGET.is_file() or TARGET.read_bytes() != data:
            sys.exit(f"{TARGET} is not what {SOURCE.name} gives: run {pathlib.Path(__file__).name}")
        print(f"{TARGET.name} matches {SOURCE.name}")
        return
    TARGET.write_bytes(data)
    print(f"wrote {TARGET}: {len(data)} bytes, {len(headings)} sections")


if __name__ == "__main__":
    main()
