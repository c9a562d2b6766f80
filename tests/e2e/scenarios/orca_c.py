# SPDX-License-Identifier: MIT
"""The run of the scenario "orca" in the C.UTF-8 locale: Japanese arrives
intact where the locale is not Japanese."""

from e2elib.orca import play_with_orca


def run(s):
    play_with_orca(s, "C.UTF-8")
