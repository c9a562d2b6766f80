# SPDX-License-Identifier: MIT
# End-to-end scenario "orca", sourced by tests/e2e/run-e2e.sh after lib.sh.

source "$HERE/lib-orca.sh"

# A blind player's run with the real Orca in the Japanese locale: what Orca
# speaks at every step (the table in lib-orca.sh), through games until every
# option count has been heard, then Quit.
scenario_orca() {
    play_with_orca ja_JP.UTF-8
}
