# SPDX-License-Identifier: MIT
"""The program played by keys as a blind player plays it, with the real Orca
screen reader, and what Orca speaks at each step.

Inside the run's X server and session bus it starts the accessibility bus
(at-spi-bus-launcher, at-spi2-registryd), a sound server with a null sink,
a speech-dispatcher whose only module is the dummy one, and Orca with its
default settings (key echo on, as players have it), writing its debug log.
The utterances are read from that log, both as Orca says them ("SPEECH OUTPUT") and as speech-dispatcher receives
them ("SPEECH DISPATCHER: Speaking"). Orca 43 writes an object in its log as
[role | name], Orca 48 as [role: 'name']: both are read.

The steps of a run and what is heard at each (window captions, the focused
control and what the window's labels say). "once" marks what must not be
heard twice in the step.

| step                        | heard                                                   |
|-----------------------------|---------------------------------------------------------|
| program starts              | タイトル画面 (once); スタート(S); Vorbix　Version 1.2　By:Vok |
| Orca+KP_Enter (read title)  | タイトル画面                                            |
| Alt+H                       | ルールの説明; ルールの項目 (the list's label); the first |
|                             | section's title                                         |
| Down, Down, Up              | the titles of sections 2, 3, 2; never "not selected"    |
| Alt+Down, Down, Return      | the title of section 3; then, as the list closes,       |
|                             | ルールの項目 and that title (once)                      |
| Orca+KP_Enter               | ルールの説明                                            |
| Alt+S (the size menu)       | 表示サイズ(S) (the menu's name); 小さい(9ピクセル)S not checked |
| Down                        | 普通(12ピクセル)N checked                                |
| Escape                      | (the menu closes)                                       |
| Orca+KP_Enter               | ルールの説明                                            |
| Alt+C                       | タイトル画面                                            |
| Alt+S, Alt+A (a new game)   | 質問1 twice on Orca 43 (the caption as the window opens |
|                             | and the box's name), once on Orca 48; the question      |
|                             | text (once)                                             |
| Next, each way of WAYS      | 質問N (once); the question text (once)                  |
| Orca+KP_Enter               | 質問N                                                   |
| Right, where WAYS says so   | the question's second character (the caret moved)       |
| Tab, then Down per option   | each option's text in turn, wrapping to the first       |
| KP_Enter (where am I)       | the option's place: "N of M"                            |
| Alt+N on question 5         | Vorbix (once); もう一度する(A);                          |
|                             | 答えは、<item>でした！　あなたの回答　<the 5 answers> (once) |
| Orca+KP_Enter               | Vorbix                                                  |
| Alt+Q                       | the program ends                                        |

Renamed options and the retitled window send name changes that carry the
new name, as the debug log shows them. No exception in Orca's log comes
from the program's events (braille, which has no display here, fails on
its own), and no event comes from an object that is gone by the time Orca
looks at it.

Key echo is on. Orca has a race of its own with it (default.py,
presentKeyboardEvent): where it echoes a key while its focus is still a
window that has just become active, it takes the window's focused control
as its focus without a word, and the focus event that follows says
nothing. A window that a key opens can meet it (the rules window, the
question window at Start and Play again, the result window); a Next
cannot, its window staying active. The run recognizes the race in Orca's
log (ScreenReader.key_echo_race), names it in the scenario's log, and
checks there that the program sent the focus event of that control after
the window became active; every other step must hear what the table
says."""

import collections
import os
import re
import subprocess
import time

from . import clock
from .core import HANG, Failure, have, output, tool, wait_until
from .questions import read_questions  # noqa: F401 - the runs call orca.read_questions()
from .screens import section_titles

ORCA_TURNS = 10      # starts of Orca at most, while other runs have one
ORCA_WAIT = 600      # seconds: the longest wait for another run's Orca to end
SP = "\u3000"        # the ideographic space between spoken pieces
# Orca takes a key pressed again within its double-click time (half a
# second) as a double press, and Return and KP_Enter as the same key: after
# Return, Orca+KP_Enter would read the status bar instead of the title.
DOUBLE_PRESS = 0.6   # seconds

