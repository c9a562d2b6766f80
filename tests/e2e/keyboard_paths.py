#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Keyboard-only games on the running program, read back through AT-SPI.

    keyboard_paths.py PID PATH ANSWER3 ITEM1 ITEM2

PID is the running program, which shows its title window and was started
with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on an X server with a window manager;
keys are real key events (XTEST, through xdotool) into the active window.
Its clock was held so that its first two draws are ITEM1 and ITEM2, two
items of the option-count path PATH (the numbers of options of questions 1
to 5, "2,3,2,4,6").

Starts a game with Alt+S, plays it choosing the first option at every
question, then, with Play again (Alt+A), a second game choosing the last
one; at question 3 it chooses the option ANSWER3 ("first" or "last") in
the second game, since the path may depend on it. At every question it
checks, by keys only:
  - the focus is in the question text box, option 1 is selected, and exactly
    the options of that question are shown;
  - Tab from the text box lands on the selected option;
  - the arrows move the selection among the shown options only, wrapping at
    either end; Space selects the focused option;
  - Tab leaves the group for Next, Shift+Tab comes back to the selected
    option; Shift+Tab from the group goes back to the text box.
Then Alt+N. Each game must take PATH; its result window must reveal the
item drawn and list exactly the options chosen, in question order. Leaves
the program at the second result window and prints that window's X id.
Exit status 0 pass, 1 fail.
"""

import os
import subprocess
import sys
import time

import pyatspi

HANG = 60.0          # seconds: the hang guard of every wait, as in lib.sh


def read_script():
    """The question script (tests/data/questions.txt): question text -> its
    options, top to bottom, and question number -> the texts it may ask."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "questions.txt")
    script, asked = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            _, number, text, *options = line.split("|")
            script[text] = options
            asked.setdefault(int(number), []).append(text)
    return script, asked


SCRIPT, ASKED = read_script()


class Failure(Exception):
    pass


def log(message):
    print(f"e2e[keyboard]: {message}", file=sys.stderr, flush=True)


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=HANG)
    return done.stdout.strip() if done.returncode == 0 else ""


class Program:
    def __init__(self, pid):
        self.pid = pid
        self.app = None

    # --- AT-SPI ---------------------------------------------------------------

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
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
            if w is not None and w.name == caption and showing(w):
                return w
        return None

    def wait(self, what, probe):
        """Polls probe() until it returns something true; fails after HANG."""
        end = time.monotonic() + HANG
        while True:
            try:
                got = probe()
            except Exception:
                got = None
            if got:
                return got
            if time.monotonic() > end:
                raise Failure(f"waited {HANG:.0f} s for {what}")
            time.sleep(0.01)

    # --- X --------------------------------------------------------------------

    def activate(self, caption):
        end = time.monotonic() + HANG
        while time.monotonic() < end:
            ids = run("xdotool", "search", "--onlyvisible", "--pid", str(self.pid), "--name",
                      f"^{caption}$").split()
            if len(ids) == 1:
                run("xdotool", "windowactivate", "--sync", ids[0])
                if run("xdotool", "getactivewindow") == ids[0]:
                    return ids[0]
            time.sleep(0.1)
        raise Failure(f"could not activate the window \"{caption}\"")

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", *keys], check=True, timeout=HANG)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def descendants(acc, role):
    found = []
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        found.extend(descendants(child, role))
    return found


