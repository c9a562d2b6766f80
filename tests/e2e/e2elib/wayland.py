# SPDX-License-Identifier: MIT
"""The Wayland desktop of a run: a headless sway (wlroots' headless backend
has a seat, so keys can be sent with wtype's virtual keyboard) in place of
Xvfb and openbox; the program's windows found by app id and title through
swaymsg, keys through wtype, screenshots through grim.

sway refuses to run as root. As root (CI), it runs as the unprivileged user
nobody, in a runtime folder of its own; the program, swaymsg, wtype and grim
stay with the caller and reach the compositor by its socket's path. (Weston
10 would do for pictures, headless with --use-pixman, but its headless
backend has no seat: no keys could be sent.)"""

import glob
import os
import re
import shutil
import tempfile
import time

from .core import RUN_MARK, Failure, output, tool, wait_until
from .pixels import Image, Rect
from .session import Program

APP_ID = "org.vorbix.Vorbix"
SERVER_TOOLS = ["sway", "swaymsg", "wtype", "grim", "setpriv"]     # missing: the run is skipped
TOOLS = ["convert", "compare", "identify", "dbus-daemon"]
NOBODY = 65534


def start_sway(processes, work, env, say):
    """sway on a headless output of 1280 x 800; returns what the clients'
    environment needs (WAYLAND_DISPLAY, the socket's path, and SWAYSOCK).
    The program's windows float without borders at the top left, so that a
    capture of the window's size there is its client area."""
    conf = "\n".join([
        "output HEADLESS-1 resolution 1280x800 position 0 0 background #204060 solid_color",
        "default_border none",
        "default_floating_border none",
        f'for_window [app_id="^{re.escape(APP_ID)}$"] floating enable, move absolute position 0 0',
        ""])
    as_compositor = []
    if os.getuid() == 0:
        # nobody's runtime folder, in /tmp (TMPDIR may be closed to it);
        # removed with the run's scratch folder (remove_runtime).
        runtime = tempfile.mkdtemp(prefix="vorbix-sway.", dir="/tmp")
        os.symlink(runtime, os.path.join(work, "sway-runtime"))
        os.chown(runtime, NOBODY, NOBODY)
        as_compositor = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
    else:
        runtime = os.path.join(work, "sway-runtime")
        os.mkdir(runtime, 0o700)
    with open(os.path.join(runtime, "sway.conf"), "w") as f:
        f.write(conf)
    os.chmod(os.path.join(runtime, "sway.conf"), 0o644)
    # A clean environment: sway gets only what it needs, and the run's mark.
    sway = processes.start(as_compositor + [
        "env", "-i", "PATH=/usr/bin:/bin", f"HOME={runtime}", f"XDG_RUNTIME_DIR={runtime}",
        "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
        f"{RUN_MARK}={processes.mark}", "sway", "-c", os.path.join(runtime, "sway.conf")],
        env=env, log_path=os.path.join(work, "sway.log"))

    def sockets():
        if sway.poll() is not None:
            with open(os.path.join(work, "sway.log"), errors="replace") as f:
                raise Failure(f"sway ended at start: {''.join(f.readlines()[-5:])}")
        wl = glob.glob(os.path.join(runtime, "wayland-*"))
        ipc = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
        wl = [s for s in wl if not s.endswith(".lock")]
        return (wl[0], ipc[0]) if wl and ipc else None

    socket, ipc = wait_until("sway to open its sockets", sockets)
    say(f"sway at {socket}{', as nobody' if as_compositor else ''}")
    return {"WAYLAND_DISPLAY": socket, "SWAYSOCK": ipc}


def hold_keyboard(processes, work, env):
    """A virtual keyboard held for the whole run: the seat has a keyboard
    when the program starts, so the program listens for keys."""
    processes.start(["wtype", "-s", "3600000"], env=env, log_path=os.path.join(work, "wtype-hold.log"))


def remove_runtime(work):
    link = os.path.join(work, "sway-runtime")
    if os.path.islink(link):
        shutil.rmtree(os.readlink(link), ignore_errors=True)


class WaylandProgram(Program):
    def _swaymsg(self, *args):
        return tool("swaymsg", *args, env=self.session.env)

    def focused(self, title):
        """True when the focused window is the program's, with TITLE."""
        app = re.escape(APP_ID)
        return self._swaymsg(f'[app_id="^{app}$" title="^{title}$" con_id=__focused__] nop').returncode == 0

    def windows_listed(self):
        """The app id and title of every window, one a line."""
        tree = output("swaymsg", "-t", "get_tree", env=self.session.env)
        return [line.strip() for line in tree.splitlines() if re.match(r'^ *"(app_id|name)": "', line)]

    def wait_focused(self, title):
        self.wait(f'a focused window "{title}" with app id {APP_ID}', lambda: self.focused(title),
                  explain=lambda: f"windows: {' '.join(self.windows_listed())}")

    def alt(self, letter):
        if tool("wtype", "-M", "alt", letter, "-m", "alt", env=self.session.env).returncode != 0:
            raise Failure(f"wtype could not send Alt+{letter}")

    def shoot(self, name, size):
        """The window's client area (SIZE, a Rect) at the top left, saved as
        NAME.png once two captures in a row agree; returns the path."""
        s = self.session
        out, a, b = s.artifact(f"{name}.png"), s.path("shot-a.png"), s.path("shot-b.png")
        geometry = f"0,0 {size.w}x{size.h}"

        def capture(path):
            if tool("grim", "-g", geometry, path, env=s.env).returncode != 0:
                raise Failure(f"grim cannot capture {name}.png")

        capture(a)

        def settled():
            time.sleep(0.15)
            capture(b)
            same = tool("compare", "-metric", "AE", a, b, "null:").stderr.strip() == "0"
            os.replace(b, a)
            return same

        self.wait(f"{name}.png to settle", settled, limit=6, interval=0, give_up=True)
        shutil.move(a, out)
        if Image(out).colours(Rect(size.w, size.h)) <= 2:
            raise Failure(f"{name}.png: region {size} of {name}.png is blank")
        return out

    def windows_left(self):
        listed = [w for w in self.windows_listed() if f'"app_id": "{APP_ID}"' in w]
        return " ".join(listed)
