# SPDX-License-Identifier: MIT
"""Control characters and a right-to-left override in a rules file, on the
real X server with this machine's fonts. The rules window shows each control
character as its own picture: a file of NUL characters and one of ESC
characters, the same otherwise, give different windows (were the pictures
missing from every font, both would show the same empty boxes). A line that
opens a right-to-left override does not turn the line after it around: the
window equals the one of a file whose override line is closed by PDF. The
screenshots stay in the artifacts (rules-controls.png shows the control
pictures in code page 932 text)."""

import os

from e2elib.core import Failure
from e2elib.pixels import differing_pixels
from e2elib.screens import check_rules
from e2elib.session import CAP_RULES, CAP_TITLE, RULES_NAME


def rules_window(s, name, folder, content):
    """Starts the program in FOLDER with CONTENT as its rules file, opens the
    rules window by keys, saves it as rules-NAME.png, ends the program and
    returns the picture's path."""
    with open(os.path.join(folder, RULES_NAME), "wb") as f:
        f.write(content)
    p = s.start(folder)
    t = p.window(CAP_TITLE)
    t.activate()
    t.keys("alt+h")
    h = p.window(CAP_RULES)
    h.activate()
    png = check_rules(h, f"rules-{name}")
    h.keys("alt+c")
    p.expect_screen(CAP_TITLE)
    t.activate()
    t.keys("alt+c")
    p.expect_exit()
    return png


def run(s):
    folder = s.path("controls")
    os.mkdir(folder)
    rules_window(s, "controls", folder,
                 b"#Controls \x01\x02\r\nNUL:\x00 SOH:\x01 ESC:\x1b BEL:\x07 DEL:\x7f US:\x1f TAB:\tend\r\n"
                 b"\x82\xa0\x82\xa2 \x00\x00\x00 end\r\n")

    nul = rules_window(s, "nul", folder, b"#Pictures\r\n" + b"\x00" * 8 + b"\r\n")
    esc = rules_window(s, "esc", folder, b"#Pictures\r\n" + b"\x1b" * 8 + b"\r\n")
    pictures = differing_pixels(nul, esc, s.artifact("diff-nul-esc.png"))
    if pictures == 0:
        raise Failure("NUL and ESC look the same in the rules window")

    # U+202E then, closed or not, U+202C at the end of its line.
    override = "x\u202eabc".encode()
    opened = rules_window(s, "open", folder, b"#Override\r\n" + override + b"\r\ndef ghi\r\n")
    closed = rules_window(s, "closed", folder, b"#Override\r\n" + override + "\u202c".encode() + b"\r\ndef ghi\r\n")
    ae = differing_pixels(opened, closed, s.artifact("diff-override.png"))
    if ae != 0:
        raise Failure(f"an override not closed in its line changes what follows ({ae} pixels, diff-override.png)")
    s.log(f"control pictures differ in {pictures} pixels; an open override stays in its line")
