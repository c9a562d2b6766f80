# SPDX-License-Identifier: MIT
"""The packaged program started as a desktop menu starts it: Exec= of its
installed desktop entry, in the working directory Path=. Its window has the
class that the entry's StartupWMClass names (task bars group it under the
entry) and offers its icon from 16 up to 256 px; Close ends it with status
0. Then dpkg removes the package, and nothing of it is left."""

import os

from e2elib.core import Failure, tool
from e2elib.install import desktop_key
from e2elib.screens import check_title
from e2elib.session import CAP_TITLE

# The Debian package is built and installed with dpkg into a scratch root
# before the X server starts.
INSTALLS = "deb"

ICONS = "".join(f"Icon ({n} x {n}) " for n in (16, 24, 32, 48, 64, 128, 256))


def run(s):
    inst = s.installed
    version = f"vorbix {os.environ['VORBIX_VERSION']}"   # project(VERSION)
    if version not in tool(inst.program, "--version").stdout.splitlines():
        raise Failure(f"the installed program's --version is not '{version}'")
    p = s.start(inst.path, [inst.program, *inst.args])
    t = p.window(CAP_TITLE)
    p.expect_screen(CAP_TITLE)
    check_title(t, "title")

    wm_class, entry_class = t.wm_class(), desktop_key(inst.entry, "StartupWMClass")
    if not entry_class or wm_class != entry_class:
        raise Failure(f"the window's WM_CLASS class is '{wm_class}', the entry's StartupWMClass '{entry_class}'")
    # The sizes over 64 px follow the window's first paint.
    p.wait("the window to offer its icon from 16 to 256 px", lambda: t.icon_sizes() == ICONS,
           explain=lambda: f"it offers [{t.icon_sizes()}]")
    s.log(f"WM_CLASS class {wm_class} = StartupWMClass; icon sizes {t.icon_sizes()}")

    t.activate()
    t.keys("alt+c")
    p.expect_exit()

    done = tool(*inst.dpkg, "--purge", "vorbix", timeout=None)
    with open(s.path("dpkg-purge.log"), "w") as f:
        f.write(done.stdout + done.stderr)
    if done.returncode != 0:
        raise Failure(f"dpkg --purge failed: {done.stdout}{done.stderr}")
    kept = {"var", "var/lib", "var/lib/dpkg"}
    left = []
    for folder, dirs, files in os.walk(inst.root):
        for name in dirs + files:
            rel = os.path.relpath(os.path.join(folder, name), inst.root)
            if rel not in kept and not rel.startswith("var/lib/dpkg/"):
                left.append(rel)
    if left:
        raise Failure(f"left after removing the package: {left}")
    s.log("dpkg removed the package; nothing is left")
