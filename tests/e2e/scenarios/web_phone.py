# SPDX-License-Identifier: MIT
"""A phone: a 390 x 844 viewport with touch. The title and question panels
are shown whole, scaled up to the width so that a finger finds the options;
a game is played by taps; no character is drawn as a box; the
accessibility tree names the panels by their captions, the question box by
the question's number with the question as its text, the options as radio
buttons, and the result panel's first control carries what its labels say
in reading order."""

from e2elib.core import Failure
from e2elib.keyboard import read_script
from e2elib.web import CAP_RESULT, CAP_TITLE, ax_tree, check_glyphs, tap

WHEN = "2026-01-01 00:00:06"   # draws 牛丼 first (the keyboard scenario's first run)


def whole(b, panel):
    left, top, width, height = panel.rect()
    view = b.js("return [document.documentElement.clientWidth, window.innerHeight]")
    if left < 0 or top < 0 or left + width > view[0] or top + height > view[1]:
        raise Failure(f"the panel 「{panel.caption}」 at {panel.rect()} is not whole in the viewport {view}")
    return width


def run(w):
    script = read_script()
    texts, _ = script
    b = w.browser(width=390, height=844, mobile=True)
    b.fix_clock(WHEN)
    b.open(w.site.url)
    if not b.js("return matchMedia('(pointer: coarse)').matches"):
        raise Failure("the phone's viewport does not report a coarse pointer")
    title = b.panel(CAP_TITLE, "Form1")
    whole(b, title)
    check_glyphs(b, title)
    b.shoot("phone-title")
    tap(b, title.element("Command1"))
    chosen = []
    for q in range(1, 6):
        p = b.panel(f"質問{q}", "Form2")
        width = whole(b, p)
        if width < 340:
            raise Failure(f"the question panel is {width:.0f} px wide on a 390 px phone: not scaled to the width")
        text = b.wait(f"question {q}'s text", lambda: (lambda t: t if t in texts else None)(p.text("Text1")))
        # A finger's reach: every shown option takes a tap 24 px high.
        reach = p.js("""return [...panel.querySelectorAll('label.option')].filter(l => !l.hidden).map(l => {
            const r = l.getBoundingClientRect(); const x = r.left + 30, y = r.top + r.height / 2;
            return [-12, 12].every(d => document.elementFromPoint(x, y + d)?.closest('label') === l); });""")
        if not all(reach):
            raise Failure(f"question {q}: an option takes no tap 24 px high ({reach})")
        if q == 1:
            check_glyphs(b, p)
            b.shoot("phone-question")
            tree = ax_tree(b)
            names = [(r, n) for r, n, *_ in tree if r in ("dialog", "textbox", "radio", "button")]
            want = [("dialog", "質問1"), ("textbox", "質問1"), ("radio", "好き"), ("radio", "嫌い"),
                    ("button", "次へ(N)"), ("button", "閉じる(C)")]
            if [x for x in names if x[0] != "button" or x[1] != "閉じる"] != want:
                raise Failure(f"the question panel's accessibility tree is {names}, expected {want}")
            box = [t for t in tree if t[0] == "textbox"][0]
            if box[3] != text:
                raise Failure(f"the question box reads {box[3]!r}, expected the question {text!r}")
        options = p.options()
        last = options[-1]
        tap(b, p.js(f"return [...panel.querySelectorAll('label.option')].find(l => "
                    f"l.querySelector('input').dataset.key.endsWith(':{last[0]}'))"))
        b.wait(f"question {q}: the tapped option selected",
               lambda: [o[0] for o in p.options() if o[2]] == [last[0]])
        chosen.append(last[1])
        tap(b, p.element("Command1"))
    r = b.panel(CAP_RESULT, "Form3")
    whole(b, r)
    check_glyphs(b, r)
    b.shoot("phone-result")
    answers = [r.text("Label4", j) for j in range(1, 6)]
    if answers != chosen:
        raise Failure(f"the result panel lists {answers}, the options tapped were {chosen}")
    item = r.text("Label2")
    # What the opening control says: the labels in reading order, rows set
    # apart by an ideographic space, the frame's caption before its labels.
    said = "答えは、" + item + "でした！\u3000あなたの回答\u3000" + "\u3000".join(chosen)
    tree = ax_tree(b)
    focused = [t for t in tree if t[4].get("focused") and t[0] != "RootWebArea"]
    if not focused or focused[0][1] != "もう一度する(A)" or focused[0][2] != said:
        raise Failure(f"the result panel opens on {focused[:1]}, expected もう一度する(A) saying {said!r}")
    labels = [n for role, n, *_ in tree if role in ("StaticText",) and n in (["答えは、", item, "でした！"] + chosen)]
    if labels != ["答えは、", item, "でした！"] + chosen:
        raise Failure(f"the result panel's labels are read as {labels}")
    tap(b, r.element("Command2"))
    b.expect_end()
    b.shoot("phone-ended")
