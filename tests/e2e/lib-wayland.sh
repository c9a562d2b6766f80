# SPDX-License-Identifier: MIT
# The Wayland part of the end-to-end library, sourced by lib.sh for a scenario
# that sets SCENARIO_DISPLAY=wayland: a headless sway (wlroots' headless
# backend has a seat, so keys can be sent with wtype's virtual keyboard) in
# place of Xvfb and openbox, and the helpers to find the program's windows by
# app id and title, press keys and take screenshots there.
#
# sway refuses to run as root. As root (CI), it runs as the unprivileged user
# nobody, in a runtime folder of its own; the program, swaymsg, wtype and grim
# stay with the caller and reach the compositor by its socket's path.
# (Weston 10 would do for pictures, headless with --use-pixman, but its
# headless backend has no seat: no keys could be sent.)

readonly APP_ID=org.vorbix.Vorbix
WL_SWAY_PID=
WL_HOLD_PID=
WL_RUNTIME=

outer_wayland() {
    local tool
    for tool in sway swaymsg wtype grim setpriv; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)" >&2
            exit $SKIP
        fi
    done
    for tool in import convert compare identify; do
        command -v "$tool" >/dev/null 2>&1 ||
            die "$tool is missing (scripts/install-deps.sh installs it)"
    done
    [ -x "$PROGRAM" ] || die "no program at $PROGRAM"

    WORK=$(mktemp -d "${TMPDIR:-/tmp}/vorbix-e2e.XXXXXX")
    trap wayland_cleanup EXIT
    trap 'exit 1' INT TERM HUP
    mkdir -p "$ARTIFACTS"
    rm -f "$ARTIFACTS"/*.png "$ARTIFACTS"/*.log

    start_sway
    export LC_ALL=C.UTF-8
    export QT_QPA_PLATFORM=wayland
    unset DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
          QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE
    # A virtual keyboard held for the whole run: the seat has a keyboard when
    # the program starts, so the program listens for keys.
    wtype -s 3600000 >"$WORK/wtype-hold.log" 2>&1 &
    WL_HOLD_PID=$!

    "scenario_$SCENARIO"
    log "passed"
}

wayland_cleanup() {
    local rc=$? pid
    for pid in $VX_PID $WL_HOLD_PID $WL_SWAY_PID; do
        kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    cp "$WORK"/*.log "$ARTIFACTS"/ 2>/dev/null
    [ -n "$WL_RUNTIME" ] && rm -rf "$WL_RUNTIME"
    rm -rf "$WORK"
    exit $rc
}

# start_sway: sway on a headless output of 1280 x 800; exports WAYLAND_DISPLAY
# (the socket's path), SWAYSOCK and the clients' own XDG_RUNTIME_DIR. The
# program's windows float without borders at the top left, so that a capture
# of the window's size there is its client area.
start_sway() {
    cat >"$WORK/sway.conf" <<CONF
output HEADLESS-1 resolution 1280x800 position 0 0 background #204060 solid_color
default_border none
default_floating_border none
for_window [app_id="^${APP_ID//./\\.}\$"] floating enable, move absolute position 0 0
CONF
    local runtime=$WORK/sway-runtime as_compositor=()
    if [ "$(id -u)" -eq 0 ]; then
        # nobody's runtime folder, in /tmp (TMPDIR may be closed to it),
        # with the configuration it reads; removed with WORK.
        runtime=$(mktemp -d /tmp/vorbix-sway.XXXXXX) || die "no runtime folder for sway"
        ln -s "$runtime" "$WORK/sway-runtime"
        cp "$WORK/sway.conf" "$runtime/sway.conf"
        chmod 644 "$runtime/sway.conf"
        chmod 700 "$runtime"
        chown 65534:65534 "$runtime"
        as_compositor=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    else
        mkdir -m 700 "$runtime"
        cp "$WORK/sway.conf" "$runtime/sway.conf"
    fi
    WL_RUNTIME=$runtime
    "${as_compositor[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$runtime/sway.conf" </dev/null >"$WORK/sway.log" 2>&1 &
    WL_SWAY_PID=$!

    local i socket= ipc=
    for i in $(seq 1 $((HANG * 10))); do
        kill -0 "$WL_SWAY_PID" 2>/dev/null || die "sway ended at start: $(tail -n 5 "$WORK/sway.log")"
        socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
        ipc=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
        [ -n "$socket" ] && [ -n "$ipc" ] && break
        sleep 0.1
    done
    [ -n "$socket" ] && [ -n "$ipc" ] || die "sway opened no socket within $HANG s"
    export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc XDG_RUNTIME_DIR=$WORK/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    log "sway at $socket${as_compositor:+, as nobody}"
}

# wl_focused TITLE: 0 when the focused window is the program's, with TITLE.
wl_focused() {
    swaymsg "[app_id=\"^${APP_ID//./\\.}\$\" title=\"^$1\$\" con_id=__focused__] nop" >/dev/null 2>&1
}

# wl_windows: the app id and title of every window, one a line.
wl_windows() {
    swaymsg -t get_tree 2>/dev/null | grep -E '^ *"(app_id|name)": "' | sed 's/^ *//'
}

# wl_wait TITLE: waits for the program's window TITLE to have the focus.
wl_wait() {
    local rc=0
    eventually wl_focused "$1" || rc=$?
    [ "$rc" -eq 0 ] && return 0
    [ "$rc" -ne 2 ] || fail "the program ended while waiting for \"$1\""
    fail "no focused window \"$1\" with app id $APP_ID within $HANG s; windows: $(wl_windows | tr '\n' ' ')"
}

# wl_alt LETTER: Alt+LETTER through the virtual keyboard.
wl_alt() {
    wtype -M alt "$1" -m alt || fail "wtype could not send Alt+$1"
}

# wl_shoot NAME WxH: the window's client area at the top left, saved as
# NAME.png once two captures in a row agree; prints the path.
wl_shoot() {
    local out=$ARTIFACTS/$1.png a=$WORK/shot-a.png b=$WORK/shot-b.png i
    grim -g "0,0 $2" "$a" || fail "grim cannot capture $1.png"
    for i in $(seq 1 40); do
        sleep 0.15
        grim -g "0,0 $2" "$b" || fail "grim cannot capture $1.png"
        if [ "$(compare -metric AE "$a" "$b" null: 2>&1)" = 0 ]; then
            mv "$b" "$a"
            break
        fi
        mv "$b" "$a"
    done
    mv "$a" "$out"
    not_blank "$out" "$2+0+0" "$1.png"
    echo "$out"
}

# wl_expect_exit: the program ends by itself with status 0 and leaves no
# window.
wl_expect_exit() {
    local rc
    eventually program_ended || fail "the program is still running $HANG s after it should have ended"
    wait "$VX_PID"
    rc=$?
    VX_PID=
    [ "$rc" -eq 0 ] || fail "the program ended with status $rc, expected 0"
    ! wl_windows | grep -q "\"app_id\": \"$APP_ID\"" || fail "windows left after the program ended"
    log "run $VX_RUN: ended with status 0, no window left"
}
