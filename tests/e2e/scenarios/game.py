# SPDX-License-Identifier: MIT
"""A game on screen: Start, five questions with some non-first choices, the
result, Quit."""

from e2elib.screens import check_result, play_game
from e2elib.session import CAP_RESULT, CAP_TITLE


def run(s):
    p = s.start()
    t = p.window(CAP_TITLE)
    p.expect_screen(CAP_TITLE)
    t.activate()
    t.keys("alt+s")
    p.expect_screen("質問1")
    r = play_game(p, "game", [2, 1, 2, 1, 2])
    s.copy_artifact("game-question1.png", "question1.png")
    p.expect_screen(CAP_RESULT)
    check_result(r, "result")
    r.keys("alt+q")
    p.expect_exit()
