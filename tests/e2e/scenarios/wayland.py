# SPDX-License-Identifier: MIT
"""The program under Wayland (QT_QPA_PLATFORM=wayland, no X display): the
title window has the app id and the title; it is pixel for pixel the title
window that X11 shows, as the same build drew it in the same test run (a
picture from another system may differ in its fonts' anti-aliasing); one
game by keys to the result window; Quit ends the program with status 0.
Needs VORBIX_X11_TITLE, the X11 run's picture of the title window."""

import os

from e2elib.core import Failure
from e2elib.pixels import differing_pixels
from e2elib.session import CAP_RESULT, CAP_TITLE
from e2elib.wayland import APP_ID

# A headless sway in place of Xvfb and openbox.
DISPLAY = "wayland"


def run(s):
    x11_title = os.environ.get("VORBIX_X11_TITLE")
    if not x11_title:
        raise Failure("VORBIX_X11_TITLE is not set (tests/e2e/CMakeLists.txt sets it)")
    if not os.path.isfile(x11_title):
        raise Failure(f"no X11 picture of the title window at {x11_title} (the tour scenario takes it)")
    p = s.start()
    p.wait_focused(CAP_TITLE)
    s.log(f'title window "{CAP_TITLE}", app id {APP_ID}')
    title = p.shoot("title", s.rect.client("Form1"))
    ae = differing_pixels(title, x11_title, s.artifact("diff-title.png"))
    if ae != 0:
        raise Failure(f"the title window differs from the X11 one ({x11_title}) in {ae} pixels (diff-title.png)")

    p.alt("s")
    for q in range(1, 6):
        p.wait_focused(f"質問{q}")
        p.alt("n")
    p.wait_focused(CAP_RESULT)
    s.log(f'played to the result window "{CAP_RESULT}"')
    p.shoot("result", s.rect.client("Form3"))
    p.alt("q")
    p.expect_exit()
