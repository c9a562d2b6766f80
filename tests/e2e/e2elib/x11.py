# SPDX-License-Identifier: MIT
"""The X11 desktop of a run: Xvfb on a free display, a session bus, the
openbox window manager, and the program's windows as xdotool, xprop and
xwininfo see them. Keys are real key events (XTEST, through xdotool) into
the active window; screenshots are ImageMagick's import of a window."""

import os
import re
import select
import shutil
import time

from .core import HANG, Failure, output, tool, wait_until
from .session import Program, threads_of

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOLS = ["xdotool", "xprop", "xwininfo", "import", "convert", "compare", "identify", "dbus-daemon", "openbox"]


def start_xvfb(processes, work, env, scenario_log):
    """Xvfb on a display that no other server holds; returns the display
    name. Xvfb picks the number itself (-displayfd): it takes the first one
    whose sockets it can make, and writes it once it takes connections. The
    abstract socket names are shared with every chroot on the host (unlike
    the lock files in /tmp), so a run in a chroot never takes the host's
    displays either."""
    log_path = os.path.join(work, "xvfb.log")
    read_end, write_end = os.pipe()
    try:
        xvfb = processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-noreset",
                                "-nolisten", "tcp"], env=env, log_path=log_path, pass_fds=(write_end,))
    finally:
        os.close(write_end)
    printed = b""
    with os.fdopen(read_end, "rb", buffering=0) as pipe:
        end = time.monotonic() + HANG
        while not printed.endswith(b"\n"):
            ready, _, _ = select.select([pipe], [], [], max(0.0, end - time.monotonic()))
            chunk = pipe.read(64) if ready else b""
            if not chunk:
                break       # Xvfb ended, or the hang guard ran out
            printed += chunk
    if not re.fullmatch(rb"[0-9]+\n", printed):
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
        with open(log_path, errors="replace") as f:
            raise Failure(f"Xvfb did not start (it printed {printed!r}); its log: {f.read()}")
    display = f":{int(printed)}"
    scenario_log(f"Xvfb on {display}")
    return display


