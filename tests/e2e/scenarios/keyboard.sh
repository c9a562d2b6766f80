# SPDX-License-Identifier: MIT
# End-to-end scenario "keyboard", sourced by tests/e2e/run-e2e.sh after lib.sh.

source "$HERE/lib-clock.sh"

# Every option-count path a game can take, each played choosing the first
# option everywhere and then the last one. Each run starts the program with
# its clock held at a time whose first two draws are items of that path
# (lib-clock.sh tells how to find such a time). At question 3 the second
# game chooses the option that keeps the game on the path.
KEYBOARD_RUNS=(
    # clock               | items drawn     | options of questions 1 to 5 | question 3
    "2026-01-01 00:00:06|牛丼|キャビア|2,3,2,4,6|first"
    "2026-01-01 00:00:10|天皇陛下|自分自身|2,3,2,2,6|last"
    "2026-01-01 00:00:02|ハエ|ハエ|2,3,2,2,4|last"
    "2026-01-01 00:00:05|ベナン語|ＣＤ|2,3,2,2,2|last"
)

# Games by keys only: where Tab lands, what the arrows select, what Space
# does and what the result window shows, read back over AT-SPI
# (keyboard_paths.py). Then Quit.
scenario_keyboard() {
    local python=/usr/bin/python3
    "$python" -c 'import pyatspi' 2>/dev/null ||
        die "python3-pyatspi is missing (scripts/install-deps.sh installs it)"
    [ -x /usr/libexec/at-spi-bus-launcher ] ||
        die "at-spi2-core is missing (scripts/install-deps.sh installs it)"
    # The accessibility bus of this session, before the program looks for it.
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
    local entry clock item1 item2 path answer3 r
    for entry in "${KEYBOARD_RUNS[@]}"; do
        IFS='|' read -r clock item1 item2 path answer3 <<<"$entry"
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_at "$clock"
        r=$("$python" "$HERE/keyboard_paths.py" "$VX_PID" "$path" "$answer3" "$item1" "$item2") ||
            fail "a keyboard path went wrong (see above)"
        keys "$r" alt+q
        expect_exit
    done
}
