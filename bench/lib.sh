# SPDX-License-Identifier: MIT
# Shared by the benchmark scripts that run programs under Xvfb; sourced.

# require_programs FILE... / require_tools COMMAND...: exits with status 2,
# naming the first that is not there, when a built program is not an
# executable file or a command is not on the PATH.
require_programs() {
    local p
    for p; do
        [[ -x $p ]] || { echo "missing $p" >&2; exit 2; }
    done
}
require_tools() {
    local t
    for t; do
        command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 2; }
    done
}

# start_xvfb LOG: starts a bare Xvfb (1280x1024, 24 bits) on the first free
# display, its output appended to LOG; sets `display` and `xvfb_pid`. Exits
# with status 2 when the server does not come up.
start_xvfb() {
    display=90
    while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -noreset -nolisten tcp -screen 0 1280x1024x24 >>"$1" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$display ]] && return 0
        sleep 0.05
    done
    echo "Xvfb :$display did not start" >&2
    exit 2
}

# stop_xvfb: ends the server start_xvfb started.
stop_xvfb() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
}
