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

# in_one_session SCRIPT ARGS...: runs the calling script again, once, inside
# one session bus: without one, Qt on X starts a bus daemon per run, which
# outlives the run. Call it as `in_one_session "$0" "$@"`.
in_one_session() {
    if [[ -z ${VORBIX_BENCH_SESSION:-} ]]; then
        VORBIX_BENCH_SESSION=1 exec dbus-run-session -- "$@"
    fi
}

# runtime_folder WORK: WORK/runtime, made, as the programs' XDG_RUNTIME_DIR.
runtime_folder() {
    export XDG_RUNTIME_DIR=$1/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# plain_qt_environment: the C.UTF-8 locale, and none of the settings that
# would scale the windows or change their style or fonts.
plain_qt_environment() {
    export LC_ALL=C.UTF-8
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE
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
