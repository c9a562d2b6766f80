#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_installer.py BIN ARTIFACTS CPACK CONFIG: makes the installer with
CPack, installs it silently (/S) in a Wine prefix of the run's own, without
administrator rights, starts the installed program from its Start-menu
entry and quits it, uninstalls silently, and checks that nothing is left:
no file, no Start-menu entry, no registry key."""

import filecmp
import glob
import os
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from e2elib import wine                                  # noqa: E402
from e2elib.core import Failure                          # noqa: E402
from e2elib.session import CAP_TITLE, RULES_NAME         # noqa: E402

KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vorbix"


def left_behind(path):
    found = [path] + [os.path.join(d, n) for d, dirs, files in os.walk(path) for n in dirs + files]
    return "\n".join(found)


def run(w, cpack, config):
    out = w.path("package")
    made = w.tool(cpack, "--config", config, "-G", "NSIS", "-B", out, timeout=None)
    if made.returncode != 0:
        raise Failure(f"cpack failed: {made.stdout}{made.stderr}")
    installers = sorted(glob.glob(os.path.join(out, "vorbix-*-windows-x64.exe")))
    if not installers:
        raise Failure(f"no installer in {out}")

    c = os.path.join(w.env["WINEPREFIX"], "drive_c")
    homes = [h for h in sorted(glob.glob(os.path.join(c, "users", "*", "AppData"))) if "/Public/" not in h]
    if not homes:
        raise Failure("no user folder in the prefix")
    folder = os.path.join(homes[0], "Local", "Programs", "Vorbix")
    menu = os.path.join(homes[0], "Roaming", "Microsoft", "Windows", "Start Menu", "Programs", "Vorbix")

    if w.wine_tool(installers[0], "/S", timeout=None).returncode != 0:
        raise Failure("the installer failed")
    w.tool(w.wineserver, "-w", timeout=None)
    for f in ("vorbix.exe", RULES_NAME, "README.txt", "Uninstall.exe"):
        if not os.path.isfile(os.path.join(folder, f)):
            raise Failure(f"not installed: {os.path.join(folder, f)}")
    if not os.path.isfile(os.path.join(menu, "Vorbix.lnk")):
        raise Failure(f"no Start-menu entry in {menu}")
    if w.wine_tool("reg", "query", KEY, "/v", "UninstallString").returncode != 0:
        raise Failure(f"no uninstall entry {KEY}")
    if not filecmp.cmp(os.path.join(folder, RULES_NAME), os.path.join(HERE, "..", "..", "data", RULES_NAME),
                       shallow=False):
        raise Failure("the installed rules file differs")
    w.log(f"installed in {folder}, with a Start-menu entry")

    # Started from the Start-menu entry, as a player does; the title window
    # comes up and the program ends with status 0 on Alt+F4.
    w.start_app("start", "/wait", "/unix", os.path.join(menu, "Vorbix.lnk"), launcher=True)
    w.wait_window(CAP_TITLE)
    w.shoot("installed-title")
    w.keys(CAP_TITLE, "alt+f4")
    w.app.expect_exit()

    if w.wine_tool(os.path.join(folder, "Uninstall.exe"), "/S", timeout=None).returncode != 0:
        raise Failure("the uninstaller failed")
    w.tool(w.wineserver, "-w", timeout=None)
    for path in (folder, menu):
        if os.path.exists(path):
            raise Failure(f"left behind: {left_behind(path)}")
    if w.wine_tool("reg", "query", KEY).returncode == 0:
        raise Failure("the uninstall entry is still there")
    w.log("uninstalled, nothing left")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(f"usage: {sys.argv[0]} BIN ARTIFACTS CPACK CONFIG")
    bin_dir, artifacts, cpack, config = sys.argv[1:]
    sys.exit(wine.main("install", lambda w: run(w, cpack, config), bin_dir, artifacts))
