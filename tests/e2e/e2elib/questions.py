# SPDX-License-Identifier: MIT
"""The question script as the player sees it (tests/data/questions.txt): one
line a question, variant|question number|question text|option 1|option 2|...
Lines that are empty or start with "#" are comments. The one reader of it in
the library; the screen-reader runs, the keyboard runs, the Wine runs and the
browser runs all take their questions from here."""

import collections
import os

QUESTIONS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "..", "data",
                         "questions.txt")
Question = collections.namedtuple("Question", "number text options")


def read_questions():
    """Every question the game can ask, by variant, in the file's order."""
    questions = {}
    with open(QUESTIONS, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line and not line.startswith("#"):
                variant, number, text, *options = line.split("|")
                questions[variant] = Question(int(number), text, options)
    return questions


def read_script():
    """The same questions seen two other ways: question text -> its options,
    top to bottom, and question number -> the texts it may ask."""
    script, asked = {}, {}
    for q in read_questions().values():
        script[q.text] = q.options
        asked.setdefault(q.number, []).append(q.text)
    return script, asked
