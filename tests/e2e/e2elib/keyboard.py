# SPDX-License-Identifier: MIT
"""Keyboard-only games on the running program, read back through AT-SPI.

The program shows its title window and was started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, its clock held so that its first two
draws are two items of one option-count path (the numbers of options of
questions 1 to 5). play_two_games() starts a game with Alt+S, plays it
choosing the first option at every question, then, with Play again (Alt+A),
a second game choosing the last one; at question 3 the second game chooses
the option that keeps it on the path. At every question it checks, by keys
only:
  - the focus is in the question text box, option 1 is selected, and exactly
    the options of that question are shown;
  - Tab from the text box lands on the selected option;
  - the arrows move the selection among the shown options only, wrapping at
    either end; Space selects the focused option;
  - Tab leaves the group for Next, Shift+Tab comes back to the selected
    option; Shift+Tab from the group goes back to the text box.
Then Alt+N. Each game must take the path; its result window must reveal the
item drawn and list exactly the options chosen, in question order."""

import os

from .core import Failure, output, session_bus_address
from .questions import read_script  # noqa: F401 - the runs call keyboard.read_script()
from .session import CAP_RESULT, CAP_TITLE
from .x11 import Window

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# AT-SPI answers about an object that went away meanwhile with a GLib error
# (its D-Bus call failed), and pyatspi about an interface that an object does
# not have (any more) with NotImplementedError: a wait takes these as "not
# yet". Anything else that a probe raises is a bug of the probe, and fails
# the run at once with its traceback.
try:
    from gi.repository import GLib
    ACCESSIBILITY_ERRORS = (GLib.Error, NotImplementedError)
except ImportError:         # the runs that need no AT-SPI (Accessible says what is missing)
    ACCESSIBILITY_ERRORS = (NotImplementedError,)


