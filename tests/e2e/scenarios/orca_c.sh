# SPDX-License-Identifier: MIT
# End-to-end scenario "orca_c", sourced by tests/e2e/run-e2e.sh after lib.sh.

source "$HERE/lib-orca.sh"

# The run of scenario "orca" in the C.UTF-8 locale: Japanese arrives intact
# where the locale is not Japanese.
scenario_orca_c() {
    play_with_orca C.UTF-8
}
