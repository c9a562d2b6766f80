#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""bench/win32/rules_window.py BUILD: the rules window of vorbix.exe under
Wine on Xvfb, opened by Alt+H on rules files that flood it, against the
shipped rules file in the same run: from the key until the window is shown,
and until it has settled (its text box answering at once, its text in
place: "driver open", tests/win32/driver.cpp), RUNS times each (the
environment's RUNS, 3 unless set), in turn; the median of each. The Wine run
is the end-to-end library's (tests/e2e/e2elib/wine.py)."""

import os
import shutil
import statistics
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from e2elib import wine            # noqa: E402
from e2elib.core import Failure    # noqa: E402

LIMIT = 8 * 1024 * 1024


def files(source):
    """The rules files by name: the shipped one first, the reference."""
    with open(os.path.join(source, "data", "Vorbix12-HLP.TXT"), "rb") as f:
        shipped = f.read()
    head = "#A\r\nx".encode()
    return [
        ("shipped rules file", shipped),
        # One line of 2 MB of what the font lacks: U+2029, U+FFFD, an emoji.
        ("2 MB line of U+2029 U+FFFD emoji", "#A\r\n".encode() + "\u2029\ufffd\U0001F600".encode() * 200_000),
        ("2 MB line of あ", "#A\r\n".encode() + "あ".encode() * 666_666),
        # The most the EDIT is given: 65,536 characters, 2,048 of them ones
        # the font lacks.
        ("64 Ki characters of あ", "#A\r\n".encode() + "あ".encode() * 65_000),
        ("2,040 code units of U+FFFD emoji", "#A\r\n".encode() + "\ufffd\U0001F600".encode() * 680),
        # One section of 8 MiB, 2.8 M characters (U+2029 each).
        ("8 MiB section of U+2029", head + "\u2029".encode() * ((LIMIT - len(head)) // 3)),
    ]


def once(w, folder):
    w.start_app(os.path.join(folder, "vorbix.exe"), cwd=folder)
    w.wait_window("タイトル画面")
    rc, out = w.driver("open", "タイトル画面", "alt+h", "ルールの説明", timeout=900)
    if rc != 0:
        raise Failure(f"the rules window did not open: {out}")
    words = out.split()
    shown, settled, length = float(words[1]), float(words[3]), int(words[5])
    w.keys("タイトル画面", "alt+c")
    w.app.expect_exit()
    return shown, settled, length


def run(w, runs, source):
    w.driver("windows")        # the server and desktop up before the first run
    results = {}
    for name, data in files(source):
        folder = w.path(name.replace(" ", "_").replace("+", ""))
        os.makedirs(folder)
        shutil.copy(os.path.join(w.bin, "vorbix.exe"), folder)
        with open(os.path.join(folder, "Vorbix12-HLP.TXT"), "wb") as f:
            f.write(data)
        results[name] = (len(data), [])
    for _ in range(runs):
        for name, (_, got) in results.items():
            got.append(once(w, w.path(name.replace(" ", "_").replace("+", ""))))
    print(f"rules window under Wine, median of {runs}, ms from Alt+H: shown / settled")
    for name, (size, got) in results.items():
        shown = statistics.median_low(g[0] for g in got)
        settled = statistics.median_low(g[1] for g in got)
        print(f"{name} ({size} bytes, {got[0][2]} characters in the box): {shown:.0f} / {settled:.0f}")
        print("    " + "  ".join(f"{g[0]:.0f}/{g[1]:.0f}" for g in got))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: rules_window.py BUILD")
    build = os.path.abspath(sys.argv[1])
    runs = int(os.environ.get("RUNS", "3"))
    bin_dir = os.path.join(build, "bin")
    for f in ("vorbix.exe", "driver.exe"):
        if not os.path.isfile(os.path.join(bin_dir, f)):
            raise Failure(f"no {bin_dir}/{f}: build the windows preset")
    source = os.path.join(HERE, "..", "..")
    return wine.main("bench-win32-rules", lambda w: run(w, runs, source), bin_dir,
                     os.path.join(build, "artifacts", "bench-win32"))


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as f:
        sys.exit(f"FAIL: {f}")
