#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""in_wine.py [--latin-fonts] PROGRAM.exe [ARG...]: runs a Windows test
program under Wine on a private X server, in a Wine prefix of its own (with
--latin-fonts, one that sees no Japanese font); its status is the test's."""

import os
import subprocess
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from e2elib import wine            # noqa: E402


def run(w, command):
    # Its output is the test's; ctest's timeout ends a hang.
    return subprocess.run([w.wine, *command], env=w.processes.environment(w.env),
                          stdin=subprocess.DEVNULL).returncode


if __name__ == "__main__":
    args = sys.argv[1:]
    fonts = None
    if args[:1] == ["--latin-fonts"]:
        fonts, args = "latin", args[1:]
    if not args:
        sys.exit(f"usage: {sys.argv[0]} [--latin-fonts] PROGRAM.exe [ARG...]")
    program = args[0]
    sys.exit(wine.main(os.path.basename(program).removesuffix(".exe"), lambda w: run(w, args),
                       os.path.dirname(program), fonts=fonts))
