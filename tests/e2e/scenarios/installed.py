# SPDX-License-Identifier: MIT
"""The installed program started as a desktop menu starts it: Exec= of its
installed desktop entry, in the working directory Path=. Its rules window
must show the shipped rules file: pixel for pixel the window that the same
program shows when started in the build tree's data folder (which holds the
same file). Started from a terminal in an empty folder, the installed
program and the build tree's program find their own copy, ../share/vorbix
from their executable's folder, and show the same. A copy of the program in
a folder without ../share/vorbix, started in an empty folder, has the rules
file in neither place and explains that instead."""

import os
import shutil

from e2elib.core import Failure
from e2elib.pixels import differing_pixels
from e2elib.screens import check_rules
from e2elib.session import CAP_RULES, CAP_TITLE
from e2elib.x11 import shoot_desktop

# The build tree is installed into a scratch prefix before the X server starts.
INSTALLS = "tree"


def rules_window(s, name, folder, program=None):
    """Starts PROGRAM (the installed one unless given) in FOLDER, opens the
    rules window by keys, saves it as rules-NAME.png, closes the rules window
    and then the program, which must end with status 0; returns the path."""
    program = program or s.installed.program
    p = s.start(folder, [program, *s.installed.args])
    t = p.window(CAP_TITLE)
    p.expect_screen(CAP_TITLE)
    # The window's process is that program, in that folder.
    exe, cwd = os.readlink(f"/proc/{p.pid}/exe"), os.readlink(f"/proc/{p.pid}/cwd")
    if exe != os.path.realpath(program):
        raise Failure(f"the running program is {exe}, not {program}")
    if cwd != os.path.realpath(folder):
        raise Failure(f"the program runs in {cwd}, not in {folder}")
    t.activate()
    t.keys("alt+h")
    h = p.window(CAP_RULES)
    p.expect_screen(CAP_TITLE, CAP_RULES)
    h.activate()
    png = check_rules(h, f"rules-{name}")
    shoot_desktop(s, f"desktop-{name}")
    h.keys("alt+c")
    p.expect_screen(CAP_TITLE)
    p.expect_running()
    t.activate()
    t.keys("alt+c")
    p.expect_exit()
    return png


def run(s):
    empty, lonely = s.path("empty"), s.path("lonely/bin")
    os.makedirs(empty)
    os.makedirs(lonely)
    shutil.copy(s.installed.program, os.path.join(lonely, "vorbix"))
    installed = rules_window(s, "installed", s.installed.path)
    for name, folder, program, what in [
            ("elsewhere", empty, None, "the installed program started in an empty folder"),
            ("build", s.rules_dir, None, "the program in the build tree's data folder"),
            ("build-elsewhere", empty, s.program, "the build tree's program started in an empty folder")]:
        png = rules_window(s, name, folder, program)
        ae = differing_pixels(installed, png, s.artifact(f"diff-{os.path.basename(png)}"))
        if ae != 0:
            raise Failure(f"{what}: the rules window differs from the installed program's in Path= in {ae} pixels")
    missing = rules_window(s, "missing", empty, os.path.join(lonely, "vorbix"))
    ae = differing_pixels(installed, missing, s.artifact("diff-installed-missing.png"))
    if ae == 0:
        raise Failure("a program without a rules file in either place shows the shipped rules")
    s.log(f"every rules window equals the installed program's in Path=; without a rules file it differs in {ae} pixels")
