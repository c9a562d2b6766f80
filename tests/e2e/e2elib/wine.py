# SPDX-License-Identifier: MIT
"""The runs of the Windows build under Wine (tests/win32/): a private Xvfb,
a Wine prefix of the run's own with Wine's virtual desktop at the run's DPI
(Wine draws the window frames, so no window manager is needed), and the
driver (driver.exe, tests/win32/driver.cpp), which reads the windows and
types through the Win32 API.

A run is one WineRun, used as a context: setup() makes the prefix and the X
server; start_app() starts a Windows program and returns an App; the
window's dump, its lines and the keys go through the driver. A check that
does not hold raises Failure; main() prints it with a picture of the
desktop and the program's output, and the run's end ends every process of
the run (the Wine server included, which carries the run's mark too)."""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

from . import core, x11
from .core import HANG, Failure, wait_until


def wine_binaries():
    """wine64 and its wineserver, as Debian installs them or on the PATH."""
    wine = "/usr/lib/wine/wine64"
    if not os.access(wine, os.X_OK):
        wine = shutil.which("wine64") or shutil.which("wine") or "wine"
    server = os.path.join(os.path.dirname(wine), "wineserver")
    if not os.access(server, os.X_OK):
        server = shutil.which("wineserver") or "wineserver"
    return wine, server


def windows_path(path):
    """The Windows path of a Unix path (drive Z: is the Unix root)."""
    return "Z:" + path.replace("/", "\\")


# The Japanese fonts that the prefix's font links name, as Windows links its
# UI fonts to its own Japanese ones (MS UI Gothic, Meiryo, Yu Gothic UI): the
# file as Wine finds it among the system's fonts, and the face.
JAPANESE_LINKS = ("ipagp.ttf,IPAPGothic", "NotoSansCJK-Regular.ttc,Noto Sans CJK JP")
# The UI fonts that Wine draws its menus, window titles and dialogs in
# outside a Japanese locale (Tahoma, "MS Shell Dlg"), and Windows' own.
LINKED_FACES = ("Tahoma", "Microsoft Sans Serif", "MS Sans Serif", "Segoe UI", "Lucida Sans Unicode")


def reg_multi_sz(values):
    """A REG_MULTI_SZ value as regedit's hex(7) notation in a UTF-16 .reg
    file (a file without a byte-order mark regedit reads in the ANSI code
    page, which outside a Japanese locale has no Japanese)."""
    data = ("\0".join(values) + "\0\0").encode("utf-16-le")
    return "hex(7):" + ",".join(f"{b:02x}" for b in data)


# Windows' Japanese faces, as the fonts present stand in for them.
# Windows' Japanese faces, under their English and Japanese names, as the
# fonts present stand in for them.
JAPANESE_FACES = (("MS UI Gothic", "IPAPGothic"), ("MS PGothic", "IPAPGothic"), ("MS Gothic", "IPAGothic"),
                  ("ＭＳ Ｐゴシック", "IPAPGothic"), ("ＭＳ ゴシック", "IPAGothic"),
                  ("Meiryo", "IPAPGothic"), ("Meiryo UI", "IPAPGothic"), ("メイリオ", "IPAPGothic"),
                  ("Yu Gothic UI", "IPAPGothic"))


def font_links_reg():
    """The registry's font links (FontLink\\SystemLink) of the UI fonts to
    the Japanese fonts present, as a Windows with Japanese fonts has them in
    every display language, and those fonts in the place of Windows'
    Japanese faces (Wine's Fonts\\Replacements): a dialog that names MS UI
    Gothic or ＭＳ Ｐゴシック (the installer's) gets a Japanese font, as on
    Windows. A .reg file to write in UTF-16."""
    key = "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\n"
    links = key + "".join(f'"{face}"={reg_multi_sz(JAPANESE_LINKS)}\n' for face in LINKED_FACES) + "\n"
    replacements = "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n" + "".join(
        f'"{face}"="{present}"\n' for face, present in JAPANESE_FACES) + "\n"
    return "Windows Registry Editor Version 5.00\n\n" + links + replacements


def driver_argument(text):
    """An argument for the driver that passes any Unix locale: non-ASCII
    text as "=x" and its UTF-8 in hexadecimal (driver.cpp)."""
    return text if text.isascii() and not text.startswith("=x") else "=x" + text.encode("utf-8").hex()


