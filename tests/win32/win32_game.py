#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_game.py BIN ARTIFACTS: vorbix.exe under Wine on Xvfb, in a Wine
prefix of the run's own, played by keys only through the Win32 driver:
  - started from a folder with a Japanese name that holds a rules file of
    its own, whose sections the rules window shows and picks;
  - whole games on every option-count path, choosing the first option at
    every question and the last one, each question and the result window
    checked against the question script (tests/data/questions.txt);
  - Quit ends the program with status 0, an open rules window with it;
  - started where there is no rules file, the rules window shows the
    program's own copy from its folder;
  - a rules file of one 2 MB line of what the font lacks (U+2029, U+FFFD,
    an emoji) opens whole, in the view that lays out only what it shows,
    and scrolls.
A screenshot of every window goes to ARTIFACTS."""

import os
import shutil
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from e2elib import wine                                    # noqa: E402
from e2elib.core import Failure, wait_until                # noqa: E402
from e2elib.keyboard import read_script                    # noqa: E402
from e2elib.session import CAP_RESULT, CAP_RULES, CAP_TITLE, RULES_NAME   # noqa: E402

MAX_GAMES = 80
DPI = 96
# The option counts of questions 1 to 5 of every path; the last options with
# option 2 at question 3 never reach four options at question 4.
PATHS = ("23246", "23226", "23224", "23222")


def fields(line):
    """CLASS, TEXT, (x, y, w, h), FLAGS of a dump line."""
    klass, text, rect, flags = line.split("|")[:4]
    return klass, text, tuple(int(v) for v in rect.split(",")), flags


def controls(dump, klass):
    return [fields(line) for line in dump if line.startswith(f"{klass}|") and line.count("|") >= 3]


def flags_of(dump, klass, text):
    return "\n".join(f for k, t, _, f in controls(dump, klass) if t == text)


class Game:
    def __init__(self, w):
        self.w = w
        self.script, self.asked = read_script()
        self.shown = []
        self.played = set()
        self.games = 0

    def question(self, q):
        """The question window at question Q as the script has it, the focus
        in its text box and option 1 selected; keeps its shown options."""
        w, title = self.w, f"質問{q}"
        w.wait_window(title)
        d = w.dump(title) or []
        texts = [t for _, t, _, _ in controls(d, "Edit")]
        text = texts[0] if texts else ""
        if text not in self.asked[q]:
            raise Failure(f"question {q}: '{text}' is not one of the script's")
        buttons = [c for c in controls(d, "Button") if c[1] not in ("次へ(&N)", "閉じる(&C)") and "hidden" not in c[3]]
        self.shown = [t for _, t, _, _ in sorted(buttons, key=lambda c: c[2][1])]
        if self.shown != self.script[text]:
            raise Failure(f"question {q}: options '{' '.join(self.shown)}', the script has '{'|'.join(self.script[text])}'")
        if not any(k == "Edit" and "focus" in f for k, _, _, f in controls(d, "Edit")):
            raise Failure(f"question {q}: the focus is not in the question text")
        if flags_of(d, "Button", self.shown[0]) != "checked tabstop":
            raise Failure(f"question {q}: option 1 is not the selected tab stop")

    def choose(self, q, n):
        """Picks option N of question Q by keys: Tab to the group (at the
        selected option 1), the arrows, Tab to Next, Enter."""
        w, title = self.w, f"質問{q}"
        keys = ["tab"] + (["up"] if n == len(self.shown) else ["down"] * (n - 1))   # up: round to the last
        w.keys(title, *keys)
        wait_until(f"question {q}: option {n} selected and focused",
                   lambda: flags_of(w.dump(title) or [], "Button", self.shown[n - 1]) == "checked focus tabstop",
                   interval=0.2, explain=lambda: "\n".join(w.dump(title) or []))
        w.keys(title, "tab", "enter")

    def play(self, way, answer3=None):
        """One game from the question window at question 1, choosing the
        first option everywhere or the last (at question 3 option ANSWER3
        when given: only option 1 leads to four options at question 4);
        ends at the result window, checked."""
        w, path, answers = self.w, "", []
        for q in range(1, 6):
            self.question(q)
            n = len(self.shown) if way == "last" else 1
            if q == 3 and answer3:
                n = answer3
            path += str(len(self.shown))
            answers.append(self.shown[n - 1])
            if q == 1 and self.games == 0:
                w.shoot(f"question-{DPI}")
            self.choose(q, n)
        w.wait_window(CAP_RESULT)
        w.expect_line(CAP_RESULT, "Static|答えは、|")
        d = w.dump(CAP_RESULT) or []
        got = [t for _, t, r, _ in sorted((c for c in controls(d, "Static") if c[2][0] == 24), key=lambda c: c[2][1])]
        if got != answers:
            raise Failure(f"the result window lists '{' '.join(got)}', the answers were '{' '.join(answers)}'")
        if not any(line.startswith("Static|でした！|") for line in d):
            raise Failure("no でした！ on the result window")
        self.played.add((path, way))
        self.games += 1
        w.log(f"game {self.games}: path {path}, {way} options: {' '.join(answers)}")

    def missing(self, way, answer3=1):
        """How many paths a way can still play."""
        paths = PATHS[1:] if answer3 == 2 else PATHS
        return sum((p, way) not in self.played for p in paths)


def japanese_folder(w):
    """From a Japanese folder, with a rules file of its own."""
    folder = w.path("ユーザー　ゲーム")
    os.makedirs(folder)
    shutil.copy(os.path.join(w.bin, "vorbix.exe"), folder)
    with open(os.path.join(folder, RULES_NAME), "wb") as f:
        f.write("#はじめに\r\n一行目\r\n#二つ目の項目\r\n本文です\r\n".encode("cp932"))
    w.start_app(os.path.join(folder, "vorbix.exe"), cwd=folder)
    w.wait_window(CAP_TITLE)
    w.shoot(f"title-{DPI}")
    w.keys(CAP_TITLE, "alt+h")
    w.wait_window(CAP_RULES)
    w.expect_line(CAP_RULES, "ComboBox| はじめに|")
    w.expect_line(CAP_RULES, "Edit| はじめに~~一行目|")
    w.shoot(f"rules-{DPI}")
    w.keys(CAP_RULES, "down")
    w.expect_line(CAP_RULES, "ComboBox| 二つ目の項目|")
    w.expect_line(CAP_RULES, "Edit| 二つ目の項目~~本文です|")


def every_path(w):
    """Games: every option-count path, both ways."""
    game = Game(w)
    w.keys(CAP_TITLE, "alt+s")
    ways = [("first", None), ("last", 2), ("last", 1)]
    turn = 0
    while True:
        # The next of first, last, last with option 1 at question 3 that can
        # still play a path not yet played.
        for tried in range(3):
            way, answer3 = ways[(turn + tried) % 3]
            if game.missing(way, answer3 or 1) > 0:
                break
        turn += tried + 1
        game.play(way, answer3)
        if game.games == 1:
            w.shoot(f"result-{DPI}")
        if game.missing("first") == 0 and game.missing("last") == 0:
            break
        if game.games >= MAX_GAMES:
            raise Failure(f"after {game.games} games some paths were still not played")
        w.keys(CAP_RESULT, "alt+a")
    w.log(f"every option-count path played both ways in {game.games} games")


def run(w):
    japanese_folder(w)
    every_path(w)
    # Quit ends the program with status 0; the rules window, still open,
    # goes with it.
    if not w.has_line(CAP_RULES, "ComboBox|"):
        raise Failure("the rules window closed before Quit")
    w.keys(CAP_RESULT, "alt+q")
    w.app.expect_exit()
    if w.windows():
        raise Failure(f"windows left after Quit: {w.windows()}")

    # Elsewhere: the rules file from the program's folder.
    w.start_app(os.path.join(w.bin, "vorbix.exe"), cwd=w.work)
    w.wait_window(CAP_TITLE)
    w.keys(CAP_TITLE, "alt+h")
    w.expect_line(CAP_RULES, "ComboBox| 遊び方|")
    w.keys(CAP_TITLE, "alt+c")
    w.app.expect_exit()
    flood(w)


def flood(w):
    folder = w.path("flood")
    os.makedirs(folder)
    with open(os.path.join(folder, RULES_NAME), "wb") as f:
        f.write("#A\r\n".encode() + "\u2029\ufffd\U0001F600".encode() * 200_000)
    w.start_app(os.path.join(w.bin, "vorbix.exe"), cwd=folder)
    w.wait_window(CAP_TITLE)
    rc, out = w.driver("open", CAP_TITLE, "alt+h", CAP_RULES)
    if rc != 0:
        raise Failure(f"the rules window did not open on the flood: {out}")
    length = int(out.split()[5])
    if length < 800_000:       # the file's 800,000 UTF-16 code units, and the title
        raise Failure(f"the rules window holds {length} characters of the flood's 800,000")
    w.expect_line(CAP_RULES, "VorbixText| A~~")
    w.keys(CAP_RULES, "tab")
    wait_until("the flood's view focused",
               lambda: any("focus" in f for _, _, _, f in controls(w.dump(CAP_RULES) or [], "VorbixText")),
               interval=0.2, explain=lambda: "\n".join(w.dump(CAP_RULES) or []))
    w.keys(CAP_RULES, "down", "down")   # a row at a time
    w.shoot(f"rules-flood-{DPI}")
    w.keys(CAP_RULES, "alt+c")
    w.keys(CAP_TITLE, "alt+c")
    w.app.expect_exit()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} BIN ARTIFACTS")
    sys.exit(wine.main("game", run, sys.argv[1], sys.argv[2], DPI))
