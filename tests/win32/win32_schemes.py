#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_schemes.py MODE BIN ARTIFACTS: vorbix.exe under Wine on Xvfb as a
player sees it on a Windows set up otherwise, MODE being
  dark          the colours of High Contrast Black (tests/e2e/e2elib/wine.py)
  no-japanese   no Japanese font at all (fontconfig given DejaVu only)
A whole game by keys, the rules window opened by Alt+H and by Enter on its
button after it was closed, each window's text checked in the screenshots:
every label, button, option, frame caption and text box that is checked shows pixels that
stand out from the control's background by a contrast ratio of 3:1 at
least (with no Japanese font, the title window's Latin labels; elsewhere
the boxes of the missing glyphs count too), and the rules window's drop-down list keeps about
the height of its table. Screenshots go to ARTIFACTS/MODE/."""

import collections
import os
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

from e2elib import wine                                    # noqa: E402
from e2elib.core import Failure, wait_until                # noqa: E402
from e2elib.pixels import Image, Rect                      # noqa: E402
from e2elib.session import CAP_RESULT, CAP_RULES, CAP_TITLE   # noqa: E402
from win32_game import Game, controls, fields              # noqa: E402

MODES = {"dark": {"scheme": "dark"}, "no-japanese": {"fonts": "latin"}}
LATIN = ("Vorbix", "Version 1.2", "By:Vok")
# The result window's frame.
FRAME = "あなたの回答"
# Text pixels a control's text shows at least (a few letters at 9 pt).
LEAST = 20


def luminance(p):
    def channel(v):
        x = v / 255
        return x / 12.92 if x <= 0.03928 else ((x + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2])


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_pixels(image, rect):
    """The pixels of rect that stand out from its most common colour (its
    background) by 3:1 or more, and that colour."""
    pixels = list(image.pixels(rect))
    if not pixels:
        return 0, None
    background = collections.Counter(p[:3] for p in pixels).most_common(1)[0][0]
    lb = luminance(background)
    n = sum(1 for p in pixels if p[:3] != background
            and (max(luminance(p), lb) + 0.05) / (min(luminance(p), lb) + 0.05) >= 3)
    return n, background


class Looks:
    def __init__(self, w, mode):
        self.w = w
        self.mode = mode

    def check(self, title, shot, wanted):
        """A screenshot of the window TITLE; each control of the dump that
        wanted(klass, text) picks shows its text."""
        w = self.w
        d = w.dump(title) or []
        client = next((line for line in d if line.startswith("client|")), None)
        if client is None:
            raise Failure(f"{title}: no dump")
        _, size, origin = client.split("|")[:3]
        cw, ch = (int(v) for v in size.split(","))
        ox, oy = (int(v) for v in origin.split(","))
        w.shoot(shot)
        image = Image(w.artifact(f"{shot}.png"))
        if self.mode == "dark":
            # The scheme took: the window's face is dark.
            _, face = text_pixels(image, Rect(cw, ch, ox, oy))
            if face is None or luminance(face) > 0.2:
                raise Failure(f"{title}: the window's face is {face}, not the dark scheme's")
        checked = []
        for line in d:
            if line.count("|") < 3 or line.startswith("client|"):
                continue
            klass, text, (x, y, cw_, ch_), flags = fields(line)
            if "hidden" in flags or not wanted(klass, text):
                continue
            if klass == "Button" and text == FRAME:
                # A frame's caption: where it breaks the frame's top border,
                # from 8 px in (the border and the labels inside left out;
                # the run is at 96 DPI).
                rect = Rect(60, 14, ox + x + 8, oy + y)
            else:
                # Inside the control's border (a text box's scroll bar left out).
                rect = Rect(cw_ - (24 if klass == "Edit" else 4), ch_ - 4, ox + x + 2, oy + y + 2)
            n, background = text_pixels(image, rect)
            if n < LEAST:
                raise Failure(f"{title}: '{text}' ({klass}) shows {n} text pixels on {background}, "
                              f"fewer than {LEAST}: see {shot}.png")
            checked.append(f"{text or klass} {n}")
        if not checked:
            raise Failure(f"{title}: no control checked")
        w.log(f"{title}: text pixels: {', '.join(checked)}")

    def wanted(self, klass, text):
        return klass in ("Static", "Button", "Edit")


def default_buttons(dump):
    return [t for k, t, _, f in controls(dump, "Button") if "default" in f.split()]


def rules_by_enter(w):
    """Alt+H opens the rules window, Alt+C closes it; the focus is then on
    ルールの説明 in the title window, drawn as the default button alone, and
    Enter opens the rules window again."""
    w.keys(CAP_TITLE, "alt+h")
    w.wait_window(CAP_RULES)
    w.expect_line(CAP_RULES, "ComboBox| 遊び方|")
    w.keys(CAP_RULES, "alt+c")
    wait_until("the rules window to close", lambda: CAP_RULES not in w.windows().splitlines(), interval=0.2)
    w.expect_line(CAP_TITLE, "Button|ルールの説明(&H)|")
    wait_until("ルールの説明 focused and the only default button",
               lambda: any("ルールの説明" in t and "focus" in f for k, t, _, f in controls(w.dump(CAP_TITLE) or [], "Button"))
               and default_buttons(w.dump(CAP_TITLE) or []) == ["ルールの説明(&H)"],
               interval=0.2, explain=lambda: "\n".join(w.dump(CAP_TITLE) or []))
    w.keys(CAP_TITLE, "enter")
    w.wait_window(CAP_RULES)
    w.expect_line(CAP_RULES, "Edit| 遊び方")


def run(w, mode):
    looks = Looks(w, mode)
    w.start_app(os.path.join(w.bin, "vorbix.exe"), cwd=w.work)
    w.wait_window(CAP_TITLE)
    w.expect_line(CAP_TITLE, "Static|By:Vok|")
    looks.check(CAP_TITLE, "title", (lambda k, t: k == "Static" and t in LATIN) if mode == "no-japanese" else looks.wanted)

    rules_by_enter(w)
    looks.check(CAP_RULES, "rules", lambda k, t: k == "Edit")
    combo = [fields(line)[2] for line in w.dump(CAP_RULES) or [] if line.startswith("ComboBox|")]
    if not combo or combo[0][3] > 36:
        raise Failure(f"the rules window's list is {combo[0][3] if combo else '?'} px high; its table says 24")
    w.keys(CAP_RULES, "alt+c")
    wait_until("the rules window to close", lambda: CAP_RULES not in w.windows().splitlines(), interval=0.2)

    # A game, the first option every time.
    game = Game(w)
    w.keys(CAP_TITLE, "alt+s")
    for q in range(1, 6):
        game.question(q)
        if q == 1:
            looks.check(f"質問{q}", "question", looks.wanted)
        game.choose(q, 1)
    w.wait_window(CAP_RESULT)
    w.expect_line(CAP_RESULT, "Static|答えは、|")
    looks.check(CAP_RESULT, "result", looks.wanted)
    w.keys(CAP_RESULT, "alt+q")
    w.app.expect_exit()


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in MODES:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(MODES)} BIN ARTIFACTS")
    mode = sys.argv[1]
    sys.exit(wine.main(f"schemes-{mode}", lambda w: run(w, mode), sys.argv[2],
                       os.path.join(sys.argv[3], mode), 96, **MODES[mode]))
