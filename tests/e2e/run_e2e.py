#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end run of the real Vorbix program on a private display.

    run_e2e.py PROGRAM RULES_DIR ARTIFACTS_DIR SCENARIO

PROGRAM is the built vorbix, RULES_DIR the folder that holds the shipped
rules file (the program is started there), ARTIFACTS_DIR the folder whose
subfolder SCENARIO gets the screenshots and logs, SCENARIO the name of a
file scenarios/SCENARIO.py. How a scenario is written, and what each outside
tool is for: e2elib/__init__.py. Exit status: 0 pass, 1 fail, 77 skip (no
Xvfb, or for the Wayland scenario no sway).
"""

import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree

import glob                        # noqa: E402
import importlib                   # noqa: E402
import os                          # noqa: E402
import shutil                      # noqa: E402
import signal                      # noqa: E402
import tempfile                    # noqa: E402
import traceback                   # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from e2elib import core, install, wayland, x11          # noqa: E402
from e2elib.pixels import FormRects                     # noqa: E402
from e2elib.session import Session                      # noqa: E402


def load_scenario(name):
    path = os.path.join(HERE, "scenarios", f"{name}.py")
    if not os.path.isfile(path):
        raise core.Failure(f"unknown scenario {name} (no scenarios/{name}.py)")
    return importlib.import_module(f"scenarios.{name}")


def skip_or_missing(display):
    """Exits with SKIP where the display's server is missing; fails where
    another tool is."""
    if display == "wayland":
        for t in wayland.SERVER_TOOLS:
            if not core.have(t):
                print(f"SKIP: {t} is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
                sys.exit(core.SKIP)
        needed = wayland.TOOLS
    else:
        if not core.have("Xvfb"):
            print("SKIP: Xvfb is not installed", file=sys.stderr)
            sys.exit(core.SKIP)
        needed = x11.TOOLS
    for t in needed:
        if not core.have(t):
            raise core.Failure(f"{t} is missing (scripts/install-deps.sh installs it)")


# The run's scratch folder, given to this process when it starts itself again.
WORK = "VORBIX_E2E_WORK"

def base_environment(work):
    """What every process of the run gets: the C.UTF-8 locale, folders of
    the run's own for settings and caches, and no scaling of the windows."""
    env = dict(os.environ)
    for k in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
              "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_STYLE_OVERRIDE",
              "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", WORK):
        env.pop(k, None)
    env["LC_ALL"] = "C.UTF-8"
    for var, sub in (("XDG_RUNTIME_DIR", "runtime"), ("XDG_CONFIG_HOME", "config"),
                     ("XDG_CACHE_HOME", "cache"), ("XDG_DATA_HOME", "data")):
        env[var] = os.path.join(work, sub)
        os.makedirs(env[var], mode=0o700)
    return env


def run(argv, work, processes):
    program, rules_dir, artifacts_root, name = argv
    say = lambda message: core.log(name, message)   # noqa: E731
    scenario = load_scenario(name)
    rects = os.environ.get("VORBIX_FORM_RECTS", "")
    if not os.access(rects, os.X_OK):
        raise core.Failure("VORBIX_FORM_RECTS is not the built vorbix_form_rects (tests/e2e/CMakeLists.txt sets it)")
    display = getattr(scenario, "DISPLAY", "x11")
    skip_or_missing(display)
    if not os.access(program, os.X_OK):
        raise core.Failure(f"no program at {program}")

    artifacts = os.path.join(artifacts_root, name)
    os.makedirs(artifacts, exist_ok=True)
    for old in glob.glob(os.path.join(artifacts, "*")):
        if old.endswith((".png", ".log", ".desktop")):
            os.remove(old)

    env = base_environment(work)
    installed = None
    installs = getattr(scenario, "INSTALLS", None)
    if installs == "tree":
        installed = install.install_tree(env, work, rules_dir, artifacts, say)
    elif installs == "deb":
        installed = install.install_deb(env, work, rules_dir, artifacts, say)

    if display == "wayland":
        env.update(wayland.start_sway(processes, work, env, say))
        env["QT_QPA_PLATFORM"] = "wayland"
        program_class = wayland.WaylandProgram
    else:
        env["DISPLAY"] = x11.start_xvfb(processes, work, env, say)
        env["QT_QPA_PLATFORM"] = "xcb"
        program_class = x11.X11Program
    env["DBUS_SESSION_BUS_ADDRESS"] = core.start_session_bus(processes, work, env)
    if display == "wayland":
        wayland.hold_keyboard(processes, work, env)
    else:
        x11.start_openbox(processes, work, env)

    session = Session(scenario=name, program=program, rules_dir=rules_dir, artifacts=artifacts, work=work,
                      processes=processes, env=env, rects=FormRects(rects), installed=installed,
                      program_class=program_class)
    try:
        scenario.run(session)
    except core.Failure as f:
        print(f"FAIL [{name}, run {len(session.programs)}]: {f}", file=sys.stderr)
        print(session.failure_report(), file=sys.stderr)
        return 1
    say("passed")
    return 0


def main():
    if len(sys.argv) != 5:
        print(f"usage: {sys.argv[0]} PROGRAM RULES_DIR ARTIFACTS_DIR SCENARIO", file=sys.stderr)
        return 2

    def stop(signum, frame):
        raise SystemExit(1)

    work = os.environ.get(WORK)
    if work is None:
        # The run's scratch folder is made first, and this process started
        # again with the address that the run's session bus will take
        # (core.start_session_bus): AT-SPI's client library (pyatspi, in
        # this process) finds the accessibility bus only through the
        # session bus address in its own environment.
        work = tempfile.mkdtemp(prefix="vorbix-e2e.", dir=os.environ.get("TMPDIR") or "/tmp")
        os.execve(sys.executable, [sys.executable, *sys.argv],
                  {**os.environ, WORK: work, "DBUS_SESSION_BUS_ADDRESS": core.session_bus_address(work)})
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)
    processes = core.Processes(work)
    rc = 1
    try:
        rc = run(sys.argv[1:], work, processes)
    except core.Failure as f:
        print(f"FAIL: {f}", file=sys.stderr)
    except SystemExit as e:
        rc = e.code if isinstance(e.code, int) else 1
    except Exception:
        traceback.print_exc()
    finally:
        left = processes.end_all()
        if left:
            core.log(sys.argv[4], f"ended at the run's end: {', '.join(left)}")
        artifacts = os.path.join(sys.argv[3], sys.argv[4])
        for f in glob.glob(os.path.join(work, "*.log")):
            if os.path.isdir(artifacts):
                shutil.copy(f, artifacts)
        wayland.remove_runtime(work)
        shutil.rmtree(work, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main())
