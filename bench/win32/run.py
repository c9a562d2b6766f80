#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""bench/win32/run.py BUILD: the size of vorbix.exe (as built and stripped
as the packages have it), and its start-up under Wine on Xvfb against the
least Win32 window program in the same run: the wall time from starting the
program until its first window is shown (found by the driver, which looks
every 5 ms), RUNS times each (the environment's RUNS, 9 unless set), in
turn; the median of each and their ratio. The Wine run is the end-to-end
library's (tests/e2e/e2elib/wine.py)."""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True     # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

from e2elib import wine            # noqa: E402
from e2elib.core import Failure    # noqa: E402


def sizes(exe):
    with tempfile.TemporaryDirectory() as scratch:
        stripped = os.path.join(scratch, "vorbix.exe")
        subprocess.run(["x86_64-w64-mingw32-strip", "-o", stripped, exe], check=True)
        print(f"vorbix.exe: {os.path.getsize(exe)} bytes as built, {os.path.getsize(stripped)} bytes stripped")
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", stripped], capture_output=True, text=True,
                              check=True).stdout
        print("imports: " + " ".join(sorted(re.findall(r"DLL Name: (\S+)", dump))))


def once(w, program, title):
    """Seconds until a window of that title is shown."""
    start = time.monotonic()
    app = w.start_app(program)
    w.wait_window(title)
    took = time.monotonic() - start
    w.keys(title, "alt+f4")
    app.expect_exit()
    return took


def run(w, runs):
    w.driver("windows")        # the server and desktop up before the first run
    ref, vx = [], []
    for _ in range(runs):
        ref.append(once(w, os.path.join(w.bin, "bench_win32_reference.exe"), "参照ウィンドウ"))
        vx.append(once(w, os.path.join(w.bin, "vorbix.exe"), "タイトル画面"))
    r, v = statistics.median_low(ref), statistics.median_low(vx)
    print(f"start-up to the first window, median of {runs}: reference {r:.3f} s, vorbix.exe {v:.3f} s, "
          f"ratio {v / r:.2f}")
    print("reference: " + " ".join(f"{t:.3f}" for t in ref))
    print("vorbix:    " + " ".join(f"{t:.3f}" for t in vx))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: run.py BUILD")
    build = os.path.abspath(sys.argv[1])
    runs = int(os.environ.get("RUNS", "9"))
    bin_dir = os.path.join(build, "bin")
    for f in ("vorbix.exe", "bench_win32_reference.exe", "driver.exe"):
        if not os.path.isfile(os.path.join(bin_dir, f)):
            raise Failure(f"no {bin_dir}/{f}: build the windows preset with VORBIX_BENCH=ON")
    sizes(os.path.join(bin_dir, "vorbix.exe"))
    return wine.main("bench-win32", lambda w: run(w, runs), bin_dir, os.path.join(build, "artifacts", "bench-win32"))


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as f:
        sys.exit(f"FAIL: {f}")
