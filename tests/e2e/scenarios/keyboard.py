# SPDX-License-Identifier: MIT
"""Every option-count path a game can take, each played by keys only,
choosing the first option everywhere and then the last one: where Tab lands,
what the arrows select, what Space does and what the result window shows,
read back over AT-SPI (e2elib/keyboard.py). Then Quit."""

from e2elib import clock
from e2elib.keyboard import play_two_games, start_accessibility_bus

# Each run starts the program with its clock held at a time whose first two
# draws are items of that path (e2elib/clock.py tells how to find such a
# time). At question 3 the second game chooses the option that keeps the
# game on the path (1 first, 2 last).
RUNS = [
    # clock                 items drawn          options of questions 1 to 5   question 3
    ("2026-01-01 00:00:06", ("牛丼", "キャビア"), (2, 3, 2, 4, 6), 1),
    ("2026-01-01 00:00:10", ("天皇陛下", "自分自身"), (2, 3, 2, 2, 6), 2),
    ("2026-01-01 00:00:02", ("ハエ", "ハエ"), (2, 3, 2, 2, 4), 2),
    ("2026-01-01 00:00:05", ("ベナン語", "ＣＤ"), (2, 3, 2, 2, 2), 2),
]


def run(s):
    start_accessibility_bus(s)
    for when, items, path, answer3 in RUNS:
        s.log(f"the clock held at {when} UTC")
        p = s.start(env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", **clock.held_at(when, s.env)})
        result = play_two_games(p, path, answer3, items)
        result.keys("alt+q")
        p.expect_exit()
