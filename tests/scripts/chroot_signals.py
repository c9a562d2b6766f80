#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Kills scripts/test-chroot.sh while its chroot step runs, once by each
signal (TERM, INT, HUP, KILL), with the chroot named through a symlink, with
a trailing slash, with "..", and plainly, and checks that nothing stays
mounted in or under the chroot, that no process is left in it, and that the
script ended with the signal's status.

The chroot is a tiny one made here (bash and a few tools with their
libraries), and the step is VORBIX_CHROOT_STEP: it writes what is mounted as
the chroot sees it, says it is ready and sleeps. The first run also finds
the host's /tmp left bound in the chroot, as an earlier version of the
script left it after SIGKILL, and must take it away without touching it.

Needs root (mounts, namespaces) and "/" a mount point (the script's private
mount namespace starts from it; in the test command's chroot it is only a
folder); skipped otherwise (status 77). Usage:
chroot_signals.py SOURCE_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WATCHDOG = 90   # seconds: a hang, not a measure
TOOLS = ["bash", "env", "sleep", "cat", "touch"]


def fail(message):
    print(f"FAIL {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, predicate):
    deadline = time.monotonic() + WATCHDOG
    while not predicate():
        if time.monotonic() > deadline:
            fail(f"no {what} after {WATCHDOG} s")
        time.sleep(0.05)


def unescape(field):
    """A path of /proc/*/mountinfo, whose spaces and the like are octal escapes."""
    return field.encode().decode("unicode_escape")


def mount_points(mountinfo="/proc/self/mountinfo"):
    with open(mountinfo) as f:
        return [unescape(line.split()[4]) for line in f]


def under(path, root):
    return path == root or path.startswith(root + "/")


def default_signals():
    for sig in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
        signal.signal(sig, signal.SIG_DFL)


def make_root(root):
    """A chroot with the tools the step runs, their libraries and the script's
    mark that the chroot is made."""
    for d in ("usr/bin", "usr/lib", "usr/lib64", "etc", "tmp"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    for link in ("bin", "lib", "lib64"):
        os.symlink(f"usr/{link}", os.path.join(root, link))
    for tool in TOOLS:
        path = os.path.realpath(shutil.which(tool))
        shutil.copy2(path, os.path.join(root, "usr/bin", tool))
        libs = subprocess.run(["ldd", path], capture_output=True, text=True, check=True).stdout
        for word in libs.split():
            if word.startswith("/"):
                dest = os.path.join(root, word.lstrip("/"))
                os.makedirs(os.path.dirname(dest), exist_ok=True)
                shutil.copy2(word, dest)
    open(os.path.join(root, ".made"), "w").close()


def processes_in(root):
    """The PIDs whose root directory is ROOT (the same folder: its path as
    /proc shows it differs when the reader is in a chroot itself)."""
    want = os.stat(root)
    found = []
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                st = os.stat(f"/proc/{pid}/root")
            except OSError:
                continue
            if (st.st_dev, st.st_ino) == (want.st_dev, want.st_ino):
                found.append(int(pid))
    return found


# Inside the chroot: what the step mounts, and its PID namespace's /proc.
INSIDE = ["/proc", "/sys", "/dev", "/dev/pts", "/dev/shm", "/tmp/.X11-unix"]
STEP = "cat /proc/self/mountinfo >/tmp/mounts; touch /tmp/ready; exec sleep 600"


def run(source, work, number, sig, spelling):
    root = os.path.join(work, f"chroot{number}")
    make_root(root)
    named = {
        "a symlink": os.path.join(work, f"link{number}"),
        "a trailing slash": root + "/",
        "..": os.path.join(work, "tmp", "..", f"chroot{number}"),
        "its own path": root,
    }[spelling]
    if spelling == "a symlink":
        os.symlink(root, named)
    os.makedirs(os.path.join(work, "tmp"), exist_ok=True)

    # The host's /tmp as an earlier version of the script left it after
    # SIGKILL: bound in the chroot (here a stand-in with one file in it).
    canary = None
    if number == 1:
        host_tmp = os.path.join(work, "host-tmp")
        os.makedirs(host_tmp)
        canary = os.path.join(host_tmp, "keep")
        open(canary, "w").close()
        subprocess.run(["mount", "--bind", host_tmp, os.path.join(root, "tmp")], check=True)

    env = dict(os.environ, VORBIX_CHROOT=named, VORBIX_CHROOT_STEP=STEP, SUITE="test")
    log = open(os.path.join(work, f"log{number}"), "w+")
    # As from a terminal: the signals not ignored, as a caller in the
    # background (a shell without job control) would have SIGINT.
    script = subprocess.Popen(["bash", os.path.join(source, "scripts/test-chroot.sh")], env=env,
                              stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                              preexec_fn=default_signals)
    ready = os.path.join(root, "tmp", "ready")

    def up():
        if script.poll() is not None:
            log.seek(0)
            fail(f"{spelling}: the script ended (status {script.returncode}) before its step ran:\n{log.read()}")
        return os.path.exists(ready)

    wait_for("step running", up)
    with open(os.path.join(root, "tmp", "mounts")) as f:
        seen = [unescape(line.split()[4]) for line in f]
    missing = [m for m in INSIDE if m not in seen]
    if missing:
        fail(f"{spelling}: the chroot step sees nothing mounted on {missing}; it sees {seen}")
    here = [m for m in mount_points() if under(m, root)]
    if here:
        fail(f"{spelling}: the chroot's mounts are seen outside its namespace: {here}")
    if not processes_in(root):
        fail(f"{spelling}: no process runs in {root}")

    script.send_signal(sig)
    wait_for("end of the script", lambda: script.poll() is not None)
    wait_for(f"end of every process in {root}", lambda: not processes_in(root))
    expected = -signal.SIGKILL if sig == signal.SIGKILL else 128 + sig
    if script.returncode != expected:
        log.seek(0)
        fail(f"SIG{sig.name[3:]}: status {script.returncode}, not {expected}:\n{log.read()}")
    left = [m for m in mount_points() if under(m, root)]
    if left:
        fail(f"SIG{sig.name[3:]}, {spelling}: still mounted: {left}")
    if canary is not None and not os.path.exists(canary):
        fail("the stand-in for the host's /tmp lost its file")
    print(f"ok   SIG{sig.name[3:]} with the chroot named by {spelling}: "
          f"status {script.returncode}, nothing mounted, no process left")


def main():
    if os.geteuid() != 0:
        print("skip: needs root")
        return 77
    if "/" not in mount_points():
        print("skip: / is not a mount point here (a chroot)")
        return 77
    source = os.path.realpath(sys.argv[1])
    rows = [
        (signal.SIGTERM, "a symlink"),
        (signal.SIGINT, "a trailing slash"),
        (signal.SIGHUP, ".."),
        (signal.SIGKILL, "its own path"),
    ]
    work = tempfile.mkdtemp(prefix="vorbix-chroot-signals-")
    try:
        for number, (sig, spelling) in enumerate(rows, start=1):
            run(source, work, number, sig, spelling)
    finally:
        for m in sorted((m for m in mount_points() if under(m, work)), reverse=True):
            subprocess.run(["umount", "-l", m])
        if not [m for m in mount_points() if under(m, work)]:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