# The games the run plays. The clock held at CLOCK draws these items in this
# order (clock.py tells how to find such a time); with the answer to question
# 3 below they reach every option count of questions 4 (2, 4) and 5 (2, 4,
# 6). Every other question is answered with its last option.
CLOCK = "2026-01-01 00:00:16"
GAMES = [
    # item drawn, option at question 3, variants of questions 4 and 5, the
    # way Next is pressed at questions 1 to 4 (WAYS)
    ("腐った肉", "first", "Q4A", "Q5A", ("box", "option", "space", "caret")),
    ("蚊", "last", "Q4C", "Q5D", ("enter", "box", "click", "option")),
    ("消しゴム", "last", "Q4D", "Q5E", ("caret", "space", "enter", "click")),
]

# The ways a player presses Next, each used twice in GAMES. Before it, the
# player hears the question (and its title by Orca+KP_Enter); with "tour"
# the player also moves the caret in the question box where "caret" says
# so, then hears every option (Tab, Down per option, Where Am I) and leaves
# the chosen one selected and focused. After each way, the next question's
# number is heard once and its text once. Question 5 leaves by Alt+N.
WAYS = {
    # way       tour   caret   Next
    "option": (True, False, ("alt+n",)),         # Alt+N with an option focused
    "space": (True, False, ("Tab", "space")),    # Space on 次へ
    "enter": (True, False, ("Tab", "Return")),   # Enter on 次へ
    "click": (True, False, None),                # a mouse click on 次へ
    "box": (False, False, ("alt+n",)),           # Alt+N in the question box: option 1 stays chosen
    "caret": (True, True, ("alt+n",)),           # Alt+N on an option after Right in the box
}


TOOLS = ["speech-dispatcher", "pulseaudio", "script", "dbus-send", "/usr/libexec/at-spi-bus-launcher",
         "/usr/libexec/at-spi2-registryd", "/usr/lib/speech-dispatcher-modules/sd_dummy"]

_NEW_OBJECT = re.compile(r"\[([a-z][a-z ]*): '([^']*)'\]")
_SAID = re.compile(r"^[0-9:.]* - SPEECH OUTPUT: '(.*)' *\{.*\} *$")
_SAID_PLAIN = re.compile(r"^[0-9:.]* - SPEECH OUTPUT: '(.*)' *$")
_SPOKEN = re.compile(r"^[0-9:.]* - SPEECH DISPATCHER: Speaking '(.*)' *$")
_EVENT = re.compile(r"^[0-9:.]* - EVENT MANAGER: ([a-z]*:[a-z:-]*) for \[([^]|]*) \| ([^]]*)\] in .* "
                    r"\([0-9-]*, [0-9-]*, (.*)\)$")
_EXCEPTION = re.compile(r"^[A-Za-z_.]*(Error|Exception): ")
# Orca 43 and Orca 48 on an event whose object is gone when Orca looks at it.
_GONE = re.compile(r" - (ERROR: Event is from (potentially-)?defunct source|"
                   r"EVENT MANAGER: Ignoring defunct object|EVENT MANAGER: Ignoring .* from dead source|"
                   r"EVENT MANAGER: source of .* is dead)")
# Orca taking an object as its focus without a word, from a window.
_SILENT_FOCUS = re.compile(r" - (ORCA: Changing locusOfFocus|FOCUS MANAGER: Changing locus of focus) "
                           r"from \[(frame|dialog|window) \| [^]]*\] to \[([a-z ]*) \| ([^]]*)\]\. Notify: False")
_SAME_FOCUS = re.compile(r" - (ORCA: Setting locusOfFocus to existing locusOfFocus|"
                         r"FOCUS MANAGER: Setting locus of focus to existing locus of focus)")
# Where Orca starts to handle an object event or a key (Orca 43, Orca 48).
_HANDLING = re.compile(r"^(vvvvv .*(OBJECT EVENT|KEY_PRESSED_EVENT|KEY_RELEASED_EVENT)|KEYBOARD_EVENT:)")


def heard(line):
    """An utterance of a log line: "O <text>" as Orca says it, "D <text>" as
    speech-dispatcher gets it (the markup taken away), or None."""
    m = _SAID.match(line) or _SAID_PLAIN.match(line)
    if m:
        return "O " + m.group(1)
    m = _SPOKEN.match(line)
    if not m:
        return None
    text = re.sub(r"<[^>]*>", "", m.group(1))
    for entity, char in (("&lt;", "<"), ("&gt;", ">"), ("&quot;", '"'), ("&apos;", "'"), ("&amp;", "&")):
        text = text.replace(entity, char)
    return "D " + text