def top(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y


class QuestionWindow:
    """The question window's controls, found once while it is open."""

    def __init__(self, window):
        self.window = window
        texts = descendants(window, pyatspi.ROLE_TEXT)
        if len(texts) != 1:
            raise Failure(f"the question window has {len(texts)} text boxes")
        self.text_box = texts[0]
        self.radios = descendants(window, pyatspi.ROLE_RADIO_BUTTON)
        if len(self.radios) != 6:
            raise Failure(f"the question window has {len(self.radios)} option buttons")
        self.buttons = descendants(window, pyatspi.ROLE_PUSH_BUTTON)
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
        t = qw.text_box.queryText()
        self.text = t.getText(0, t.characterCount)
        states = {r: r.getState() for r in qw.radios}
        shown = [r for r in qw.radios if states[r].contains(pyatspi.STATE_SHOWING)]
        for r in shown:
            if r not in qw.tops:
                qw.tops[r] = r.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
        shown.sort(key=lambda r: qw.tops[r])
        hidden = [r for r in qw.radios if r not in shown]
        self.shown = [r.name for r in shown]

        def numbers(state):
            return ([i + 1 for i, r in enumerate(shown) if states[r].contains(state)]
                    + ["hidden" for r in hidden if states[r].contains(state)])

        self.checked = numbers(pyatspi.STATE_CHECKED)
        focused = numbers(pyatspi.STATE_FOCUSED)
        self.hidden_focused = "hidden" in focused
        if qw.text_box.getState().contains(pyatspi.STATE_FOCUSED):
            self.focus = "text"
        elif focused:
            self.focus = f"option {focused[0]}"
        else:
            names = [b.name for b in qw.buttons if b.getState().contains(pyatspi.STATE_FOCUSED)]
            self.focus = names[0] if names else "nothing"

    def state(self):
        return f"focus {self.focus}, selected {self.checked}, shown {self.shown}"


def play_question(program, q, caption, way, answer3, log_path):
    """Plays question q by keys; returns (option count, text chosen)."""
    window = program.wait(f"the window \"{caption}\"", lambda: program.window(caption))
    program.activate(caption)
    controls = QuestionWindow(window)
    qw = program.wait(f"question {q} on screen",
                      lambda: (lambda s: s if s.text in SCRIPT else None)(controls.read()))
    if qw.text not in ASKED[q]:
        raise Failure(f"question {q} asks \"{qw.text}\"")
    options = SCRIPT[qw.text]
    count = len(options)
    if qw.shown != options:
        raise Failure(f"question {q} (\"{qw.text}\") shows {qw.shown}, expected {options}")
    if qw.checked != [1]:
        raise Failure(f"question {q}: selected {qw.checked} when it comes up, expected [1]")
    if qw.focus != "text":
        raise Failure(f"question {q}: the focus is on {qw.focus} when it comes up, "
                      "expected the question text box")

    def expect(keys, focus, selected, what):
        program.keys(*keys)
        want = (focus, [selected])

        def probe():
            s = controls.read()
            if s.hidden_focused:
                raise Failure(f"question {q}: hidden option {s.hidden_focused} has the focus")
            return s if (s.focus, s.checked) == want else None

        try:
            program.wait(what, probe)
        except Failure:
            raise Failure(f"question {q} ({count} options), {' '.join(keys)} ({what}): "
                          f"{controls.read().state()}; expected focus {focus}, selected [{selected}]")
        log_path.append(" ".join(keys))

    expect(["Tab"], "option 1", 1, "Tab enters the group at the selected option")
    if way == "last" and not (q == 3 and answer3 == 1):
        target = count
        expect(["Up"], f"option {count}", count, "Up from the first option wraps to the last")
        expect(["Down"], "option 1", 1, "Down from the last option wraps to the first")
        expect(["Up"], f"option {count}", count, "Up wraps to the last again")
    else:
        target = 1
        for i in range(2, count + 1):
            expect(["Down"], f"option {i}", i, "Down selects the next shown option")
        expect(["Down"], "option 1", 1, "Down from the last option wraps to the first")
    expect(["space"], f"option {target}", target, "Space keeps the focused option selected")
    expect(["Tab"], "次へ(N)", target, "Tab leaves the group for Next")
    expect(["shift+Tab"], f"option {target}", target, "Shift+Tab enters the group at the selected option")
    expect(["shift+Tab"], "text", target, "Shift+Tab leaves the group for the text box")
    expect(["Tab"], f"option {target}", target, "Tab enters the group at the selected option")
    program.keys("alt+n")
    return count, options[target - 1]


def result_answers(program):
    def probe():
        w = program.window("Vorbix")
        if w is None:
            return None
        frames = [f for f in descendants(w, pyatspi.ROLE_PANEL) if f.name == "あなたの回答"]
        if len(frames) != 1:
            return None
        labels = sorted(descendants(frames[0], pyatspi.ROLE_LABEL), key=top)
        names = [l.name for l in labels]
        return names if len(names) == 5 and all(names) else None

    return program.wait("the result window with its five answers", probe)


def result_item(program, item):
    """Waits until the result window shows ITEM among its labels."""
    def probe():
        w = program.window("Vorbix")
        if w is None:
            return None
        return item in [l.name for l in descendants(w, pyatspi.ROLE_LABEL)]

    program.wait(f"the result window revealing \"{item}\"", probe)


def main():
    program = Program(int(sys.argv[1]))
    path = tuple(int(n) for n in sys.argv[2].split(","))
    answer3 = 1 if sys.argv[3] == "first" else 2
    items = sys.argv[4:6]
    program.wait("the program on the accessibility bus", program.application)
    program.wait("the title window", lambda: program.window("タイトル画面"))
    program.activate("タイトル画面")
    program.keys("alt+s")

    for game, (way, item) in enumerate(zip(["first", "last"], items), start=1):
        counts, chosen, steps = [], [], []
        for q in range(1, 6):
            count, text = play_question(program, q, f"質問{q}", way, answer3, steps)
            counts.append(count)
            chosen.append(text)
        if tuple(counts) != path:
            raise Failure(f"game {game}: the questions showed {tuple(counts)} options, expected {path}")
        result_item(program, item)
        answers = result_answers(program)
        if answers != chosen:
            raise Failure(f"game {game}: the result window lists {answers}, the options chosen were {chosen}")
        log(f"game {game}: {item}, {way} options, path {'→'.join(map(str, path))}: {chosen}")
        if game == len(items):
            break
        program.activate("Vorbix")
        program.keys("alt+a")
        program.wait("the result window to go", lambda: program.window("Vorbix") is None)
    print(program.activate("Vorbix"))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as f:
        print(f"FAIL [keyboard]: {f}", file=sys.stderr)
        sys.exit(1)
