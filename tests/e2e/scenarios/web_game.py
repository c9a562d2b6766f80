# SPDX-License-Identifier: MIT
"""Every option-count path a game can take, in the browser: the first game
of each run by keys only, choosing the first option everywhere (Tab, the
arrows, Space, Enter, Escape and the access keys checked on the way), the
second by clicks, choosing the last one (one run starts with Option+S as
a Mac sends it, a key that types "ß"); what the result panel shows; then
Quit (Alt+Q), after which every panel is gone and the page says the game
has ended, with a link that starts a new one."""

from e2elib.core import Failure
from e2elib.keyboard import read_script
from e2elib.web import CAP_TITLE, check_result, play_game

# The clock of each run stands at a time whose first two draws are items of
# that path (the same times as the desktop's keyboard scenario: the draw is
# seeded from the clock the same way). At question 3 the second game
# chooses the option that keeps the game on the path (1 first, 2 last).
RUNS = [
    # clock                 items drawn          options of questions 1 to 5   question 3
    ("2026-01-01 00:00:06", ("牛丼", "キャビア"), (2, 3, 2, 4, 6), 1),
    ("2026-01-01 00:00:10", ("天皇陛下", "自分自身"), (2, 3, 2, 2, 6), 2),
    ("2026-01-01 00:00:02", ("ハエ", "ハエ"), (2, 3, 2, 2, 4), 2),
    ("2026-01-01 00:00:05", ("ベナン語", "ＣＤ"), (2, 3, 2, 2, 2), 2),
]


def run(w):
    script = read_script()
    for n, (when, items, path, answer3) in enumerate(RUNS, start=1):
        w.log(f"the clock fixed at {when} UTC")
        b = w.browser()
        b.fix_clock(when)
        b.open(w.site.url)
        title = b.panel(CAP_TITLE, "Form1")
        if b.focused() != "Command1":
            raise Failure(f"the title panel opens with the focus on {b.focused()!r}")
        if n == 1:
            b.shoot("title")
            b.press("tab", "tab", "shift+tab")
            if b.focused() != "Command2":
                raise Failure(f"Tab, Tab, Shift+Tab on the title panel lands on {b.focused()!r}")
            b.press("escape", "enter")   # Escape does nothing, Enter presses 閉じる
            b.expect_end()
            b.shoot("ended")
            link = b.js("return document.querySelector('#ended a').href")
            b.driver.get(link)
            title = b.panel(CAP_TITLE, "Form1")
        if n == 2:
            b.option_key("S", "ß")   # Option+S on a Mac types ß: the key's place decides
        else:
            b.press("alt+s")
        for game, (way, by, item) in enumerate(zip(["first", "last"], ["keys", "clicks"], items), start=1):
            counts, chosen = play_game(b, script, way, answer3, by)
            if counts != path:
                raise Failure(f"game {game}: the questions showed {counts} options, expected {path}")
            result = check_result(b, item, chosen)
            if n == 1 and game == 1:
                b.shoot("result")
            w.log(f"game {game} by {by}: {item}, {way} options, path {'→'.join(map(str, path))}")
            if game == 1:
                if by == "keys":
                    b.press("alt+a")
                else:
                    result.click("Command1")
        if n % 2 == 1:
            b.press("alt+q")
        else:
            result.click("Command2")
        b.expect_end()
        b.quit()
