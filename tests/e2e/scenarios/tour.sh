# SPDX-License-Identifier: MIT
# End-to-end scenario "tour", sourced by tests/e2e/run-e2e.sh after lib.sh.

# The whole program by keys only: the title, the rules, three games with
# Play again, Quit with the rules window still open.
scenario_tour() {
    local rules_file=$RULES_DIR/$RULES_NAME
    [ -f "$rules_file" ] || die "the shipped rules file is missing: $rules_file"
    local sections
    sections=$(iconv -f CP932 -t UTF-8 "$rules_file" | grep -c '^#')

    start_program
    local t h h2 r1 r2 r3 png1 png2 png3 shot
    t=$(wait_window "$CAP_TITLE") || exit 1
    activate "$t"
    check_title "$t" title

    keys "$t" alt+h
    h=$(wait_window "$CAP_RULES") || exit 1
    expect_screen "$CAP_TITLE" "$CAP_RULES"
    activate "$h"
    shot=$(check_rules "$h" rules) || exit 1
    shoot_desktop desktop-title-and-rules
    if [ "$sections" -ge 2 ]; then
        # The focus starts on the section list: Down shows section 2, Up
        # section 1 again.
        local region
        region=$(rules_text_region "$h")
        keys "$h" Down
        local i s2
        for i in $(seq 1 $((HANG * 2))); do
            s2=$(shoot "$h" rules-section2) || exit 1
            same_region "$shot" "$s2" "$region" || break
            sleep 0.5
        done
        same_region "$shot" "$s2" "$region" && fail "Down in the section list left the text of section 1"
        keys "$h" Up
        for i in $(seq 1 $((HANG * 2))); do
            s2=$(shoot "$h" rules-section1-again) || exit 1
            same_region "$shot" "$s2" "$region" && break
            sleep 0.5
        done
        same_region "$shot" "$s2" "$region" || fail "Up in the section list did not bring section 1 back"
    fi

    # Back to the title; the rules button again only raises the one window.
    activate "$t"
    keys "$t" alt+h
    h2=$(wait_window "$CAP_RULES") || exit 1
    [ "$h2" = "$h" ] || fail "a second press of the rules button made a new rules window"
    expect_screen "$CAP_TITLE" "$CAP_RULES"

    activate "$t"
    keys "$t" alt+s
    expect_screen "質問1" "$CAP_RULES"
    r1=$(play_game game1 2 2 2 2 2) || exit 1
    expect_screen "$CAP_RESULT" "$CAP_RULES"
    png1=$(check_result "$r1" result) || exit 1
    shoot_desktop desktop-result-and-rules

    keys "$r1" alt+a
    expect_screen "質問1" "$CAP_RULES"
    r2=$(play_game game2 1 3 1 1 1) || exit 1
    expect_screen "$CAP_RESULT" "$CAP_RULES"
    png2=$(check_result "$r2" result2) || exit 1
    expect_other_answers "$png1" "$png2"

    keys "$r2" alt+a
    expect_screen "質問1" "$CAP_RULES"
    r3=$(play_game game3 2 2 2 1 1) || exit 1
    expect_screen "$CAP_RESULT" "$CAP_RULES"
    png3=$(check_result "$r3" result3) || exit 1
    expect_same_answers "$png1" "$png3"

    # The rules window lived through all three games, unchanged.
    [ "$(windows_with_caption "$CAP_RULES")" = "$h" ] || fail "the rules window did not stay"
    keys "$r3" alt+q
    expect_exit
}