class OrcaLog:
    """Orca's debug log, read as it grows. Its lines are counted as wc -l
    counts them: a mark is a number of whole lines; what follows a mark
    includes the line still being written."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.lines = []
        self.partial = b""

    def _read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except FileNotFoundError:
            return
        self.offset += len(data)
        *whole, self.partial = (self.partial + data).split(b"\n")
        self.lines.extend(self._clean(line) for line in whole)

    @staticmethod
    def _clean(raw):
        """Carriage returns taken away, objects written as [role | name]."""
        text = raw.decode("utf-8", errors="replace").replace("\r", "")
        return _NEW_OBJECT.sub(r"[\1 | \2]", text)

    def count(self):
        self._read()
        return len(self.lines)

    def between(self, start, end=None):
        """The lines after line START, up to line END (to the end with the
        line being written where END is None)."""
        self._read()
        if end is not None:
            return self.lines[start:end]
        return self.lines[start:] + ([self._clean(self.partial)] if self.partial else [])

    def heard(self, start, end=None):
        return [h for h in map(heard, self.between(start, end)) if h]

    def events(self, start):
        """The events Orca's event manager received: "TYPE|ROLE|NAME|DATA",
        where DATA is the event's data (a text, or an object as
        [role | name])."""
        return ["|".join(m.groups()) for m in map(_EVENT.match, self.between(start)) if m]


class ScreenReader:
    """Orca and its services, and the keys a blind player presses. `at` is
    the mark: the log line from which the checks listen."""

    def __init__(self, session, env, log):
        self.session = session
        self.env = env          # over the session's: also for the program
        self.log = log
        self.at = 0
        self.last_way = ""      # how the last Next was pressed, for the failures
        self.last_key = ""
        self.races = []         # the key echo races met, named
        session.diagnostics.append(
            lambda: "--- heard since the last step:\n" + "\n".join("  " + h for h in self.log.heard(self.at)))

    @staticmethod
    def start(session, locale, display=None):
        """The accessibility bus, speech and Orca, all in LOCALE (ja_JP.UTF-8
        or C.UTF-8), for the program started next with reader.env. DISPLAY
        is the X display for Orca where the session's own is none (Wayland):
        Orca 43 does not start without one."""
        if not have("orca"):
            raise Failure("Orca is missing (scripts/install-deps.sh installs it)")
        for t in TOOLS:
            if not have(t):
                raise Failure(f"{t} is missing (scripts/install-deps.sh installs it)")
        locales = output("locale", "-a").lower().split()
        if locale.replace("UTF-8", "utf8").lower() not in locales:
            raise Failure(f"the locale {locale} is missing (scripts/install-deps.sh generates it)")
        env = {"LANG": locale, "LC_ALL": locale, "LANGUAGE": "", "HOME": session.path("home")}
        if display:
            env["DISPLAY"] = display
        os.makedirs(env["HOME"])
        full = {**session.env, **env}

        def has_bus_name(name):
            answer = output("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}", env=full)
            return "boolean true" in answer

        # The accessibility bus and its registry.
        session.start_helper("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env)
        wait_until("the AT-SPI bus launcher", lambda: has_bus_name("org.a11y.Bus"))
        session.start_helper("at-spi-registry", ["/usr/libexec/at-spi2-registryd"], env)

        # A sound server with a null sink: the dummy speech module needs one.
        pulse = session.path("pulse.sock")
        session.start_helper("pulseaudio", [
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "-L", f"module-native-protocol-unix socket={pulse} auth-anonymous=1", "-L", "module-null-sink"], env)
        wait_until("the sound server", lambda: os.path.exists(pulse))
        env["PULSE_SERVER"] = f"unix:{pulse}"

        # speech-dispatcher with the dummy module only. The dummy module plays
        # a recorded message of half a minute for every utterance, through the
        # first of these players that works; here each returns at once, so
        # that speech never lags behind the keys.
        players, conf = session.path("players"), session.path("speechd")
        for d in (players, conf, session.path("speechd-logs")):
            os.makedirs(d)
        for player in ("play", "aplay", "paplay"):
            with open(os.path.join(players, player), "w") as f:
                f.write("#!/bin/sh\nexit 0\n")
            os.chmod(os.path.join(players, player), 0o755)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        speechd = session.path("speechd.sock")
        session.start_helper("speech-dispatcher", [
            "speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method", "unix_socket",
            "--socket-path", speechd, "--config-dir", conf, "--log-dir", session.path("speechd-logs")],
            {**env, "PATH": players + os.pathsep + session.env.get("PATH", "")})
        wait_until("speech-dispatcher", lambda: os.path.exists(speechd))
        env["SPEECHD_ADDRESS"] = f"unix_socket:{speechd}"

        # Orca's own settings folder, empty: its default settings.
        prefs = session.path("orca-prefs")
        os.makedirs(prefs)

        # Orca writes its debug log through a file it opens itself, which
        # Python buffers by the block unless the file is a terminal. It gets a
        # pseudo-terminal (script(1)), whose lines reach the log as they are
        # written. Orca starts only where no other Orca of this user runs, and
        # other test runs may have one going: it is started again once theirs
        # has gone, up to ORCA_TURNS times.
        log = OrcaLog(session.path("orca-debug.log"))

        def first_words():
            return any("SPEECH DISPATCHER: Speaking" in line for line in log.between(0))

        for turn in range(1, ORCA_TURNS + 1):
            # Another run's Orca lasts a few minutes at most.
            wait_until("another Orca of this user to end", lambda: not other_orcas(), limit=ORCA_WAIT,
                       explain=lambda: f"pids {other_orcas()}")
            command = f"exec orca --debug-file /dev/tty --user-prefs '{prefs}' " \
                      f"2>'{session.path('orca.log')}'"
            script = session.start_helper("orca-script", ["script", "--quiet", "--flush", "--return", "--command",
                                                          command, log.path], env, stdout=subprocess.DEVNULL)
            # Orca's start (Python, its modules, the first AT-SPI walk of the
            # desktop) is the slowest step on a loaded machine: it gets three
            # times the hang guard. It ends at once beside another Orca.
            wait_until("Orca's first words", lambda: first_words() or script.poll() is not None, limit=3 * HANG)
            if first_words():
                break
            session.log(f"Orca did not start beside another Orca of this user; turn {turn} of {ORCA_TURNS}")
            script.wait()
        else:
            raise Failure("Orca never started: another Orca of this user kept running")
        return ScreenReader(session, env, log)

    # --- keys ----------------------------------------------------------------

    def mark(self):
        """Later checks listen only to what is spoken from here on."""
        self.at = self.log.count()

    def _xdotool(self, *args):
        if tool("xdotool", *args, env=self.session.env).returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed")

    def press(self, *keys):
        """Real key presses (XTEST) into the focused window; the mark is set
        just before."""
        self.mark()
        self._xdotool("key", "--clearmodifiers", "--delay", "60", *keys)
        self.last_key = keys[-1]

    def _not_a_double_press(self):
        if self.last_key in ("Return", "KP_Enter"):
            time.sleep(DOUBLE_PRESS)
        self.last_key = "KP_Enter"

    def read_title(self):
        """Orca's "read title" command: the Orca key (Insert) with KP_Enter."""
        self._not_a_double_press()
        self.mark()
        self._xdotool("keydown", "Insert", "key", "KP_Enter", "keyup", "Insert")

    def toggle_focus_mode(self):
        """Orca's browse mode / focus mode toggle in a page: Insert with A."""
        self.mark()
        self._xdotool("keydown", "Insert", "key", "a", "keyup", "Insert")

    def click(self, rect):
        """A mouse click at the middle of RECT (pixels in the client area of
        the active window); the mark is set just before."""
        window = tool("xdotool", "getactivewindow", env=self.session.env).stdout.strip()
        if not window:
            raise Failure("no active window to click in")
        self.mark()
        self._xdotool("mousemove", "--window", window, str(rect.x + rect.w // 2), str(rect.y + rect.h // 2),
                      "click", "1")

    def where_am_i(self):
        """Orca's "where am I": KP_Enter alone."""
        self._not_a_double_press()
        self.mark()
        self._xdotool("key", "KP_Enter")

    # --- what Orca speaks -----------------------------------------------------

    def spoken(self, text):
        """TEXT is in an utterance since the mark, both as Orca says it and as
        speech-dispatcher gets it."""
        all_heard = self.log.heard(self.at)
        said = [h for h in all_heard if h.startswith("O ")]
        return bool(said) and any(text in h for h in said) and \
            any(text in h for h in all_heard if h.startswith("D "))

    def hear(self, program, *texts):
        """Waits until each TEXT has been spoken since the mark."""
        for t in texts:
            program.wait(f'Orca to speak "{t}"', lambda: self.spoken(t))

    def walk_options(self, program, options):
        """Tab into the option group at its first option, then Down through
        the others; each is heard as the focus comes to it."""
        self.press("Tab")
        self.hear(program, options[0])
        for o in options[1:]:
            self.press("Down")
            self.hear(program, o)

    def key_echo_race(self, name):
        """Orca's key echo race since the mark, as its log shows it: handling
        a key (not an object event), it takes the focused control named NAME
        as its focus without a word while its focus is a window, and the
        program's focus event for that control then comes to the same focus.
        Returns the race's description, or None."""
        lines = self.log.between(self.at)
        for i, line in enumerate(lines):
            m = _SILENT_FOCUS.search(line)
            if not m or m.group(4).strip() != name.strip():
                continue
            handling = next((h for h in reversed(lines[:i]) if _HANDLING.search(h)), "")
            if "OBJECT EVENT" in handling:
                continue
            if not any(_SAME_FOCUS.search(later) for later in lines[i + 1:]):
                continue
            events = self.log.events(self.at)
            activated = next((k for k, e in enumerate(events) if e.startswith("window:activate|frame|")), None)
            # Orca 43 logs the focus event, Orca 48 the focused state.
            focused = [k for k, e in enumerate(events)
                       if e.split("|")[0] in ("focus:", "object:state-changed:focused")
                       and e.split("|")[1] == m.group(3) and e.split("|")[2].strip() == name.strip()]
            if activated is None or not any(k > activated for k in focused):
                raise Failure(f'Orca took "{name}" as its focus without a word, and the program sent no '
                              f"focus event for it after its window became active")
            return (f'Orca\'s key echo race after {self.last_way}: echoing a key while its focus was the new '
                    f'window, it took "{name}" ({m.group(3)}) as its focus without a word '
                    f"(log: {m.group(0).strip()}), and the program's focus event then changed nothing")
        return None

    def hear_window(self, program, caption, focused, *texts):
        """Waits until a window that a key opened has been heard since the
        mark: its CAPTION, then its FOCUSED control's name and TEXTS. Where
        Orca met its key echo race instead, what the focused control says is
        lost: the race is named (races) and True is returned once the
        caption has been heard."""
        def heard_or_raced():
            if not self.spoken(caption):
                return None
            if self.spoken(focused) and all(self.spoken(t) for t in texts):
                return "heard"
            return self.key_echo_race(focused)
        return self._heard_or_race(program, f'Orca to speak "{caption}", "{focused}" and {texts}', heard_or_raced)

    def hear_question(self, program, number, text, new):
        """Waits until the question box NUMBER and its TEXT have been heard
        since the mark. Where its window has just opened (NEW) and Orca met
        its key echo race instead, the race is named (races) and True is
        returned."""
        def heard_or_raced():
            if self.spoken(number) and self.spoken(text):
                return "heard"
            race = self.key_echo_race(number) if new else None
            return race
        return self._heard_or_race(program, f'Orca to speak "{number}" and "{text}" (after {self.last_way})',
                                   heard_or_raced)

    def _heard_or_race(self, program, what, heard_or_raced):
        """Waits for HEARD_OR_RACED to give "heard" (False is returned) or a
        key echo race's description, which is named (races, the session's
        log) before True is returned."""
        got = program.wait(what, heard_or_raced)
        if got == "heard":
            return False
        self.races.append(got)
        self.session.log(got)
        return True

    def times(self, start, end, text):
        """How many of Orca's utterances between lines START and END hold TEXT."""
        return sum(1 for h in self.log.heard(start, end) if h.startswith("O ") and text in h)

    def heard_once(self, start, end, text, times=1):
        """TEXT is heard TIMES times between lines START and END."""
        got = self.times(start, end, text)
        if got != times:
            step = "\n".join("  " + h for h in self.log.heard(start, end) if h.startswith("O "))
            raise Failure(f'"{text}" was heard {got} times in one step, expected {times}\n'
                          f"--- heard in that step:\n{step}")

    def name_change_carries_name(self, role, name):
        """The log has a name change of an object of ROLE whose data is the
        new name as text (not the object)."""
        return f"object:property-change:accessible-name|{role}|{name}|{name}" in self.log.events(self.at)

    def title_presented(self, name):
        """Orca's title key has presented the window NAME since the mark: by
        its name, or (Orca 48, where the focused control has the same name)
        by the window's role alone."""
        return self.spoken(name) or any(h in ("O フレーム", "O frame") for h in self.log.heard(self.at))

    def no_exceptions(self, since=0):
        """Orca's log has no exception raised while it handled the program's
        events: from line SINCE of its log on (where the program's events
        begin). Braille, which has no display here, fails on its own."""
        found = collections.Counter(line for line in self.log.between(since)
                                    if _EXCEPTION.match(line) and not line.startswith("brlapi."))
        if found:
            raise Failure(f"Orca's log has exceptions: {dict(found)}")


    def no_events_from_gone_objects(self):
        """No event reached Orca from an object that was gone when Orca
        looked at it."""
        lines = self.log.between(0)
        gone = [i for i, line in enumerate(lines) if _GONE.search(line)]
        if gone:
            shown = "\n".join("  " + lines[i - 1].strip()[:200] + "\n  " + lines[i].strip()[:200]
                              for i in gone[:8] if i > 0)
            raise Failure(f"{len(gone)} events reached Orca from objects that were gone:\n{shown}")


def other_orcas():
    """The Orca processes of this user (this run has none yet)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as f:
                    if f.read().strip() == "orca" and os.stat(f"/proc/{entry}").st_uid == os.getuid():
                        found.append(int(entry))
            except OSError:
                continue
    return found


def answer(reader, program, questions, n, variant, first, new, way):
    """Question N, variant VARIANT, put up at the mark: hear it and its
    title, then what WAY says before Next (the caret moved, every option
    heard by the arrow keys and its place by Where Am I), choosing the last
    option (the first one with FIRST, and without the options' tour). NEW
    where the question window has just opened (a new game). Returns the text
    chosen; Next is pressed after by press_next."""
    start = reader.at
    if variant not in questions:
        raise Failure(f"no question {variant} in tests/data/questions.txt")
    q = questions[variant]
    if q.number != n:
        raise Failure(f"question {variant} is not question {n}")
    raced = reader.hear_question(program, f"質問{n}", q.text, new)
    opts, count = q.options, len(q.options)
    reader.session.log(f"question {n}: {variant}, {count} options, then Next by {way}")
    # The renamed options and the window's new title tell their new names.
    if not new:
        for i, o in enumerate(opts):
            program.wait(f'a name change carrying "{o}" for option {i + 1} of question {n}',
                         lambda: reader.name_change_carries_name("radio button", o))
        program.wait(f'a name change carrying "質問{n}" for the window\'s title',
                     lambda: reader.name_change_carries_name("frame", f"質問{n}"))

    reader.read_title()
    program.wait(f'Orca to present the title "質問{n}"', lambda: reader.title_presented(f"質問{n}"))
    # Up to Orca's answer to the title key: the caption (at a new game) and
    # the box's name, and the question's text once. Orca 48 leaves out the
    # caption where the focused box has the same name, so the number may be
    # heard once less.
    if not raced:
        times = reader.times(start, reader.at, f"質問{n}")
        if not 1 <= times <= int(new) + 1:
            raise Failure(f'"質問{n}" was heard {times} times in one step, expected 1 to {int(new) + 1}'
                          f" (Next by {reader.last_way})")
        reader.heard_once(start, reader.at, q.text)

    tour, caret, _ = WAYS[way]
    if caret:
        # The caret moves in the box, as a player reads the question by
        # characters; the box says the character.
        reader.press("Right")
        program.wait(f'Orca to say the character "{q.text[1]}"',
                     lambda: any(h == "O " + q.text[1] for h in reader.log.heard(reader.at)))
    if not tour:
        return opts[0]
    # Tab enters the option group at its selected option, the first one.
    reader.walk_options(program, opts)
    reader.where_am_i()
    reader.hear(program, f"{count} of {count}")
    if not first:
        return opts[-1]
    reader.press("Down")     # wraps to the first option
    reader.hear(program, opts[0])
    reader.where_am_i()
    reader.hear(program, f"1 of {count}")
    return opts[0]


def press_next(reader, s, way):
    """Next, pressed as WAY says; the mark is set just before the key or
    click that presses it."""
    reader.last_way = way
    keys = WAYS[way][2]
    if keys is None:
        reader.click(s.rect("Form2", "Command1"))
        return
    for key in keys:
        reader.press(key)


def play_with_orca(s, locale):
    """The whole run with Orca in LOCALE: the title window, the rules window,
    the games of GAMES, then Quit."""
    titles = section_titles(s.rules_dir)
    if len(titles) < 3:
        raise Failure("the shipped rules file has fewer than three sections")
    questions = read_questions()

    reader = ScreenReader.start(s, locale)
    reader.mark()
    s.log(f"the clock held at {CLOCK} UTC")
    env = {**reader.env, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    p = s.start(env={**env, **clock.held_at(CLOCK, {**s.env, **env})})

    # The title window: its caption, the focused button, its labels in order.
    start = reader.at
    reader.hear(p, "タイトル画面", "スタート(S)", f"Vorbix{SP}Version 1.2{SP}By:Vok")
    reader.read_title()
    reader.hear(p, "タイトル画面")
    reader.heard_once(start, reader.at, "タイトル画面")

    # The rules window: the section list's label and entry; the arrow keys in
    # it speak each title.
    reader.press("alt+h")
    reader.last_way = "Alt+H"
    start = reader.at
    reader.hear_window(p, "ルールの説明", titles[0], "ルールの項目")
    for key, title in (("Down", titles[1]), ("Down", titles[2]), ("Up", titles[1])):
        reader.press(key)
        reader.hear(p, title)
    # The current entry is the list's selected one: no "not selected".
    reader.heard_once(start, reader.log.count(), "not selected", 0)
    # The list dropped down, the next entry, Return: the focus comes back to
    # the list, which says its new entry once.
    reader.press("alt+Down")
    reader.press("Down")
    reader.hear(p, titles[2])
    reader.press("Return")
    start = reader.at
    reader.hear(p, "ルールの項目", titles[2])
    reader.read_title()
    reader.hear(p, "ルールの説明")
    reader.heard_once(start, reader.at, titles[2])
    # The size menu: its name as it opens, each item checked or not.
    reader.press("alt+s")
    reader.hear(p, "表示サイズ(S)", "小さい(9ピクセル)S not checked")
    reader.press("Down")
    reader.hear(p, "普通(12ピクセル)N checked")
    reader.press("Escape")
    reader.read_title()
    reader.hear(p, "ルールの説明")
    reader.press("alt+c")
    reader.hear(p, "タイトル画面")

    reader.press("alt+s")
    reader.last_way = "Start"
    for game, (item, q3, v4, v5, ways) in enumerate(GAMES, start=1):
        answers = []
        for n, variant in enumerate(["Q1", "Q2", "Q3", v4, v5], start=1):
            way = ways[n - 1] if n <= len(ways) else "option"
            answers.append(answer(reader, p, questions, n, variant, n == 3 and q3 == "first", n == 1, way))
            press_next(reader, s, way)
        reader.last_way = f"Next by {way} on question 5"

        # The result window: the sentence, then the answers in order.
        start = reader.at
        sentence = SP.join([f"答えは、{item}でした！", "あなたの回答", *answers])
        raced = reader.hear_window(p, "Vorbix", "もう一度する(A)", sentence)
        s.log(f'game {game}: heard "{sentence}"')
        reader.read_title()
        reader.hear(p, "Vorbix")
        reader.heard_once(start, reader.at, "Vorbix")
        if not raced:
            reader.heard_once(start, reader.at, "答えは、")
        if game < len(GAMES):
            reader.press("alt+a")
            reader.last_way = "Play again"

    reader.press("alt+q")
    p.expect_exit()
    reader.no_exceptions()
    reader.no_events_from_gone_objects()
    for race in reader.races:
        s.log(race)
