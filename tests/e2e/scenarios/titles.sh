# SPDX-License-Identifier: MIT
# End-to-end scenario "titles", sourced by tests/e2e/run-e2e.sh after lib.sh.

# Every window's title bar shows its caption as it is, and nothing more.
scenario_titles() {
    local t h q r i bad=""
    expect_bar() {
        local bar
        bar=$(title_bar_of "$1")
        if [ "$bar" != "$2" ]; then
            bad="$bad [\"$bar\" instead of \"$2\"]"
        fi
    }
    start_program
    t=$(wait_window "$CAP_TITLE") || exit 1
    expect_bar "$t" "$CAP_TITLE"
    keys "$t" alt+h
    h=$(wait_window "$CAP_RULES") || exit 1
    expect_bar "$h" "$CAP_RULES"
    shoot_desktop desktop-title-bars
    activate "$t"
    keys "$t" alt+s
    q=$(wait_window "質問1") || exit 1
    expect_bar "$q" "質問1"
    for i in 2 3 4 5; do
        keys "$q" alt+n
        wait_window "質問$i" >/dev/null
        expect_bar "$q" "質問$i"
    done
    keys "$q" alt+n
    r=$(wait_window "$CAP_RESULT") || exit 1
    expect_bar "$r" "$CAP_RESULT"
    shoot_desktop desktop-title-bars-result
    [ -z "$bad" ] || fail "title bars do not show the captions:$bad"
    keys "$r" alt+q
    expect_exit
}
