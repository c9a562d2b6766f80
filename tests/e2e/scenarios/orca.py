# SPDX-License-Identifier: MIT
"""A blind player's run with the real Orca in the Japanese locale: what Orca
speaks at every step (the table in e2elib/orca.py), through games until every
option count has been heard, then Quit."""

from e2elib.orca import play_with_orca


def run(s):
    play_with_orca(s, "ja_JP.UTF-8")