def lines_of(text):
    """A Windows console's output as lines: it ends them with CR LF."""
    return text.replace("\r", "").splitlines()


class App:
    """A Windows program started in the background; its output in a file."""

    def __init__(self, popen, out, launcher):
        self.popen = popen
        self.out = out
        self.launcher = launcher

    def ended(self):
        return self.popen.poll() is not None

    def output(self):
        with open(self.out, encoding="utf-8", errors="replace") as f:
            return f.read().replace("\r", "")

    def printed(self, line):
        """The program has written that line."""
        return line in self.output().splitlines()

    def expect_printed(self, line):
        wait_until(f"the program to write '{line}'", lambda: self.printed(line), interval=0.2,
                   explain=lambda: "it did not")

    def expect_exit(self):
        """The program ends by itself with status 0."""
        wait_until(f"the program to end (still running {HANG:.0f} s after it should have ended)",
                   self.ended, interval=0.2)
        if self.popen.returncode != 0:
            raise Failure(f"the program ended with status {self.popen.returncode}, expected 0")


# The system colours of Windows' "High Contrast Black", as a prefix's
# registry holds them (HKEY_CURRENT_USER\Control Panel\Colors). Wine 8 reads
# them, but does not implement the high-contrast flag (SPI_GETHIGHCONTRAST
# stays off), so a run with them is a dark scheme as the program sees it.
HIGH_CONTRAST_BLACK = {
    "Background": "0 0 0", "Window": "0 0 0", "WindowText": "255 255 255", "WindowFrame": "255 255 255",
    "ButtonFace": "0 0 0", "ButtonText": "255 255 255", "ButtonShadow": "128 128 128",
    "ButtonHilight": "255 255 255", "ButtonLight": "192 192 192", "ButtonDkShadow": "255 255 255",
    "Menu": "0 0 0", "MenuText": "255 255 255", "MenuBar": "0 0 0", "MenuHilight": "26 235 255",
    "Hilight": "26 235 255", "HilightText": "0 0 0", "GrayText": "63 242 63", "InfoWindow": "0 0 0",
    "InfoText": "255 255 255", "Scrollbar": "0 0 0", "AppWorkSpace": "0 0 0",
    "ActiveTitle": "128 0 128", "InactiveTitle": "0 128 0", "TitleText": "255 255 255",
    "InactiveTitleText": "255 255 255", "ActiveBorder": "128 128 128", "InactiveBorder": "192 192 192",
}

# The fonts a run without Japanese fonts sees: fontconfig (through which
# Wine finds the machine's fonts) given DejaVu only, which has no Japanese
# glyph and no code page 932; Debian's Wine brings no fonts of its own. Its
# math face is left out: Wine would map every face it lacks to that one,
# whose line is four times its size, as no Windows does.
LATIN_FONTS = "/usr/share/fonts/truetype/dejavu"
LATIN_FONTS_LEFT_OUT = "*DejaVuMath*"


