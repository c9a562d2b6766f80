# SPDX-License-Identifier: MIT
# End-to-end scenario "controls", sourced by tests/e2e/run-e2e.sh after lib.sh.

# Control characters and a right-to-left override in a rules file, on the
# real X server with this machine's fonts. The rules window shows each
# control character as its own picture: a file of NUL characters and one of
# ESC characters, the same otherwise, give different windows (were the
# pictures missing from every font, both would show the same empty boxes).
# A line that opens a right-to-left override does not turn the line after it
# around: the window equals the one of a file whose override line is closed
# by PDF. The screenshots stay in the artifacts (rules-controls.png shows the
# control pictures in code page 932 text).
scenario_controls() {
    local dir=$WORK/controls nul esc open closed ae
    mkdir -p "$dir"
    printf '#Controls \001\002\r\nNUL:\000 SOH:\001 ESC:\033 BEL:\007 DEL:\177 US:\037 TAB:\tend\r\n\202\240\202\242 \000\000\000 end\r\n' \
        >"$dir/$RULES_NAME"
    controls_run controls "$dir"

    printf '#Pictures\r\n\000\000\000\000\000\000\000\000\r\n' >"$dir/$RULES_NAME"
    controls_run nul "$dir"
    nul=$SHOT
    printf '#Pictures\r\n\033\033\033\033\033\033\033\033\r\n' >"$dir/$RULES_NAME"
    controls_run esc "$dir"
    esc=$SHOT
    ae=$(compare -metric AE "$nul" "$esc" "$ARTIFACTS/diff-nul-esc.png" 2>&1)
    [[ $ae =~ ^[0-9]+$ ]] || fail "compare failed: $ae"
    [ "$ae" -gt 0 ] || fail "NUL and ESC look the same in the rules window"

    # U+202E then, closed or not, U+202C at the end of its line.
    printf '#Override\r\nx\342\200\256abc\r\ndef ghi\r\n' >"$dir/$RULES_NAME"
    controls_run open "$dir"
    open=$SHOT
    printf '#Override\r\nx\342\200\256abc\342\200\254\r\ndef ghi\r\n' >"$dir/$RULES_NAME"
    controls_run closed "$dir"
    closed=$SHOT
    ae=$(compare -metric AE "$open" "$closed" "$ARTIFACTS/diff-override.png" 2>&1)
    [ "$ae" = 0 ] || fail "an override not closed in its line changes what follows ($ae pixels, diff-override.png)"
    log "control pictures differ in $(compare -metric AE "$nul" "$esc" null: 2>&1) pixels; an open override stays in its line"
}

# controls_run NAME DIR: starts the program in DIR, opens the rules window by
# keys, saves it as rules-NAME.png (path in SHOT), and ends the program.
SHOT=
controls_run() {
    local t h
    start_program "$2"
    t=$(wait_window "$CAP_TITLE") || exit 1
    activate "$t"
    keys "$t" alt+h
    h=$(wait_window "$CAP_RULES") || exit 1
    activate "$h"
    SHOT=$(check_rules "$h" "rules-$1") || exit 1
    keys "$h" alt+c
    expect_screen "$CAP_TITLE"
    activate "$t"
    keys "$t" alt+c
    expect_exit
}
