# SPDX-License-Identifier: MIT
# End-to-end scenario "wayland", sourced by tests/e2e/run-e2e.sh after lib.sh.

# Runs under a headless Wayland compositor (lib-wayland.sh), not under Xvfb.
SCENARIO_DISPLAY=wayland

# The program under Wayland (QT_QPA_PLATFORM=wayland, no X display): the
# title window has the app id and the title; it is pixel for pixel the
# title window that X11 shows, as the same build drew it in the same test
# run (a picture from another system may differ in its fonts' anti-aliasing);
# one game by keys to the result window; Quit ends the program with status 0.
# Needs VORBIX_X11_TITLE, the X11 run's picture of the title window.
scenario_wayland() {
    [ -n "${VORBIX_X11_TITLE:-}" ] || die "VORBIX_X11_TITLE is not set (tests/e2e/CMakeLists.txt sets it)"
    [ -f "$VORBIX_X11_TITLE" ] || die "no X11 picture of the title window at $VORBIX_X11_TITLE (the tour scenario takes it)"
    start_program
    wl_wait "$CAP_TITLE"
    log "title window \"$CAP_TITLE\", app id $APP_ID"
    local title ae q
    title=$(wl_shoot title "$(client_size Form1)") || exit 1
    ae=$(compare -metric AE "$title" "$VORBIX_X11_TITLE" "$ARTIFACTS/diff-title.png" 2>&1)
    [ "$ae" = 0 ] || fail "the title window differs from the X11 one ($VORBIX_X11_TITLE) in $ae pixels (diff-title.png)"

    wl_alt s
    for q in 1 2 3 4 5; do
        wl_wait "質問$q"
        wl_alt n
    done
    wl_wait "$CAP_RESULT"
    log "played to the result window \"$CAP_RESULT\""
    wl_shoot result "$(client_size Form3)" >/dev/null || exit 1
    wl_alt q
    wl_expect_exit
}