class WineRun:
    def __init__(self, scenario, bin_dir, artifacts=None, dpi=96, locale="ja_JP.UTF-8", font_links=False,
                 scheme=None, fonts=None):
        self.scenario = scenario
        self.bin = bin_dir
        self.artifacts = artifacts      # screenshots and dumps; None for a run that keeps none
        self.dpi = dpi
        self.locale = locale            # LANG and LC_ALL of Wine and its programs
        self.font_links = font_links    # the UI fonts linked to the Japanese ones
        self.scheme = scheme            # "dark": High Contrast Black's colours
        self.fonts = fonts              # "latin": no Japanese font at all
        self.wine, self.wineserver = wine_binaries()
        self.work = None
        self.processes = None
        self.env = None
        self.app = None                 # the App started last
        self.display = None

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix="vorbix-wine.", dir=os.environ.get("TMPDIR") or "/tmp")
        self.processes = core.Processes(self.work)
        return self

    def __exit__(self, *exc):
        if self.env is not None:
            self.tool(self.wineserver, "-k", timeout=HANG)
            self.tool(self.wineserver, "-w", timeout=HANG)
        left = self.processes.end_all()
        if left:
            self.log(f"ended at the run's end: {', '.join(left)}")
        shutil.rmtree(self.work, ignore_errors=True)
        return False

    def log(self, message):
        print(f"win32[{self.scenario}]: {message}", file=sys.stderr, flush=True)

    def path(self, name):
        return os.path.join(self.work, name)

    def artifact(self, name):
        return os.path.join(self.artifacts, name)

    def tool(self, *command, timeout=HANG):
        """An outside tool to its end, in the run's environment (with its
        mark); timeout None for one that builds or installs."""
        return core.tool(*command, env=self.processes.environment(self.env), timeout=timeout)

    def wine_tool(self, *command, timeout=HANG, encoding="utf-8"):
        """A Windows program under Wine to its end, as tool() does. Its
        output goes through files, not pipes: the first Wine process of a
        prefix starts the Wine server and the desktop, which keep its
        handles, and a pipe would not end before they do. A console
        program of Wine's own (reg) writes in the console's code page:
        ENCODING reads it."""
        env = self.processes.environment(self.env)
        with tempfile.TemporaryFile(dir=self.work) as out, tempfile.TemporaryFile(dir=self.work) as err:
            try:
                rc = subprocess.run([self.wine, *command], env=env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=err, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                rc = 124
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(command, rc, out.read().decode(encoding, "replace"),
                                               err.read().decode(encoding, "replace"))

    def setup(self):
        """The run's Wine prefix with its settings, and the X server."""
        if self.artifacts is not None:
            os.makedirs(self.artifacts, exist_ok=True)
            for old in glob.glob(self.artifact(f"*-{self.dpi}.png")) + glob.glob(self.artifact(f"*-{self.dpi}.controls")):
                # Another run at the same DPI may be clearing them too.
                try:
                    os.remove(old)
                except FileNotFoundError:
                    pass
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(WINEPREFIX=self.path("prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=",
                   # The Japanese locale gives Wine's own window titles and
                   # menus a Japanese font, as a Japanese Windows has; in
                   # another, font_links gives them the Japanese glyphs.
                   LANG=self.locale, LC_ALL=self.locale)
        if self.fonts == "latin":
            conf = self.path("fonts.conf")
            with open(conf, "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                        f"<fontconfig>\n  <dir>{LATIN_FONTS}</dir>\n"
                        f"  <selectfont><rejectfont><glob>{LATIN_FONTS_LEFT_OUT}</glob></rejectfont></selectfont>\n"
                        f"  <cachedir>{self.path('fontconfig-cache')}</cachedir>\n</fontconfig>\n")
            env["FONTCONFIG_FILE"] = conf
        self.env = env
        start = time.monotonic()
        boot = self.wine_tool("wineboot", "--init", timeout=None)
        if boot.returncode != 0:
            raise Failure(f"wineboot failed: {boot.stdout}{boot.stderr}")
        self.tool(self.wineserver, "-w", timeout=None)
        self.log(f"Wine prefix made in {time.monotonic() - start:.1f} s")
        reg = self.path("settings.reg")
        with open(reg, "w", encoding="utf-8", newline="\r\n") as f:
            f.write("Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n\"Desktop\"=\"Default\"\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n\"Default\"=\"1024x768\"\n\n"
                    f"[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"LogPixels\"=dword:{self.dpi:08x}\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n\"ShowCrashDialog\"=dword:00000000\n\n")
            if self.scheme == "dark":
                f.write("[HKEY_CURRENT_USER\\Control Panel\\Colors]\n"
                        + "".join(f'"{k}"="{v}"\n' for k, v in HIGH_CONTRAST_BLACK.items()) + "\n"
                        "[HKEY_CURRENT_USER\\Control Panel\\Accessibility\\HighContrast]\n"
                        '"Flags"="127"\n"High Contrast Scheme"="High Contrast Black"\n\n')
        regs = [reg]
        if self.font_links:
            regs.append(self.path("font-links.reg"))
            with open(regs[-1], "w", encoding="utf-16", newline="\r\n") as f:
                f.write(font_links_reg())
        for r in regs:
            # A loaded machine has seen regedit fail once on a new prefix
            # and work at once after: a second try, after the Wine server
            # has settled, before the run fails with what regedit said.
            for attempt in (1, 2):
                done = self.wine_tool("regedit", "/S", windows_path(r), timeout=None)
                if done.returncode == 0:
                    break
                self.log(f"regedit {os.path.basename(r)}: exit status {done.returncode} (try {attempt})"
                         f"\n{done.stdout}{done.stderr}")
                self.tool(self.wineserver, "-w", timeout=None)
            else:
                raise Failure(f"the prefix's settings could not be written ({os.path.basename(r)}): "
                              f"regedit's exit status {done.returncode}\n{done.stdout}{done.stderr}")
        self.tool(self.wineserver, "-w", timeout=None)
        self.display = x11.start_xvfb(self.processes, self.work, self.env, self.log)
        self.env["DISPLAY"] = self.display

    # --- programs and the driver ---------------------------------------------

    def start_app(self, *command, cwd=None, launcher=False):
        """Starts a Windows program (or a command of Wine's, such as start)
        in the background in the folder CWD, and waits for nothing. A
        launcher (start on a shortcut) may end before the window of the
        program it starts is shown."""
        out = self.path("app.out")
        open(out, "w").close()
        popen = self.processes.start([self.wine, *command], env=self.env, log_path=out, cwd=cwd)
        self.app = App(popen, out, launcher)
        return self.app

    def driver(self, *args, timeout=HANG):
        """What the driver prints; empty where it failed."""
        done = self.wine_tool(os.path.join(self.bin, "driver.exe"), *map(driver_argument, args), timeout=timeout)
        return done.returncode, "\n".join(lines_of(done.stdout))

    def keys(self, title, *keys):
        done = self.wine_tool(os.path.join(self.bin, "driver.exe"), "keys", driver_argument(title), *keys)
        if done.returncode != 0:
            raise Failure(f"the driver could not type {' '.join(keys)} into {title} "
                          f"(exit status {done.returncode}):\n" + "\n".join(lines_of(done.stderr)))

    def dump(self, title):
        """The dump of the shown window TITLE (driver.cpp): its lines, or
        None when no window of that title is shown."""
        rc, text = self.driver("dump", title)
        return text.splitlines() if rc == 0 else None

    def windows(self):
        return self.driver("windows")[1]

    def wait_window(self, title):
        """Until a window of that title is shown; fails at once when the
        program started last has ended, unless it is a launcher. Each look
        is one "driver wait" of a second (a Wine process costs more than
        the looks it makes inside), so that the wait is wait_until's."""
        app = self.app if self.app is not None and not self.app.launcher and not self.app.ended() else None
        wait_until(f"a window titled {title}", lambda: self.driver("wait", title, "1000")[0] == 0, program=app,
                   interval=0, explain=lambda: f"shown: {self.windows().splitlines()}")

    def has_line(self, title, line):
        """The window's dump has a line that holds LINE."""
        return any(line in got for got in self.dump(title) or [])

    def expect_line(self, title, line):
        wait_until(f"{title}: a control '{line}'", lambda: self.has_line(title, line), interval=0.2,
                   explain=lambda: "got:\n" + "\n".join(self.dump(title) or []))

    def shoot(self, name):
        """A screenshot of the virtual desktop."""
        if self.tool("import", "-window", "root", self.artifact(f"{name}.png")).returncode != 0:
            raise Failure(f"no screenshot {name}")

    def failure_report(self):
        parts = []
        if self.display and self.artifacts is not None:
            self.tool("import", "-window", "root", self.artifact(f"failure-{self.dpi}.png"))
        if self.app is not None:
            parts.append("--- output of the program:\n" + self.app.output())
        return "\n".join(parts)


def main(scenario, run, bin_dir, artifacts=None, dpi=96, **settings):
    """Runs run(w) on a WineRun after its setup; the exit status of the
    test: 1 on a failure, else what run returned (0 for None). A signal (ctest's timeout) ends the run through
    its end too."""
    def stop(signum, frame):
        raise SystemExit(1)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)
    with WineRun(scenario, bin_dir, artifacts, dpi, **settings) as w:
        try:
            w.setup()
            status = run(w) or 0
        except Failure as f:
            print(f"FAIL [{scenario}]: {f}", file=sys.stderr)
            print(w.failure_report(), file=sys.stderr)
            return 1
        except Exception:
            traceback.print_exc()
            return 1
        if status == 0:
            w.log("passed")
    return status
