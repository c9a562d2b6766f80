# SPDX-License-Identifier: MIT
"""The program's windows as a player sees them on X11: what the title,
question, result and rules windows must show, and a whole game played by
keys."""

import os

from .core import Failure
from .pixels import Image, Rect
from .session import CAP_RESULT, RULES_NAME


def expect_size(window, form):
    """The window's X size is the client area of FORM's table."""
    want = window.program.session.rect.client(form)
    got = window.size()
    if got != (want.w, want.h):
        raise Failure(f'window "{window.caption()}" is {got[0]}x{got[1]}, expected {want.w}x{want.h}')


def not_blank(png, region, what):
    if Image(png).colours(region) <= 2:
        raise Failure(f"{what}: region {region} of {os.path.basename(png)} is blank")


# --- the title window ----------------------------------------------------------

def check_title(window, name="title"):
    rect = window.program.session.rect
    expect_size(window, "Form1")
    png = window.shoot(name)
    shot = Image(png)
    # "Vorbix" in pure blue, "Version 1.2" in pure red.
    if shot.count(rect("Form1", "Label1"), "#0000FF") <= 50:
        raise Failure(f"no pure blue title text in {os.path.basename(png)}")
    if shot.count(rect("Form1", "Label3"), "#FF0000") <= 20:
        raise Failure(f"no pure red version line in {os.path.basename(png)}")
    not_blank(png, rect("Form1", "Label2"), "credit By:Vok")
    for b in (1, 2, 3):
        not_blank(png, rect("Form1", f"Command{b}").inset(4), f"title button {b}")
    return png


# --- the question window -------------------------------------------------------

def visible_options(window, png):
    """The rows of the options shown; only the part of each left of the
    command buttons is looked at."""
    rect = window.program.session.rect
    buttons = rect("Form2", "Command1").x
    shot = Image(png)
    return [i for i in range(1, 7) if shot.colours(rect("Form2", f"Op({i})").left_of(buttons)) > 1]


def choose(window, target):
    """Selects option TARGET of a question just put up (the focus in its
    text box) with the keys a player would use: Tab into the group,
    Down to move (which selects), Space on the option. Option 1 is
    preselected and left as it is."""
    if target == 1:
        return
    window.keys("Tab", *["Down"] * (target - 1), "space")


# Option counts that questions 4 and 5 may show after the answer to question
# 3 ("食べたことがある" = 1, "食べたことなどない" = 2), as the script allows.
LATER_COUNTS = {1: {(4, 6), (2, 6), (2, 4), (2, 2)}, 2: {(2, 6), (2, 4), (2, 2)}}


def play_game(program, name, answers):
    """Plays one game from the question window "質問1" to the result window,
    choosing the options ANSWERS (five numbers); checks every question's
    caption and shown options. Saves NAME-question1.png and
    NAME-question1-chosen.png ... NAME-question5-chosen.png; returns the
    result window."""
    s = program.session
    w = program.window("質問1")
    expect_size(w, "Form2")
    w.activate()
    png = w.shoot(f"{name}-question1")
    rows = visible_options(w, png)
    if rows != [1, 2]:
        raise Failure(f"question 1 shows the options {rows}, expected [1, 2]")
    not_blank(png, s.rect("Form2", "Text1").inset(4), "question 1 text")
    counts = []
    for q in range(1, 6):
        if w.caption() != f"質問{q}":
            raise Failure(f'caption "{w.caption()}", expected "質問{q}"')
        rows = visible_options(w, w.shoot(f"{name}-question{q}"))
        if q in (1, 3) and rows != [1, 2]:
            raise Failure(f"question {q} shows the options {rows}, expected [1, 2]")
        if q == 2 and rows != [1, 2, 3]:
            raise Failure(f"question 2 shows the options {rows}, expected [1, 2, 3]")
        if q > 3 and rows not in ([1, 2], [1, 2, 3, 4], [1, 2, 3, 4, 5, 6]):
            raise Failure(f"question {q} shows the options {rows}: not 2, 4 or 6 from the top")
        counts.append(len(rows))
        target = answers[q - 1]
        if target > counts[-1]:
            raise Failure(f"test plan: option {target} at question {q} with {counts[-1]} options")
        choose(w, target)
        w.shoot(f"{name}-question{q}-chosen")
        w.keys("alt+n")
        if q < 5:
            program.wait(f'the caption "質問{q + 1}" after Alt+N on question {q}',
                         lambda: w.caption() == f"質問{q + 1}",
                         explain=lambda: f'the caption stays "{w.caption()}"')
            if program.with_caption(CAP_RESULT):
                raise Failure(f"a result window appeared during question {q + 1}")
    pair = (counts[3], counts[4])
    if pair not in LATER_COUNTS[answers[2]]:
        raise Failure(f"questions 4 and 5 showed {pair} options after answer {answers[2]} at question 3")
    s.log(f"{name}: options per question {counts}; answers {answers}")
    result = program.window(CAP_RESULT)
    # The question window is gone once the result shows.
    program.no_window("質問5", "the question window stays after question 5")
    return result


