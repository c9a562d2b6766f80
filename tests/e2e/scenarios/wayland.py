# SPDX-License-Identifier: MIT
"""The program under Wayland (QT_QPA_PLATFORM=wayland, no X display): the
title window has the app id and the title; it is pixel for pixel the title
window that X11 shows, as the same build drew it in the same test run (a
picture from another system may differ in its fonts' anti-aliasing); one
game by keys to the result window, with the real Orca listening; Quit ends
the program with status 0. Needs VORBIX_X11_TITLE, the X11 run's picture of
the title window.

With a screen reader: Orca 43 does not start without an X display. A
player's Wayland desktop has one for it (Xwayland); here a private Xvfb
stands in, for Orca only, while the program stays on Wayland. Orca hears
the program through the accessibility bus as under X11: the title window's
caption and focused button, and at each question the box's number once and
the question's text once. The game is played with Alt+N from the question
box, the way where the box keeps the focus. Orca's own commands (Where Am
I, the title) cannot be typed here: wtype's virtual keyboard sends its keys
to sway with keycodes of its own keymap, which never reach Orca's keyboard
on the X display; nor does Orca echo the keys. That is left as it is."""

import os

from e2elib import clock, orca, x11
from e2elib.core import Failure
from e2elib.pixels import differing_pixels
from e2elib.session import CAP_RESULT, CAP_TITLE
from e2elib.wayland import APP_ID

# A headless sway in place of Xvfb and openbox.
DISPLAY = "wayland"

# The first game of the Orca scenario's clock, every question answered with
# its first option: these questions in turn.
ITEM = "腐った肉"
VARIANTS = ["Q1", "Q2", "Q3", "Q4A", "Q5A"]


def run(s):
    x11_title = os.environ.get("VORBIX_X11_TITLE")
    if not x11_title:
        raise Failure("VORBIX_X11_TITLE is not set (tests/e2e/CMakeLists.txt sets it)")
    if not os.path.isfile(x11_title):
        raise Failure(f"no X11 picture of the title window at {x11_title} (the tour scenario takes it)")
    if orca.GAMES[0][0] != ITEM or orca.GAMES[0][1] != "first":
        raise Failure("the Orca scenario's first game is no longer the one this run plays")
    questions = orca.read_questions()

    reader = orca.ScreenReader.start(s, "ja_JP.UTF-8", display=x11.start_xvfb(s.processes, s.work, s.env, s.log))
    reader.mark()
    env = {**reader.env, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    p = s.start(env={**env, **clock.held_at(orca.CLOCK, {**s.env, **env})})
    p.wait_focused(CAP_TITLE)
    s.log(f'title window "{CAP_TITLE}", app id {APP_ID}')
    reader.hear(p, CAP_TITLE, "スタート(S)")
    title = p.shoot("title", s.rect.client("Form1"))
    ae = differing_pixels(title, x11_title, s.artifact("diff-title.png"))
    if ae != 0:
        raise Failure(f"the title window differs from the X11 one ({x11_title}) in {ae} pixels (diff-title.png)")

    reader.mark()
    p.alt("s")
    for n, variant in enumerate(VARIANTS, start=1):
        q = questions[variant]
        p.wait_focused(f"質問{n}")
        start = reader.at
        reader.hear(p, f"質問{n}", q.text)
        # Everything Orca says for this question has been said once the
        # last option's new name has reached it.
        if n > 1:
            p.wait(f'a name change carrying "{q.options[-1]}"',
                   lambda: reader.name_change_carries_name("radio button", q.options[-1]))
        reader.mark()
        p.alt("n")
        reader.heard_once(start, reader.at, q.text)
        if not 1 <= reader.times(start, reader.at, f"質問{n}") <= 1 + int(n == 1):
            raise Failure(f'"質問{n}" was heard {reader.times(start, reader.at, f"質問{n}")} times')
        s.log(f"question {n} ({variant}) heard once")
    p.wait_focused(CAP_RESULT)
    reader.hear(p, f"答えは、{ITEM}でした！")
    s.log(f'played to the result window "{CAP_RESULT}"')
    p.shoot("result", s.rect.client("Form3"))
    p.alt("q")
    p.expect_exit()
    reader.no_exceptions()
    reader.no_events_from_gone_objects()
