#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_forms.py DPI BIN ARTIFACTS: the program's tables through the Win32
backend under Wine at DPI (96 or 144): every control's rectangle against its
table (pixels are twips x DPI / 1440), and at 96 DPI the keys of the
question and rules windows. A screenshot of each window goes to ARTIFACTS."""

import os
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from e2elib import wine            # noqa: E402
from e2elib.core import Failure    # noqa: E402


def options(x, w, h, *tops):
    """The question window's six option buttons, at one left, width and
    height."""
    return [f"Button|Option1|{x},{top},{w},{h}" for top in tops]


# The rectangles, in pixels of the client area: "Class|text|x,y,w,h". A
# drop-down list's closed height is at least its row's (ComboBox: h is the
# least), since its font's line may be higher.
EXPECTED = {
    ("Form1", 96): [
        "client|281,231",
        "Static|Vorbix|8,8,257,49",
        "Static|By:Vok|192,192,89,33",
        "Static|Version 1.2|152,64,121,25",
        "Button|スタート(&S)|8,80,113,41",
        "Button|閉じる(&C)|8,128,113,41",
        "Button|ルールの説明(&H)|8,176,113,41",
    ],
    ("Form2", 96): [
        "client|312,227",
        "Edit|Text1|8,8,297,65",
        *options(8, 297, 17, 80, 104, 128, 152, 176, 200),
        "Button|次へ(&N)|208,88,97,33",
        "Button|閉じる(&C)|208,128,97,33",
    ],
    ("Form2", 144): [
        "client|468,341",
        "Edit|Text1|12,12,446,98",
        *options(12, 446, 26, 120, 156, 192, 228, 264, 300),
        "Button|次へ(&N)|312,132,146,50",
        "Button|閉じる(&C)|312,192,146,50",
    ],
    ("Form3", 96): [
        "client|317,320",
        "Static|答えは、|8,24,57,25",
        "Static|Label2|64,8,96,35",
        "Static|でした！|168,24,73,25",
        "Button|あなたの回答|8,56,297,193",
        "Static|Label4|24,80,265,25",
        "Static|Label4|24,208,265,25",
        "Button|もう一度する(&A)|16,264,137,41",
        "Button|もうやめる(&Q)|168,264,129,41",
    ],
    ("THELP", 96): [
        "client|358,310",
        "ComboBox| 遊び方|8,8,257,24",
        "Edit||8,40,337,257",
        "Button|閉じる(&C)|272,8,73,25",
    ],
    ("THELP", 144): [
        "client|537,465",
        "ComboBox| 遊び方|12,12,386,36",
        "Edit||12,60,506,386",
        "Button|閉じる(&C)|408,12,110,38",
    ],
}


def check_rectangles(w, title, form, at=None):
    """Every expected line (at AT DPI, the run's unless given) is in the
    window's dump."""
    at = at or w.dpi
    got = w.dump(title)
    if got is None:
        raise Failure(f"{form}: no window titled {title}")
    with open(w.artifact(f"{form}-{w.dpi}.controls"), "w", encoding="utf-8") as f:
        f.write("".join(g + "\n" for g in got))
    dumped = "\n".join(got)
    expected = EXPECTED[(form, at)]
    for line in expected:
        if line.startswith("ComboBox|"):
            head, least = line.rsplit(",", 1)
            heights = [g.split("|")[2].split(",")[3] for g in got if f"{head}," in g]
            if not heights or int(heights[0]) < int(least):
                raise Failure(f"{form} at {at} DPI: no control {line} (or higher), got:\n{dumped}")
        elif not any(line in g for g in got):
            raise Failure(f"{form} at {at} DPI: no control {line}, got:\n{dumped}")
    w.log(f"{form} at {at} DPI: {len(expected)} rectangles as in the table")


def show(w, form, title, *args):
    """The form's window, its rectangles and a screenshot; it stays open."""
    w.start_app(os.path.join(w.bin, "form_viewer.exe"), form, *args)
    w.wait_window(title)
    if (form, w.dpi) in EXPECTED:
        check_rectangles(w, title, form)
    w.shoot(f"{form}-{w.dpi}")


def close(w, title):
    """Alt+F4, as a player closes a window; the viewer ends with 0."""
    w.keys(title, "alt+f4")
    w.app.expect_printed("close")
    w.app.expect_exit()


def rules_window_keys(w):
    # The list's arrows pick; Alt+C presses the button, not the menu of the
    # same key; Alt+S opens the size menu, whose first item Enter chooses.
    t = "ルールの説明"
    w.keys(t, "down")
    w.app.expect_printed("click Combo1 0")
    w.expect_line(t, "ComboBox| 規則|")
    w.keys(t, "alt+c")
    w.app.expect_printed("click ボタン閉じる 0")
    w.keys(t, "alt+s", "enter")
    w.app.expect_printed("click サイズ 9")


def question_window_keys(w):
    t = "Vorbix"
    # The focus starts in the question text; Tab reaches the option group
    # at its selected option, the group's one stop.
    w.expect_line(t, "Edit|Text1|8,8,297,65|focus tabstop")
    w.keys(t, "tab")
    w.expect_line(t, "Button|Option1|8,80,297,17|checked focus tabstop")
    # The arrows go round the four shown options and pick the one reached.
    w.keys(t, "down", "down", "down")
    w.expect_line(t, "Button|Option1|8,152,297,17|checked focus tabstop")
    w.keys(t, "down")
    w.expect_line(t, "Button|Option1|8,80,297,17|checked focus tabstop")
    w.keys(t, "up")
    w.expect_line(t, "Button|Option1|8,152,297,17|checked focus tabstop")
    if not w.has_line(t, "Button|Option1|8,176,297,17|hidden"):
        raise Failure("option 5 is shown")
    # Back to the text and forward again: still one stop, the selected one.
    w.keys(t, "shift+tab", "tab", "tab")
    w.expect_line(t, "Button|次へ(&N)|208,88,97,33|focus tabstop")
    # A letter alone, Escape and Enter away from a button press nothing;
    # Enter presses the focused button; Alt+C at once the other one.
    w.keys(t, "n", "escape", "enter")
    w.app.expect_printed("click Command1 0")
    w.keys(t, "alt+c")
    w.app.expect_printed("click Command2 0")
    for line in ("click Op 2", "click Op 3", "click Op 4", "click Op 1"):
        if not w.app.printed(line):
            raise Failure(f"the arrows did not pick: no '{line}'")
    if sum(line.startswith("click Command") for line in w.app.output().splitlines()) != 2:
        raise Failure(f"a key pressed a button too many: {w.app.output()}")
    if not w.has_line(t, "Edit|Text1"):
        raise Failure("Escape closed the window")


def run(w):
    show(w, "Form1", "タイトル画面")
    close(w, "タイトル画面")
    show(w, "Form3", "Vorbix")
    close(w, "Vorbix")
    show(w, "THELP", "ルールの説明", "--item", " 遊び方", "--item", " 規則")
    if w.dpi == 96:
        rules_window_keys(w)
    close(w, "ルールの説明")

    show(w, "Form2", "Vorbix", "--options", "4")
    if w.dpi == 96:
        question_window_keys(w)
    close(w, "Vorbix")

    if w.dpi == 96:
        # Moved to a screen of 144 DPI, a window lays itself out anew from
        # its table, fonts included: the rectangles of a 144 DPI system.
        w.start_app(os.path.join(w.bin, "form_viewer.exe"), "THELP", "--item", " 遊び方", "--dpi", "144")
        w.wait_window("ルールの説明")
        check_rectangles(w, "ルールの説明", "THELP", 144)
        # The window's icons made anew for the new DPI: 24 and 48 pixels.
        w.app.expect_printed("icons 16 32")
        w.app.expect_printed("icons 24 48")
        w.shoot("THELP-moved-to-144")
        close(w, "ルールの説明")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} DPI BIN ARTIFACTS")
    dpi = int(sys.argv[1])
    sys.exit(wine.main(f"forms-{dpi}", run, sys.argv[2], sys.argv[3], dpi))
