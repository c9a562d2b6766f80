#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_installer.py BIN ARTIFACTS CPACK CONFIG: makes the installer with
CPack, twice (the same bytes both times) and checks its version
information; installs it silently (/S) in a Wine prefix of the run's own,
without administrator rights, with the licences, one Start-menu shortcut
and an uninstall entry with its size; installs it again over itself, and
into another folder (/D=), which removes the first copy; starts the installed program from its
Start-menu shortcut and quits it, uninstalls silently, and checks that
nothing is left in either folder: no file, no Start-menu entry, no registry
key."""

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


# The installed files: the program, its rules file, the read-me, the
# licence and the notices of the runtime linked into the program.
INSTALLED = ("vorbix.exe", RULES_NAME, "README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "Uninstall.exe")
# The installer's own version information, as its file's properties show it.
VERSION_INFO = (("ProductName", "Vorbix"), ("CompanyName", "Vok"),
                ("LegalCopyright", "Copyright (c) 2026 Vok, MIT License"))


def make_installer(w, cpack, config, name):
    out = w.path(name)
    made = w.tool(cpack, "--config", config, "-G", "NSIS", "-B", out, timeout=None)
    if made.returncode != 0:
        raise Failure(f"cpack failed: {made.stdout}{made.stderr}")
    installers = sorted(glob.glob(os.path.join(out, "vorbix-*-windows-x64.exe")))
    if not installers:
        raise Failure(f"no installer in {out}")
    return installers[0]


def version_value(data, key):
    """A string of a VERSIONINFO resource: the UTF-16 key, its padding to
    four bytes, then the value up to its NUL."""
    at = data.find((key + "\0").encode("utf-16-le"))
    if at < 0:
        return None
    at += 2 * (len(key) + 1)
    while at % 4:
        at += 1
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def reg_value(w, name):
    # reg writes in the console's code page, 932 in the Japanese locale.
    done = w.wine_tool("reg", "query", KEY, "/v", name, encoding="cp932")
    if done.returncode != 0:
        return None
    for line in wine.lines_of(done.stdout):
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[2]
    return None


def on_c(w, path):
    """The Windows path of a path in the prefix's drive C:."""
    c = os.path.join(w.env["WINEPREFIX"], "drive_c")
    return "C:\\" + os.path.relpath(path, c).replace("/", "\\")


def expect_installed(w, folder, menu):
    for f in INSTALLED:
        if not os.path.isfile(os.path.join(folder, f)):
            raise Failure(f"not installed: {os.path.join(folder, f)}")
    with open(os.path.join(folder, "LICENSE.txt"), "rb") as got, \
            open(os.path.join(HERE, "..", "..", "LICENSE"), "rb") as want:
        if got.read() != want.read().replace(b"\n", b"\r\n"):
            raise Failure("the installed LICENSE.txt is not the repository's LICENSE (with CR LF)")
    with open(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), encoding="utf-8") as f:
        notices = f.read()
    for part in ("winpthreads", "GCC RUNTIME LIBRARY EXCEPTION", "the mingw-w64 project"):
        if part not in notices:
            raise Failure(f"THIRD-PARTY-NOTICES.txt does not have '{part}'")
    # One shortcut, not a folder holding one.
    if not os.path.isfile(os.path.join(menu, "Vorbix.lnk")):
        raise Failure(f"no Start-menu shortcut Vorbix.lnk in {menu}")
    if os.path.exists(os.path.join(menu, "Vorbix")):
        raise Failure(f"a Start-menu folder: {left_behind(os.path.join(menu, 'Vorbix'))}")
    if reg_value(w, "UninstallString") is None:
        raise Failure(f"no uninstall entry {KEY}")
    if reg_value(w, "InstallLocation") != on_c(w, folder):
        raise Failure(f"the uninstall entry's InstallLocation is {reg_value(w, 'InstallLocation')}, "
                      f"not {on_c(w, folder)}")
    size = reg_value(w, "EstimatedSize")
    if size is None or int(size, 16) == 0:
        raise Failure(f"the uninstall entry's EstimatedSize is {size}")
    # The size in KiB of what is installed, give or take the rounding.
    files = sum(os.path.getsize(os.path.join(folder, f)) for f in INSTALLED) // 1024
    if not files - len(INSTALLED) <= int(size, 16) <= files + len(INSTALLED):
        raise Failure(f"EstimatedSize {int(size, 16)} KiB, the files have {files} KiB")
    if not filecmp.cmp(os.path.join(folder, RULES_NAME), os.path.join(HERE, "..", "..", "data", RULES_NAME),
                       shallow=False):
        raise Failure("the installed rules file differs")


def run(w, cpack, config):
    installer = make_installer(w, cpack, config, "package")
    again = make_installer(w, cpack, config, "package-again")
    if not filecmp.cmp(installer, again, shallow=False):
        raise Failure(f"the installer made twice differs: {installer} {again}")
    with open(installer, "rb") as f:
        data = f.read()
    for key, value in VERSION_INFO:
        if version_value(data, key) != value:
            raise Failure(f"the installer's version information: {key} is {version_value(data, key)!r}, "
                          f"expected {value!r}")
    w.log(f"the installer is the same made twice; its version information: "
          f"{', '.join(f'{k}={version_value(data, k)}' for k in ('ProductName', 'ProductVersion', 'LegalCopyright'))}")
    installers = [installer]

    c = os.path.join(w.env["WINEPREFIX"], "drive_c")
    homes = [h for h in sorted(glob.glob(os.path.join(c, "users", "*", "AppData"))) if "/Public/" not in h]
    if not homes:
        raise Failure("no user folder in the prefix")
    first = os.path.join(homes[0], "Local", "Programs", "Vorbix")
    menu = os.path.join(homes[0], "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")

    if w.wine_tool(installers[0], "/S", timeout=None).returncode != 0:
        raise Failure("the installer failed")
    w.tool(w.wineserver, "-w", timeout=None)
    expect_installed(w, first, menu)
    w.log(f"installed in {first}, with a Start-menu shortcut")
    # Installed again over itself: the copy is removed and written anew.
    if w.wine_tool(installers[0], "/S", timeout=None).returncode != 0:
        raise Failure("the installer failed, installing over the installed copy")
    w.tool(w.wineserver, "-w", timeout=None)
    expect_installed(w, first, menu)

    # Installed again into another folder: the copy in the first is
    # removed, none is left behind.
    folder = os.path.join(c, "ゲーム", "Vorbix")
    if w.wine_tool(installers[0], "/S", "/D=" + on_c(w, folder), timeout=None).returncode != 0:
        raise Failure("the installer failed, installing into another folder")
    w.tool(w.wineserver, "-w", timeout=None)
    if os.path.exists(first):
        raise Failure(f"the first copy is left behind: {left_behind(first)}")
    expect_installed(w, folder, menu)
    w.log(f"installed again in {folder}: the first copy is gone")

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
    for path in (folder, first, os.path.join(menu, "Vorbix.lnk"), os.path.join(menu, "Vorbix")):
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
