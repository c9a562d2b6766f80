# SPDX-License-Identifier: MIT
"""The ground floor of the library: the failure, the one wait, outside tools,
and the processes a run starts (each carries the run's mark in its
environment, so that the run's end finds and ends all of them, whatever
they became)."""

import os
import signal
import subprocess
import sys
import time

HANG = 60.0          # seconds: the hang guard of every wait
SKIP = 77            # exit status of a run whose tools are missing

# The environment variable that marks every process of one run; its value is
# the run's scratch folder, which no other run shares.
RUN_MARK = "VORBIX_E2E_RUN"


class Failure(Exception):
    """The run fails with this message."""


def log(scenario, message):
    print(f"e2e[{scenario}]: {message}", file=sys.stderr, flush=True)


def wait_until(what, probe, *, program=None, limit=HANG, interval=0.1, tolerate=(),
               explain=None, give_up=False):
    """Calls probe() until it returns something true, and returns that.

    Fails after `limit` seconds ("waited 60 s for WHAT", with explain()'s
    words after it), or at once when `program` (a Program) has ended before
    the probe came true. Exceptions of the types in `tolerate` count as "not
    yet" (an accessibility object that went away meanwhile); a Failure raised
    by the probe always ends the wait, and so does any other exception, which
    goes up as it is, traceback and all (a bug of the probe fails the run at
    once rather than as a wait of a minute). With give_up, the limit returns
    None instead of failing."""
    if Failure in tolerate or Exception in tolerate or BaseException in tolerate:
        raise TypeError("wait_until: tolerate names the errors that mean \"not yet\", never every error")
    end = time.monotonic() + limit
    last_error = None
    while True:
        try:
            got = probe()
        except Failure:
            raise
        except tolerate as e:
            got, last_error = None, e
        if got:
            return got
        if program is not None and program.ended():
            raise Failure(f"the program ended while waiting for {what}")
        if time.monotonic() > end:
            if give_up:
                return None
            detail = f"; {explain()}" if explain else ""
            if last_error is not None:
                detail += f" (last error: {last_error})"
            raise Failure(f"waited {limit:.0f} s for {what}{detail}")
        time.sleep(interval)


def tool(*command, cwd=None, env=None, check=False, timeout=HANG):
    """Runs an outside tool to its end and returns its CompletedProcess,
    output as text. A tool that answers a question gets the hang guard;
    one that builds or installs (timeout None) takes what it takes. With
    check, a failure or a hang of the tool fails the run."""
    try:
        done = subprocess.run(command, capture_output=True, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              timeout=timeout, encoding="utf-8", errors="replace")
    except subprocess.TimeoutExpired:
        if check:
            raise Failure(f"{' '.join(command)} hung for {timeout:.0f} s")
        return subprocess.CompletedProcess(command, 124, "", "")
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}")
    return done


def output(*command, **kwargs):
    """A tool's standard output, stripped; empty when the tool failed."""
    done = tool(*command, **kwargs)
    return done.stdout.strip() if done.returncode == 0 else ""


def have(command):
    """True where the tool is on the PATH (or, given as a path, runs)."""
    if "/" in command:
        return os.access(command, os.X_OK)
    return any(os.access(os.path.join(d, command), os.X_OK)
               for d in os.environ.get("PATH", "").split(os.pathsep) if d)


class Processes:
    """The processes of one run. start() gives each the run's mark; end_all()
    ends every process that carries it, however far it went from its parent
    (a speech module's process group of its own, a daemon's new session),
    and never one of another run."""

    def __init__(self, mark):
        self.mark = mark
        self.started = []

    def environment(self, env):
        return {**env, RUN_MARK: self.mark}

    def start(self, command, *, env, log_path, cwd=None, stdout=None, pass_fds=()):
        """Starts COMMAND in the background; its output (standard error, and
        standard output unless given) goes to log_path. The descriptors in
        pass_fds stay open in it."""
        err = open(log_path, "ab")
        try:
            p = subprocess.Popen(command, cwd=cwd, env=self.environment(env), stdin=subprocess.DEVNULL,
                                 stdout=err if stdout is None else stdout, stderr=err, pass_fds=pass_fds)
        finally:
            err.close()
        self.started.append(p)
        return p

    def marked(self):
        """The pids of the live processes that carry this run's mark."""
        needle = f"{RUN_MARK}={self.mark}\0".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if needle in f.read() + b"\0":
                        found.append(int(entry))
            except OSError:
                continue
        return found

    def end_all(self):
        """TERM, then KILL, to every process of the run; returns the names
        of those that were still there after the scenario."""
        def names(pids):
            out = []
            for pid in pids:
                try:
                    with open(f"/proc/{pid}/comm") as f:
                        out.append(f"{f.read().strip()} ({pid})")
                except OSError:
                    pass
            return out

        left = names(self.marked())
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for attempt in range(50):
                pids = self.marked()
                if not pids:
                    break
                for pid in pids:
                    try:
                        os.kill(pid, sig)
                    except OSError:
                        pass
                time.sleep(0.1)
                if sig == signal.SIGTERM and attempt >= 2:
                    break
        for p in self.started:
            try:
                p.wait(timeout=1)
            except subprocess.TimeoutExpired:
                pass
        return left


def session_bus_address(work):
    """The address that the run's session bus listens on."""
    return f"unix:path={os.path.join(work, 'session-bus')}"


def start_session_bus(processes, work, env):
    """A D-Bus session bus of the run's own; returns its address, which
    dbus-daemon prints once it takes connections."""
    printed = os.path.join(work, "session-bus.address")
    with open(printed, "wb") as out:
        bus = processes.start(["dbus-daemon", "--session", "--nofork", "--print-address",
                               f"--address={session_bus_address(work)}"],
                              env=env, log_path=os.path.join(work, "dbus.log"), stdout=out)

    def address():
        if bus.poll() is not None:
            raise Failure("dbus-daemon did not start (dbus.log)")
        with open(printed, encoding="utf-8") as f:
            line = f.read()
        return line.strip() if line.endswith("\n") else None

    return wait_until("the session bus", address)
