#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Keyboard-only games on the running program, read back through AT-SPI.

    keyboard_paths.py PID

PID is the running program, which shows its title window and was started
with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on an X server with a window manager;
keys are real key events (XTEST, through xdotool) into the active window.

Starts a game with Alt+S and plays games with Play again (Alt+A) until every
option-count path that a game can reach has been played both ways: choosing
the first option at every question, and the last one (at question 3 the
first one when only that leads to four options at question 4). The draw is
random, so which path a game takes is read from the window: the question
text and the number of options shown. At every question it checks, by keys
only:
  - the focus is in the question text box, option 1 is selected, and exactly
    the options of that question are shown;
  - Tab from the text box lands on the selected option;
  - the arrows move the selection among the shown options only, wrapping at
    either end; Space selects the focused option;
  - Tab leaves the group for Next, Shift+Tab comes back to the selected
    option; Shift+Tab from the group goes back to the text box.
Then Alt+N. The result window must list exactly the options chosen, in
question order. Leaves the program at a result window and prints that
window's X id. Exit status 0 pass, 1 fail.
"""

import subprocess
import sys
import time

import pyatspi

HANG = 60.0          # seconds: the hang guard of every wait, as in lib.sh
MAX_GAMES = 80       # the path still missing comes up one game in five or more

# The question script: question text -> its options, top to bottom.
SCRIPT = {
    "あなたはこれが、好きですか？　それとも嫌いですか？": ["好き", "嫌い"],
    "あなたはこれを、見たことがありますか？":
        ["実際に見たことがある", "ＴＶや写真などで見たことがある", "見たことはない"],
    "あなたはこれを、食べたことはありますか？": ["食べたことがある", "食べたことなどない"],
    "あなたはこれを、どうやって食べましたか？":
        ["生で食べた", "焼いて食べた", "煮て食べた", "電子レンジでチンして食べた"],
    "あなたはこれを、食べたいと思いますか？": ["食べたいと思う", "食べたいとは思わない"],
    "これは、あなたの身近にいますか？": ["身近にいる", "自分には縁遠い"],
    "あなたは、これを持っていますか？": ["持っている", "持っていない"],
    "それは、どんな味でしたか？":
        ["おいしかった", "少し甘かった", "ちょっと酸っぱかった", "結構辛かった", "塩辛かった",
         "かなりまずかった"],
    "これは、どんな味だと思いますか？":
        ["かなりおいしいと思う", "甘い味がすると思う", "酸っぱいものだと思う", "辛いものだと思う",
         "塩辛い味がすると思う", "食べ物ではないと思う"],
    "あなたは、これについて、どんな感情を抱いていますか？":
        ["尊敬している", "友人になりたい", "サインがほしい", "あまり近づきたくない", "殴ってやりたい",
         "殺意を抱いている"],
    "あなたは、これを見てどう思いますか？": ["かわいい", "恐い", "気持ち悪い", "ギュッと抱きしめたい"],
    "あなたは、これを使ったことがありますか？": ["使ったことがある", "使ったことはない"],
}

# Questions asked at each step, and the option-count paths a game can take.
ASKED = {
    1: ["あなたはこれが、好きですか？　それとも嫌いですか？"],
    2: ["あなたはこれを、見たことがありますか？"],
    3: ["あなたはこれを、食べたことはありますか？"],
    4: ["あなたはこれを、どうやって食べましたか？", "あなたはこれを、食べたいと思いますか？",
        "これは、あなたの身近にいますか？", "あなたは、これを持っていますか？"],
    5: ["それは、どんな味でしたか？", "これは、どんな味だと思いますか？",
        "あなたは、これについて、どんな感情を抱いていますか？", "あなたは、これを見てどう思いますか？",
        "あなたは、これを使ったことがありますか？"],
}
PATHS = [(2, 3, 2, 4, 6), (2, 3, 2, 2, 6), (2, 3, 2, 2, 4), (2, 3, 2, 2, 2)]
WAYS = ["first", "last"]
# How likely each path is, by the answer to question 3: items 1 to 15 take
# the first or second path, 16 to 30 the second, 31 to 40 the third and 41
# to 50 the fourth.
CHANCE = {1: [0.3, 0.3, 0.2, 0.2], 2: [0.0, 0.6, 0.2, 0.2]}


def plan(played):
    """The way to play the next game and the option to choose at question 3
    (the last way picks option 2 there unless option 1 is likelier to give a
    path not yet played): whatever is likeliest to play a new path."""
    choices = [("first", 1), ("last", 2), ("last", 1)]

    def chance(choice):
        way, answer3 = choice
        return sum(c for p, c in zip(PATHS, CHANCE[answer3]) if (p, way) not in played)

    return max(choices, key=chance)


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


def main():
    program = Program(int(sys.argv[1]))
    program.wait("the program on the accessibility bus", program.application)
    program.wait("the title window", lambda: program.window("タイトル画面"))
    program.activate("タイトル画面")
    program.keys("alt+s")

    played = set()
    for game in range(1, MAX_GAMES + 1):
        way, answer3 = plan(played)
        counts, chosen, steps = [], [], []
        for q in range(1, 6):
            count, text = play_question(program, q, f"質問{q}", way, answer3, steps)
            counts.append(count)
            chosen.append(text)
        path = tuple(counts)
        if path not in PATHS:
            raise Failure(f"game {game}: the questions showed {path} options")
        answers = result_answers(program)
        if answers != chosen:
            raise Failure(f"game {game}: the result window lists {answers}, the options chosen were {chosen}")
        new = (path, way) not in played
        played.add((path, way))
        log(f"game {game}: {way} options, path {'→'.join(map(str, path))}{' (new)' if new else ''}: {chosen}")
        if len(played) == len(PATHS) * len(WAYS):
            log(f"every path played both ways in {game} games")
            print(program.activate("Vorbix"))
            return 0
        program.activate("Vorbix")
        program.keys("alt+a")
        program.wait("the result window to go", lambda: program.window("Vorbix") is None)
    missing = [f"{'→'.join(map(str, p))} ({w})" for p in PATHS for w in WAYS if (p, w) not in played]
    raise Failure(f"after {MAX_GAMES} games these paths were never drawn: {', '.join(missing)}")


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as f:
        print(f"FAIL [keyboard]: {f}", file=sys.stderr)
        sys.exit(1)
