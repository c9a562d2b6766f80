# SPDX-License-Identifier: MIT
# End-to-end scenario "game", sourced by tests/e2e/run-e2e.sh after lib.sh.

# A game on screen: Start, five questions with some non-first choices, the
# result, Quit.
scenario_game() {
    start_program
    local t r
    t=$(wait_window "$CAP_TITLE") || exit 1
    expect_screen "$CAP_TITLE"
    activate "$t"
    keys "$t" alt+s
    expect_screen "質問1"
    r=$(play_game game 2 1 2 1 2) || exit 1
    cp "$ARTIFACTS/game-question1.png" "$ARTIFACTS/question1.png"
    expect_screen "$CAP_RESULT"
    check_result "$r" result >/dev/null
    keys "$r" alt+q
    expect_exit
}
