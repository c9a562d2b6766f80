# SPDX-License-Identifier: MIT
"""Chosen games. The program seeds its draw from the system clock once, when
its title window loads; a run that starts the program with its clock held
still (libfaketime) knows every item the run will draw. Only the wall clock
is held: the monotonic clock of timers and waits runs on, and files keep
their real times (NO_FAKE_STAT), or fontconfig would take the system's font
cache for stale and write it anew, under every program after.

To find a time for a new game, start the program at candidate times and
read the item from the result window, or run the draw under libfaketime:
  TZ=UTC FAKETIME="2026-01-01 00:00:16" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \\
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 PROGRAM
A program built on quiz::Random::seedFromClock and quiz::DrawItemNo gives
the same draws as Vorbix at that time."""

import glob

from .core import Failure


def held_at(when, env):
    """The environment over ENV that starts a program with its clock held
    at WHEN ("YYYY-MM-DD HH:MM:SS", UTC)."""
    libs = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
    if not libs:
        raise Failure("libfaketime is missing (scripts/install-deps.sh installs it)")
    asan = env.get("ASAN_OPTIONS", "")
    return {
        "TZ": "UTC", "FAKETIME": when, "FAKETIME_DONT_FAKE_MONOTONIC": "1", "NO_FAKE_STAT": "1",
        "LD_PRELOAD": libs[0],
        # AddressSanitizer wants to be the first library loaded; libfaketime
        # comes before it here, which it tolerates when told not to check.
        "ASAN_OPTIONS": (asan + ":" if asan else "") + "verify_asan_link_order=0",
    }