def start_accessibility_bus(session):
    """The accessibility bus of this session, before the program looks for it."""
    if not os.access("/usr/libexec/at-spi-bus-launcher", os.X_OK):
        raise Failure("at-spi2-core is missing (scripts/install-deps.sh installs it)")
    session.start_helper("atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])


class Accessible:
    """The program as the accessibility bus shows it."""

    def __init__(self, program):
        try:
            import pyatspi
        except ImportError:
            raise Failure("python3-pyatspi is missing (scripts/install-deps.sh installs it)") from None
        # pyatspi finds the accessibility bus through the session bus of
        # this process's environment, which run_e2e.py starts with the
        # run's own.
        ours = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")
        if ours != session_bus_address(program.session.work):
            raise Failure(f"this process's session bus is {ours!r}, not the run's: start runs with run_e2e.py")
        self.atspi = pyatspi
        self.program = program

    def wait(self, what, probe, explain=None):
        return self.program.wait(what, probe, tolerate=ACCESSIBILITY_ERRORS, interval=0.01, explain=explain)

    def application(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.program.pid:
                    return app
            except Exception:
                continue
        return None

    def window(self, caption):
        """The program's top-level accessible with this name, or None."""
        app = self.application()
        if app is None:
            return None
        app.clearCache()
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.name == caption and self.showing(w):
                return w
        return None

    def showing(self, acc):
        return acc.getState().contains(self.atspi.STATE_SHOWING)

    def descendants(self, acc, role):
        found = []
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is None:
                continue
            if child.getRole() == role:
                found.append(child)
            found.extend(self.descendants(child, role))
        return found

    def top(self, acc):
        return acc.queryComponent().getExtents(self.atspi.DESKTOP_COORDS).y

    def activate(self, caption):
        """Activates the program's one window CAPTION on the X server and
        returns it (x11.Window)."""
        env = self.program.session.env

        def activated():
            ids = output("xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid),
                         "--name", f"^{caption}$", env=env).split()
            if len(ids) != 1:
                return None
            w = Window(self.program, ids[0])
            output("xdotool", "windowactivate", "--sync", w.id, env=env)
            return w if w.active() else None

        return self.program.wait(f'the window "{caption}" to be activated', activated)


class QuestionWindow:
    """The question window's controls, found once while it is open."""

    def __init__(self, acc, window):
        self.acc = acc
        self.window = window
        texts = acc.descendants(window, acc.atspi.ROLE_TEXT)
        if len(texts) != 1:
            raise Failure(f"the question window has {len(texts)} text boxes")
        self.text_box = texts[0]
        self.radios = acc.descendants(window, acc.atspi.ROLE_RADIO_BUTTON)
        if len(self.radios) != 6:
            raise Failure(f"the question window has {len(self.radios)} option buttons")
        self.buttons = acc.descendants(window, acc.atspi.ROLE_PUSH_BUTTON)
        self.tops = {}

    def read(self):
        """What the window shows at this moment."""
        self.window.clearCache()
        return Sight(self)


class Sight:
    """What the question window shows, as read at one moment. Options are
    numbered as shown, top to bottom; a hidden one that is selected or has
    the focus counts as "hidden"."""

    def __init__(self, qw):
        atspi = qw.acc.atspi
        t = qw.text_box.queryText()
        self.text = t.getText(0, t.characterCount)
        states = {r: r.getState() for r in qw.radios}
        shown = [r for r in qw.radios if states[r].contains(atspi.STATE_SHOWING)]
        for r in shown:
            if r not in qw.tops:
                qw.tops[r] = qw.acc.top(r)
        shown.sort(key=lambda r: qw.tops[r])
        hidden = [r for r in qw.radios if r not in shown]
        self.shown = [r.name for r in shown]

        def numbers(state):
            return ([i + 1 for i, r in enumerate(shown) if states[r].contains(state)]
                    + ["hidden" for r in hidden if states[r].contains(state)])

        self.checked = numbers(atspi.STATE_CHECKED)
        focused = numbers(atspi.STATE_FOCUSED)
        self.hidden_focused = "hidden" in focused
        if qw.text_box.getState().contains(atspi.STATE_FOCUSED):
            self.focus = "text"
        elif focused:
            self.focus = f"option {focused[0]}"
        else:
            names = [b.name for b in qw.buttons if b.getState().contains(atspi.STATE_FOCUSED)]
            self.focus = names[0] if names else "nothing"

    def state(self):
        return f"focus {self.focus}, selected {self.checked}, shown {self.shown}"


def play_question(acc, script, q, way, answer3):
    """Plays question q by keys; returns (option count, text chosen)."""
    caption = f"質問{q}"
    window = acc.wait(f'the window "{caption}"', lambda: acc.window(caption))
    x = acc.activate(caption)
    controls = QuestionWindow(acc, window)
    texts, asked = script
    qw = acc.wait(f"question {q} on screen", lambda: (lambda s: s if s.text in texts else None)(controls.read()))
    if qw.text not in asked[q]:
        raise Failure(f'question {q} asks "{qw.text}"')
    options = texts[qw.text]
    count = len(options)
    if qw.shown != options:
        raise Failure(f'question {q} ("{qw.text}") shows {qw.shown}, expected {options}')
    if qw.checked != [1]:
        raise Failure(f"question {q}: selected {qw.checked} when it comes up, expected [1]")
    if qw.focus != "text":
        raise Failure(f"question {q}: the focus is on {qw.focus} when it comes up, expected the question text box")

    def expect(key, focus, selected, what):
        x.keys(key)
        want = (focus, [selected])

        def probe():
            s = controls.read()
            if s.hidden_focused:
                raise Failure(f"question {q}: a hidden option has the focus after {key} ({what})")
            return s if (s.focus, s.checked) == want else None

        def state():
            try:
                return f"{controls.read().state()}; expected focus {focus}, selected [{selected}]"
            except ACCESSIBILITY_ERRORS as e:
                return f"unreadable ({e})"

        acc.wait(f"question {q} ({count} options), {key} ({what})", probe, explain=state)

    expect("Tab", "option 1", 1, "Tab enters the group at the selected option")
    if way == "last" and not (q == 3 and answer3 == 1):
        target = count
        expect("Up", f"option {count}", count, "Up from the first option wraps to the last")
        expect("Down", "option 1", 1, "Down from the last option wraps to the first")
        expect("Up", f"option {count}", count, "Up wraps to the last again")
    else:
        target = 1
        for i in range(2, count + 1):
            expect("Down", f"option {i}", i, "Down selects the next shown option")
        expect("Down", "option 1", 1, "Down from the last option wraps to the first")
    expect("space", f"option {target}", target, "Space keeps the focused option selected")
    expect("Tab", "次へ(N)", target, "Tab leaves the group for Next")
    expect("shift+Tab", f"option {target}", target, "Shift+Tab enters the group at the selected option")
    expect("shift+Tab", "text", target, "Shift+Tab leaves the group for the text box")
    expect("Tab", f"option {target}", target, "Tab enters the group at the selected option")
    x.keys("alt+n")
    return count, options[target - 1]


def result_answers(acc):
    def probe():
        w = acc.window(CAP_RESULT)
        if w is None:
            return None
        frames = [f for f in acc.descendants(w, acc.atspi.ROLE_PANEL) if f.name == "あなたの回答"]
        if len(frames) != 1:
            return None
        labels = sorted(acc.descendants(frames[0], acc.atspi.ROLE_LABEL), key=acc.top)
        names = [label.name for label in labels]
        return names if len(names) == 5 and all(names) else None

    return acc.wait("the result window with its five answers", probe)


def result_item(acc, item):
    """Waits until the result window shows ITEM among its labels."""
    def probe():
        w = acc.window(CAP_RESULT)
        return w is not None and item in [label.name for label in acc.descendants(w, acc.atspi.ROLE_LABEL)]

    acc.wait(f'the result window revealing "{item}"', probe)


def play_two_games(program, path, answer3, items):
    """The two games on PATH (a tuple of five option counts), the second
    choosing option ANSWER3 (1 first, 2 last) at question 3, drawing ITEMS;
    returns the second result window (x11.Window)."""
    acc = Accessible(program)
    script = read_script()
    acc.wait("the program on the accessibility bus", acc.application)
    acc.wait("the title window", lambda: acc.window(CAP_TITLE))
    acc.activate(CAP_TITLE).keys("alt+s")
    for game, (way, item) in enumerate(zip(["first", "last"], items), start=1):
        counts, chosen = [], []
        for q in range(1, 6):
            count, text = play_question(acc, script, q, way, answer3)
            counts.append(count)
            chosen.append(text)
        if tuple(counts) != path:
            raise Failure(f"game {game}: the questions showed {tuple(counts)} options, expected {path}")
        result_item(acc, item)
        answers = result_answers(acc)
        if answers != chosen:
            raise Failure(f"game {game}: the result window lists {answers}, the options chosen were {chosen}")
        program.session.log(f"game {game}: {item}, {way} options, path {'→'.join(map(str, path))}: {chosen}")
        if game == len(items):
            break
        acc.activate(CAP_RESULT).keys("alt+a")
        acc.wait("the result window to go", lambda: acc.window(CAP_RESULT) is None)
    return acc.activate(CAP_RESULT)