def start_openbox(processes, work, env):
    """Openbox, once it has finished starting. It claims the screen and names
    its support window before its event loop runs, and a window mapped in
    between has been seen never to be managed (the program idle, its window
    unmapped), so the run waits for the command that openbox runs once it
    has started."""
    ready = os.path.join(work, "openbox-ready")
    wm = processes.start(["openbox", "--sm-disable", "--config-file", os.path.join(HERE, "openbox-rc.xml"),
                          "--startup", f"touch '{ready}'"],
                         env=env, log_path=os.path.join(work, "openbox.log"))

    def up():
        if wm.poll() is not None:
            with open(os.path.join(work, "openbox.log"), errors="replace") as f:
                raise Failure(f"openbox did not start: {f.read()}")
        return os.path.exists(ready) and "window id" in output("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=env)

    wait_until("openbox to come up", up)
    return wm


def xprop_string(window, prop, env):
    """A text property of the window, as xprop prints it."""
    line = output("xprop", "-id", window, prop, env=env)
    m = re.match(rf'^{prop}\([^)]*\) = "(.*)"$', line)
    return m.group(1) if m else ""


class Window:
    """A top-level window of the program on the X server."""

    def __init__(self, program, wid):
        self.program = program
        self.id = wid
        self.env = program.session.env

    def __eq__(self, other):
        return isinstance(other, Window) and self.id == other.id

    def __repr__(self):
        return f'{self.id} "{self.caption()}"'

    def caption(self):
        """The caption the program gave the window (WM_NAME)."""
        return xprop_string(self.id, "WM_NAME", self.env)

    def title_bar(self):
        """What the window manager shows in the title bar (_NET_WM_NAME)."""
        return xprop_string(self.id, "_NET_WM_NAME", self.env)

    def wm_class(self):
        """The class part of WM_CLASS ("instance", "class")."""
        m = re.match(r'^WM_CLASS\([^)]*\) = "[^"]*", "([^"]*)"$', output("xprop", "-id", self.id, "WM_CLASS", env=self.env))
        return m.group(1) if m else ""

    def icon_sizes(self):
        """The sizes that _NET_WM_ICON offers, "Icon (W x H) " each."""
        text = output("xprop", "-len", "100000000", "-id", self.id, "_NET_WM_ICON", env=self.env)
        return "".join(m + " " for m in re.findall(r"Icon \([0-9]* x [0-9]*\)", text))

    def geometry(self):
        text = output("xwininfo", "-id", self.id, env=self.env)
        w = re.search(r"^ *Width: (\d+)", text, re.M)
        h = re.search(r"^ *Height: (\d+)", text, re.M)
        g = re.search(r"^ *-geometry (\S+)", text, re.M)
        return (int(w.group(1)) if w else 0, int(h.group(1)) if h else 0, g.group(1) if g else "")

    def size(self):
        w, h, _ = self.geometry()
        return w, h

    def active(self):
        return output("xdotool", "getactivewindow", env=self.env) == self.id

    def activate(self):
        """Gives the window the focus through the window manager."""
        def activated():
            tool("xdotool", "windowactivate", "--sync", self.id, env=self.env)
            return self.active()

        self.program.wait(f'the window "{self.caption()}" ({self.id}) to be activated', activated)

    def keys(self, *keys):
        """Real key presses (XTEST) into this window, which is activated first
        where it is not the active one (a new window may still be taking the
        focus)."""
        if not self.active():
            self.activate()
        done = tool("xdotool", "key", "--delay", "40", *keys, env=self.env)
        if done.returncode != 0:
            raise Failure(f"xdotool key {' '.join(keys)} failed: {done.stderr.strip()}")

    def shoot(self, name):
        """Saves the window's client area as NAME.png once two captures in a
        row agree and show more than one colour (the window has painted, and
        finished painting: a window mapped and not yet painted is one colour,
        which on a loaded machine can last longer than a capture's interval);
        returns the path."""
        s = self.program.session
        out, a, b = s.artifact(f"{name}.png"), s.path("shot-a.png"), s.path("shot-b.png")

        def capture(path):
            if tool("import", "-silent", "-window", self.id, path, env=self.env).returncode != 0:
                raise Failure(f"cannot capture window {self.id} for {name}.png")

        capture(a)

        def painted(path):
            colours = tool("identify", "-format", "%k", path, env=self.env).stdout.strip()
            return colours.isdigit() and int(colours) > 1

        def settled():
            time.sleep(0.15)
            capture(b)
            if painted(b) and tool("compare", "-metric", "AE", a, b, "null:").stderr.strip() == "0":
                return True
            os.replace(b, a)
            return False

        # A window that keeps changing is taken as it is after a few seconds.
        if self.program.wait(f"{name}.png to settle", settled, limit=6, interval=0, give_up=True):
            os.replace(b, a)
        # The artifacts may lie on another file system than the scratch folder.
        shutil.move(a, out)
        return out


def shoot_desktop(session, name):
    tool("import", "-silent", "-window", "root", session.artifact(f"{name}.png"), env=session.env)


class X11Program(Program):
    def windows(self):
        """The program's visible top-level windows."""
        ids = output("xdotool", "search", "--onlyvisible", "--pid", str(self.pid), env=self.session.env).split()
        return [Window(self, w) for w in ids]

    def with_caption(self, caption):
        return [w for w in self.windows() if w.caption() == caption]

    def captions(self):
        return sorted(w.caption() for w in self.windows())

    def window(self, caption):
        """Waits for exactly one visible window with CAPTION and returns it."""
        def found():
            ws = self.with_caption(caption)
            if len(ws) > 1:
                raise Failure(f'more than one window "{caption}": {ws}')
            return ws[0] if ws else None

        return self.wait(f'a window "{caption}"', found)

    def no_window(self, caption, why):
        """Waits until no visible window has CAPTION."""
        try:
            wait_until(f'the window "{caption}" to go', lambda: not self.with_caption(caption))
        except Failure:
            raise Failure(why) from None

    def expect_screen(self, *captions):
        """The program's visible windows have exactly these captions (waits
        for windows to come and go)."""
        want = sorted(captions)
        self.wait(f"the windows {want}", lambda: self.captions() == want,
                  explain=lambda: f"found {self.captions()}")

    def windows_left(self):
        return output("xdotool", "search", "--onlyvisible", "--classname", "^vorbix$", env=self.session.env)

    def describe_screen(self):
        lines = ["--- windows on screen:"]
        for w in self.windows():
            lines.append(f'  {w.id} "{w.caption()}" {w.geometry()[2]}')
        shoot_desktop(self.session, "failure-desktop")
        # Every window of the X server, mapped or not, and who holds it: a
        # window the program showed that the window manager did not map is
        # there, unmapped.
        lines.append("--- the X server's windows:")
        tree = output("xwininfo", "-root", "-tree", env=self.session.env)
        lines.append(tree)
        for wid in re.findall(r'^ *(0x[0-9a-f]+) "[^"]*": \("vorbix" "vorbix"\)', tree, re.M):
            state = re.findall(r"Map State: \S+", output("xwininfo", "-id", wid, env=self.session.env))
            props = output("xprop", "-id", wid, "WM_STATE", "_NET_WM_STATE", "WM_HINTS", env=self.session.env)
            lines.append(f"  {wid}: {' '.join(state)}; " + "; ".join(props.splitlines()))
        for p in self.session.processes.started:
            if p.args[0] == "openbox" and p.poll() is None:
                lines.append(threads_of(p.pid, "openbox"))
        return "\n".join(lines)

