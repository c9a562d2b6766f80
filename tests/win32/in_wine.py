#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""in_wine.py PROGRAM.exe [ARG...]: runs a Windows test program under Wine
on a private X server, in a Wine prefix of its own; its status is the
test's."""

import os
import subprocess
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from e2elib import wine            # noqa: E402


def run(w):
    # Its output is the test's; ctest's timeout ends a hang.
    return subprocess.run([w.wine, *sys.argv[1:]], env=w.processes.environment(w.env),
                          stdin=subprocess.DEVNULL).returncode


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM.exe [ARG...]")
    program = sys.argv[1]
    sys.exit(wine.main(os.path.basename(program).removesuffix(".exe"), run, os.path.dirname(program)))
