#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes forms/qt/RulesGlyphs.inc: the characters of the shipped rules
file data/Vorbix12-HLP.TXT (code page 932), each once, that the idle-time
warm-up draws in the rules window's fonts: those of the section texts for
the text box and those of the headings for the list.

Run it after changing the rules file, from anywhere, and commit both files:
    python3 forms/qt/tools/gen_rules_glyphs.py
or: cmake --build <build-dir> --target vorbix_update_rules_glyphs
With --check it writes nothing and fails when the committed file differs
from what it would write (the test forms_rules_glyphs_generated).
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent.parent.parent / "data" / "Vorbix12-HLP.TXT"
TARGET = HERE.parent / "RulesGlyphs.inc"


def distinct(lines):
    chars = sorted({c for line in lines for c in line if ord(c) > 0x20})
    return "".join(chars)


def literal(text):
    # A UTF-8 string literal; a backslash or a quote escaped.
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    lines = SOURCE.read_bytes().decode("cp932").splitlines()
    headings = [line[1:] for line in lines if line.startswith("#")]
    texts = [line for line in lines if not line.startswith("#")]
    out = (
        "// SPDX-License-Identifier: MIT\n"
        f"// The characters of {SOURCE.name}, each once, in code point order.\n"
        "// Written by forms/qt/tools/gen_rules_glyphs.py from the shipped\n"
        "// rules file; do not edit, regenerate with the build target\n"
        "// vorbix_update_rules_glyphs.\n\n"
        f"constexpr char RulesTextChars[] = {literal(distinct(texts))};\n"
        f"constexpr char RulesTitleChars[] = {literal(distinct(headings))};\n"
    )
    if "--check" in sys.argv[1:]:
        if not TARGET.is_file() or TARGET.read_text(encoding="utf-8") != out:
            sys.exit(f"{TARGET} is not what {SOURCE.name} gives: run {pathlib.Path(__file__).name}")
        print(f"{TARGET.name} matches {SOURCE.name}")
        return
    TARGET.write_text(out, encoding="utf-8")
    print(f"wrote {TARGET}")


if __name__ == "__main__":
    main()
