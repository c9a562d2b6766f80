# SPDX-License-Identifier: MIT
# End-to-end scenario "keyboard", sourced by tests/e2e/run-e2e.sh after lib.sh.

# Games by keys only, through every option-count path a game can take, each
# path played choosing the first option everywhere and the last one: where
# Tab lands, what the arrows select, what Space does and what the result
# window lists, read back over AT-SPI (keyboard_paths.py). Then Quit.
scenario_keyboard() {
    local python=/usr/bin/python3
    "$python" -c 'import pyatspi' 2>/dev/null ||
        die "python3-pyatspi is missing (scripts/install-deps.sh installs it)"
    [ -x /usr/libexec/at-spi-bus-launcher ] ||
        die "at-spi2-core is missing (scripts/install-deps.sh installs it)"
    # The accessibility bus of this session, before the program looks for it.
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
    local r
    r=$("$python" "$HERE/keyboard_paths.py" "$VX_PID") || fail "a keyboard path went wrong (see above)"
    keys "$r" alt+q
    expect_exit
}
