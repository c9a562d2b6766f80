# SPDX-License-Identifier: MIT
# End-to-end scenario "close", sourced by tests/e2e/run-e2e.sh after lib.sh.

# The ways to end: Close on a question, Close on the title with the rules
# open, the window-manager close of the question window with the rules open,
# and Alt+C in the rules window.
scenario_close() {
    local t h q i

    # 1. Close (Alt+C) on question 3.
    start_program
    t=$(wait_window "$CAP_TITLE") || exit 1
    keys "$t" alt+s
    q=$(wait_window "質問1") || exit 1
    for i in 1 2; do
        keys "$q" alt+n
        wait_window "質問$((i + 1))" >/dev/null
        [ -z "$(windows_with_caption "$CAP_RESULT")" ] || fail "a result window during the game"
    done
    shoot "$q" close-question3 >/dev/null
    keys "$q" alt+c
    local seen=""
    for i in $(seq 1 $((HANG * 10))); do
        kill -0 "$VX_PID" 2>/dev/null || break
        [ -n "$(windows_with_caption "$CAP_RESULT")" ] && seen=yes
        sleep 0.1
    done
    [ -z "$seen" ] || fail "Close on question 3 showed a result window"
    expect_exit

    # 2. Close (Alt+C) on the title while the rules window is open.
    start_program
    t=$(wait_window "$CAP_TITLE") || exit 1
    keys "$t" alt+h
    h=$(wait_window "$CAP_RULES") || exit 1
    expect_screen "$CAP_TITLE" "$CAP_RULES"
    activate "$t"
    keys "$t" alt+c
    expect_exit

    # 3. Window-manager closes only: the title window closed from its title
    # bar leaves the program running with the rules window; closing that one
    # too ends the program.
    start_program
    t=$(wait_window "$CAP_TITLE") || exit 1
    keys "$t" alt+h
    h=$(wait_window "$CAP_RULES") || exit 1
    activate "$t"
    keys "$t" alt+F4
    expect_screen "$CAP_RULES"
    expect_running
    activate "$h"
    keys "$h" alt+F4
    expect_exit

    # 4. The rules window keeps the program alive: Start with the rules open,
    # then close the question window from the window manager (Alt+F4, as the
    # title-bar close button): the game is abandoned, no result shows, the
    # program runs on with the rules window alone until that one is closed
    # by its own Alt+C.
    start_program
    t=$(wait_window "$CAP_TITLE") || exit 1
    keys "$t" alt+h
    h=$(wait_window "$CAP_RULES") || exit 1
    activate "$t"
    keys "$t" alt+s
    q=$(wait_window "質問1") || exit 1
    expect_screen "質問1" "$CAP_RULES"
    activate "$q"
    keys "$q" alt+n
    wait_window "質問2" >/dev/null
    keys "$q" alt+F4
    expect_screen "$CAP_RULES"
    expect_running
    activate "$h"
    shoot "$h" close-rules-alone >/dev/null
    keys "$h" alt+c
    eventually no_window "$CAP_RULES" ||
        fail "Alt+C (閉じる) in the rules window left it open"
    expect_exit
}
