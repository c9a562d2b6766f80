# SPDX-License-Identifier: MIT
"""The ways to end: Close on a question, Close on the title with the rules
open, the window-manager close of the question window with the rules open,
and Alt+C in the rules window."""

from e2elib.core import Failure, wait_until
from e2elib.session import CAP_RESULT, CAP_RULES, CAP_TITLE


def title_and_rules(s):
    """Starts the program and opens the rules window beside the title."""
    p = s.start()
    t = p.window(CAP_TITLE)
    t.keys("alt+h")
    return p, t, p.window(CAP_RULES)


def run(s):
    # 1. Close (Alt+C) on question 3.
    p = s.start()
    t = p.window(CAP_TITLE)
    t.keys("alt+s")
    q = p.window("質問1")
    for i in (1, 2):
        q.keys("alt+n")
        p.window(f"質問{i + 1}")
        if p.with_caption(CAP_RESULT):
            raise Failure("a result window during the game")
    q.shoot("close-question3")
    q.keys("alt+c")
    seen = []

    def ended_without_result():
        if p.with_caption(CAP_RESULT):
            seen.append(True)
        return p.ended()

    wait_until("the program to end after Close on question 3", ended_without_result)
    if seen:
        raise Failure("Close on question 3 showed a result window")
    p.expect_exit()

    # 2. Close (Alt+C) on the title while the rules window is open.
    p, t, _ = title_and_rules(s)
    p.expect_screen(CAP_TITLE, CAP_RULES)
    t.activate()
    t.keys("alt+c")
    p.expect_exit()

    # 3. Window-manager closes only: the title window closed from its title
    # bar leaves the program running with the rules window; closing that one
    # too ends the program.
    p, t, h = title_and_rules(s)
    t.activate()
    t.keys("alt+F4")
    p.expect_screen(CAP_RULES)
    p.expect_running()
    h.activate()
    h.keys("alt+F4")
    p.expect_exit()

    # 4. The rules window keeps the program alive: Start with the rules open,
    # then close the question window from the window manager (Alt+F4, as the
    # title-bar close button): the game is abandoned, no result shows, the
    # program runs on with the rules window alone until that one is closed
    # by its own Alt+C.
    p, t, h = title_and_rules(s)
    t.activate()
    t.keys("alt+s")
    q = p.window("質問1")
    p.expect_screen("質問1", CAP_RULES)
    q.activate()
    q.keys("alt+n")
    p.window("質問2")
    q.keys("alt+F4")
    p.expect_screen(CAP_RULES)
    p.expect_running()
    h.activate()
    h.shoot("close-rules-alone")
    h.keys("alt+c")
    p.no_window(CAP_RULES, "Alt+C (閉じる) in the rules window left it open")
    p.expect_exit()