# --- the result window ---------------------------------------------------------

def answer_line(rect, j):
    """Answer line j (1 to 5) inside its border."""
    return rect("Form3", f"Label4({j})").inset(4)


def item_name_band(rect):
    """The item's name: Load sizes its label to the name, so the whole band
    of its rows to the right edge of the window, 4 pixels above and below."""
    label = rect("Form3", "Label2")
    return label.moved(0, -4, rect.client("Form3").w - label.x - label.w, 8)


def check_result(window, name):
    rect = window.program.session.rect
    expect_size(window, "Form3")
    window.activate()
    png = window.shoot(name)
    # The item's name in large pure blue type right of "答えは、".
    if Image(png).count(item_name_band(rect), "#0000FF") <= 30:
        raise Failure(f"no item name in pure blue in {os.path.basename(png)}")
    not_blank(png, rect("Form3", "Label1"), "答えは、")
    for j in range(1, 6):
        not_blank(png, answer_line(rect, j), f"answer line {j}")
    not_blank(png, rect("Form3", "Command1").inset(4), "play again button")
    not_blank(png, rect("Form3", "Command2").inset(4), "quit button")
    return png


def expect_answers(rect, png1, png2, same):
    """The answers to questions 1 to 3 do not depend on the item: the same
    choices give the same lines (SAME), different choices different lines."""
    a, b = Image(png1), Image(png2)
    for j in (1, 2, 3):
        if a.same(b, answer_line(rect, j)) != same:
            n1, n2 = os.path.basename(png1), os.path.basename(png2)
            if same:
                raise Failure(f"answer line {j} differs between {n1} and {n2}, though the same option was chosen")
            raise Failure(f"answer line {j} is the same in {n1} and {n2}, though other options were chosen")


# --- the rules window: its client area lies below its menu bar ----------------

def menu_bar_height(window):
    """The window's height less the client area of its table."""
    return window.size()[1] - window.program.session.rect.client("THELP").h


def check_rules(window, name):
    rect = window.program.session.rect
    client = rect.client("THELP")
    width = window.size()[0]
    menu = menu_bar_height(window)
    if width != client.w:
        raise Failure(f"the rules window is {width} pixels wide, expected {client.w}")
    if menu <= 0:
        raise Failure(f"the rules window is {client.h + menu} pixels high, expected {client.h} and a menu bar")
    png = window.shoot(name)
    not_blank(png, Rect(client.w, menu).inset(3), "menu bar")
    not_blank(png, rect("THELP", "Combo1").text_of().down(menu), "section list")
    not_blank(png, rect("THELP", "Text1").text_of().down(menu), "section text")
    return png


def rules_text_region(window):
    return window.program.session.rect("THELP", "Text1").text_of().down(menu_bar_height(window))


def section_titles(rules_dir):
    """The shipped rules file's section titles, as its list shows them
    ("#" becomes " "), read as code page 932 as the program reads it."""
    path = os.path.join(rules_dir, RULES_NAME)
    if not os.path.isfile(path):
        raise Failure(f"the shipped rules file is missing: {path}")
    with open(path, "rb") as f:
        text = f.read().decode("cp932").replace("\r", "")
    return [" " + line[1:] for line in text.split("\n") if line.startswith("#")]
