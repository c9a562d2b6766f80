# SPDX-License-Identifier: MIT
"""The whole program by keys only: the title, the rules, three games with
Play again, Quit with the rules window still open."""

from e2elib.core import Failure
from e2elib.pixels import Image
from e2elib.screens import (check_result, check_rules, check_title, expect_answers, play_game, rules_text_region,
                            section_titles)
from e2elib.session import CAP_RESULT, CAP_RULES, CAP_TITLE
from e2elib.x11 import shoot_desktop

def run(s):
    sections = section_titles(s.rules_dir)

    p = s.start()
    t = p.window(CAP_TITLE)
    t.activate()
    check_title(t, "title")

    t.keys("alt+h")
    h = p.window(CAP_RULES)
    p.expect_screen(CAP_TITLE, CAP_RULES)
    h.activate()
    first = Image(check_rules(h, "rules"))
    shoot_desktop(s, "desktop-title-and-rules")
    if len(sections) >= 2:
        # The focus starts on the section list: Down shows section 2, Up
        # section 1 again.
        region = rules_text_region(h)
        h.keys("Down")
        p.wait("Down in the section list to leave the text of section 1",
               lambda: not first.same(Image(h.shoot("rules-section2")), region), interval=0.5)
        h.keys("Up")
        p.wait("Up in the section list to bring section 1 back",
               lambda: first.same(Image(h.shoot("rules-section1-again")), region), interval=0.5)

    # Back to the title; the rules button again only raises the one window.
    t.activate()
    t.keys("alt+h")
    if p.window(CAP_RULES) != h:
        raise Failure("a second press of the rules button made a new rules window")
    p.expect_screen(CAP_TITLE, CAP_RULES)

    t.activate()
    t.keys("alt+s")
    p.expect_screen("質問1", CAP_RULES)
    r1 = play_game(p, "game1", [2, 2, 2, 2, 2])
    p.expect_screen(CAP_RESULT, CAP_RULES)
    png1 = check_result(r1, "result")
    shoot_desktop(s, "desktop-result-and-rules")

    # Play again twice: other choices give other answer lines, the first
    # game's choices the first game's lines.
    r = r1
    for n, answers, same in ((2, [1, 3, 1, 1, 1], False), (3, [2, 2, 2, 1, 1], True)):
        r.keys("alt+a")
        p.expect_screen("質問1", CAP_RULES)
        r = play_game(p, f"game{n}", answers)
        p.expect_screen(CAP_RESULT, CAP_RULES)
        expect_answers(s.rect, png1, check_result(r, f"result{n}"), same=same)

    # The rules window lived through all three games, unchanged.
    if p.with_caption(CAP_RULES) != [h]:
        raise Failure("the rules window did not stay")
    r.keys("alt+q")
    p.expect_exit()
