# SPDX-License-Identifier: MIT
"""A run's session and the programs it starts.

The Session holds what one run of a scenario knows: its name, folders, the
environment its processes get, the form tables' rectangles, the installed
program (scenarios that install one) and the programs started so far. A
Program is one start of Vorbix: its process, its standard error, and the
waits that fail at once when it has ended."""

import os
import shutil

from .core import HANG, Failure, log, tool, wait_until

RULES_NAME = "Vorbix12-HLP.TXT"

# Window captions, exactly as the program sets them.
CAP_TITLE = "タイトル画面"
CAP_RULES = "ルールの説明"
CAP_RESULT = "Vorbix"


class Session:
    def __init__(self, *, scenario, program, rules_dir, artifacts, work, processes, env, rects,
                 installed=None, program_class=None):
        self.scenario = scenario
        self.program = program          # the built vorbix
        self.rules_dir = rules_dir      # the build tree's data folder, with the rules file
        self.artifacts = artifacts
        self.work = work                # the run's scratch folder
        self.processes = processes
        self.env = env                  # what every process of the run gets
        self.rect = rects               # rect(form, control) -> Rect
        self.installed = installed      # install.Installed, for "installed" and "deb"
        self.program_class = program_class
        self.programs = []
        self.diagnostics = []           # callables that say more when the run fails

    def log(self, message):
        log(self.scenario, message)

    def path(self, name):
        return os.path.join(self.work, name)

    def artifact(self, name):
        return os.path.join(self.artifacts, name)

    def copy_artifact(self, source, target):
        shutil.copyfile(self.artifact(source), self.artifact(target))

    def start(self, cwd=None, command=None, env=None):
        """Starts the program (the built one unless COMMAND is given) in the
        folder CWD (the build tree's data folder unless given), with ENV over
        the session's environment."""
        number = len(self.programs) + 1
        cwd = cwd or self.rules_dir
        command = command or [self.program]
        err = self.path(f"vorbix-run{number}.log")
        popen = self.processes.start(command, cwd=cwd, env={**self.env, **(env or {})}, log_path=err)
        p = self.program_class(self, number, popen, err, command, cwd)
        self.programs.append(p)
        self.log(f"run {number}: started {' '.join(command)} (pid {popen.pid}) in {cwd}")
        return p

    def start_helper(self, name, command, env=None, stdout=None):
        """Starts a service the program needs (a bus, a sound server...);
        its output goes to NAME.log, kept with the artifacts."""
        return self.processes.start(command, env={**self.env, **(env or {})},
                                    log_path=self.path(f"{name}.log"), stdout=stdout)

    def failure_report(self):
        """What a failure shows besides its message."""
        parts = []
        last = self.programs[-1] if self.programs else None
        if last is not None:
            parts.append(last.describe_screen())
            parts.append("--- stderr of the program:\n" + last.stderr() + "--- end of stderr")
            parts.append(last.describe_threads())
        for more in self.diagnostics:
            parts.append(more())
        return "\n".join(p for p in parts if p)


class Program:
    """One start of the program. Subclasses know the display's windows."""

    def __init__(self, session, number, popen, err, command, cwd):
        self.session = session
        self.number = number
        self.popen = popen
        self.err = err
        self.command = command
        self.cwd = cwd

    @property
    def pid(self):
        return self.popen.pid

    def ended(self):
        return self.popen.poll() is not None

    def wait(self, what, probe, **kwargs):
        """wait_until, failing at once when this program has ended."""
        return wait_until(what, probe, program=self, **kwargs)

    def stderr(self):
        try:
            with open(self.err, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def fail(self, message):
        raise Failure(message)

    def expect_running(self):
        if self.ended():
            self.fail("the program ended, but should still be running")

    def expect_exit(self):
        """The program ends by itself with status 0 and leaves no window."""
        wait_until(f"the program to end (still running {HANG:.0f} s after it should have)", self.ended)
        if self.popen.returncode != 0:
            self.fail(f"the program ended with status {self.popen.returncode}, expected 0")
        left = self.windows_left()
        if left:
            self.fail(f"windows left after the program ended: {left}")
        self.session.log(f"run {self.number}: ended with status 0, no window left")

    def describe_threads(self):
        return "" if self.ended() else threads_of(self.pid, "the program")

    # What a display answers.
    def windows_left(self):
        raise NotImplementedError

    def describe_screen(self):
        return ""


def threads_of(pid, what):
    """Where a process that is still running waits, thread by thread (with
    gdb where it is installed): what a hang shows of itself."""
    lines = [f"--- the threads of {what} (name, kernel wait, system call):"]
    try:
        tasks = sorted(os.listdir(f"/proc/{pid}/task"), key=int)
    except OSError:
        return ""
    for task in tasks:
        fields = []
        for part in ("comm", "wchan", "syscall"):
            try:
                with open(f"/proc/{pid}/task/{task}/{part}") as f:
                    fields.append(f.read().strip())
            except OSError:
                fields.append("?")
        lines.append(f"  {task}: " + " | ".join(fields))
    if shutil.which("gdb"):
        bt = tool("gdb", "-batch", "-p", str(pid), "-ex", "thread apply all bt 30")
        lines.append(bt.stdout.strip())
    return "\n".join(lines)
