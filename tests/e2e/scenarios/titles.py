# SPDX-License-Identifier: MIT
"""Every window's title bar shows its caption as it is, and nothing more."""

from e2elib.core import Failure
from e2elib.session import CAP_RESULT, CAP_RULES, CAP_TITLE
from e2elib.x11 import shoot_desktop


def run(s):
    bad = []

    def expect_bar(window, caption):
        bar = window.title_bar()
        if bar != caption:
            bad.append(f'"{bar}" instead of "{caption}"')

    p = s.start()
    t = p.window(CAP_TITLE)
    expect_bar(t, CAP_TITLE)
    t.keys("alt+h")
    h = p.window(CAP_RULES)
    expect_bar(h, CAP_RULES)
    shoot_desktop(s, "desktop-title-bars")
    t.activate()
    t.keys("alt+s")
    q = p.window("質問1")
    expect_bar(q, "質問1")
    for i in range(2, 6):
        q.keys("alt+n")
        p.window(f"質問{i}")
        expect_bar(q, f"質問{i}")
    q.keys("alt+n")
    r = p.window(CAP_RESULT)
    expect_bar(r, CAP_RESULT)
    shoot_desktop(s, "desktop-title-bars-result")
    if bad:
        raise Failure(f"title bars do not show the captions: {bad}")
    r.keys("alt+q")
    p.expect_exit()
