#!/usr/bin/env bash
# End-to-end run of the real Vorbix program under a headless Wayland
# compositor (sway with wlroots' headless backend, which has a seat, so keys
# can be sent with wtype's virtual keyboard).
#
#   run-wayland.sh PROGRAM RULES_DIR ARTIFACTS_DIR SCREENSHOTS_DIR
#
# Starts the program in RULES_DIR with QT_QPA_PLATFORM=wayland and no X
# display, checks the app id and the title of the title window, saves it as
# ARTIFACTS_DIR/wayland/title.png and checks that it is pixel for pixel the
# title window that X11 shows (SCREENSHOTS_DIR/title.png, shipped), plays one
# game by keys to the result window (saved as result.png), and checks that
# Quit ends the program with status 0.
#
# Weston 10 would do too for the pictures (headless with --use-pixman), but
# its headless backend has no seat, so no keys could be sent.
#
# sway refuses to run as root. As root (CI), it runs as the unprivileged user
# nobody, in a runtime folder of its own; the program, swaymsg, wtype and grim
# stay root and reach the compositor by its socket's path. Exit status: 0
# pass, 1 fail, 77 skip (a tool is missing).

set -uo pipefail

readonly SKIP=77
readonly HANG=60          # seconds: hang guard for every wait below
readonly APP_ID=org.vorbix.Vorbix
readonly CAP_TITLE="タイトル画面"
readonly CAP_RESULT="Vorbix"
# Client areas at 96 DPI (twips / 15): the title and the result window.
readonly SIZE_TITLE=281x231
readonly SIZE_RESULT=317x320

die() {
    echo "FAIL: $*" >&2
    exit 1
}

[ $# -eq 4 ] || { echo "usage: $0 PROGRAM RULES_DIR ARTIFACTS_DIR SCREENSHOTS_DIR" >&2; exit 2; }
PROGRAM=$(realpath -- "$1")
RULES_DIR=$(realpath -- "$2")
ARTIFACTS=$(realpath -m -- "$3/wayland")
SHIPPED_TITLE=$(realpath -m -- "$4/title.png")

for tool in sway swaymsg wtype grim compare setsid; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit $SKIP
    fi
done
[ -x "$PROGRAM" ] || die "no program at $PROGRAM"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vorbix-wayland.XXXXXX")
SWAY_PID= HOLD_PID= APP_PID=
cleanup() {
    local rc=$? pid
    for pid in $APP_PID $HOLD_PID $SWAY_PID; do
        kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    cp "$WORK"/*.log "$ARTIFACTS"/ 2>/dev/null
    rm -rf "$WORK"
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$ARTIFACTS"
rm -f "$ARTIFACTS"/*.png "$ARTIFACTS"/*.log

# --- the compositor ----------------------------------------------------------
# Windows float without borders at the top left, so that a capture of the
# window's size there is its client area.
cat >"$WORK/sway.conf" <<CONF
output HEADLESS-1 resolution 1280x800 position 0 0 background #204060 solid_color
default_border none
default_floating_border none
for_window [app_id="^$APP_ID\$"] floating enable, move absolute position 0 0
CONF
runtime=$WORK/sway-runtime
mkdir -m 700 "$runtime"
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
    # nobody must reach its runtime folder and read the configuration.
    chmod 711 "$WORK"
    chmod 644 "$WORK/sway.conf"
    chown 65534:65534 "$runtime"
    as_compositor=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
"${as_compositor[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$WORK/sway.conf" </dev/null >"$WORK/sway.log" 2>&1 &
SWAY_PID=$!

socket= ipc=
for _ in $(seq 1 $((HANG * 10))); do
    kill -0 "$SWAY_PID" 2>/dev/null || die "sway ended at start: $(tail -n 5 "$WORK/sway.log")"
    socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    ipc=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    sleep 0.1
done
[ -n "$socket" ] && [ -n "$ipc" ] || die "sway opened no socket in ${HANG}s"
export SWAYSOCK=$ipc
# The clients' own runtime folder; the compositor by its socket's path.
client_runtime=$WORK/client-runtime
mkdir -m 700 "$client_runtime"
clients=(env -u DISPLAY XDG_RUNTIME_DIR="$client_runtime" WAYLAND_DISPLAY="$socket")
echo "e2e[wayland]: sway at $socket$([ ${#as_compositor[@]} -gt 0 ] && echo ', as nobody')"

# A virtual keyboard held for the whole run: the seat has a keyboard when the
# program starts, so the program listens for keys.
"${clients[@]}" wtype -s 3600000 >"$WORK/wtype-hold.log" 2>&1 &
HOLD_PID=$!

# --- helpers -----------------------------------------------------------------
# window TITLE: 0 when a window of the program with this title has the focus.
window() {
    swaymsg "[app_id=\"^${APP_ID//./\\.}\$\" title=\"^$1\$\" con_id=__focused__] nop" >/dev/null 2>&1
}
wait_window() {
    local i
    for i in $(seq 1 $((HANG * 10))); do
        window "$1" && return 0
        kill -0 "$APP_PID" 2>/dev/null || die "the program ended while waiting for '$1'"
        sleep 0.1
    done
    die "no focused window '$1' with app id $APP_ID after ${HANG}s: $(swaymsg -t get_tree 2>&1 | grep -E '"(name|app_id)"' | head -n 20)"
}
key() { "${clients[@]}" wtype -M alt "$1" -m alt || die "wtype could not send Alt+$1"; }
# shoot NAME SIZE: the window's client area at the top left, once two
# captures in a row agree (the window has finished painting).
shoot() {
    local a=$WORK/a.png b=$WORK/b.png i
    "${clients[@]}" grim -g "0,0 $2" "$a" || die "grim cannot capture $1"
    for i in $(seq 1 40); do
        sleep 0.15
        "${clients[@]}" grim -g "0,0 $2" "$b" || die "grim cannot capture $1"
        if [ "$(compare -metric AE "$a" "$b" null: 2>&1)" = 0 ]; then break; fi
        mv "$b" "$a"
    done
    mv "$b" "$ARTIFACTS/$1.png" 2>/dev/null || mv "$a" "$ARTIFACTS/$1.png"
    # Not the compositor's background: the window is there and painted.
    [ "$(convert "$ARTIFACTS/$1.png" -format '%k' info:)" -gt 2 ] || die "$1.png is blank"
}

# --- the run -----------------------------------------------------------------
cd "$RULES_DIR" || die "no folder $RULES_DIR"
"${clients[@]}" QT_QPA_PLATFORM=wayland setsid "$PROGRAM" >"$WORK/vorbix.log" 2>&1 &
APP_PID=$!

wait_window "$CAP_TITLE"
echo "e2e[wayland]: title window '$CAP_TITLE', app id $APP_ID"
shoot title "$SIZE_TITLE"
ae=$(compare -metric AE "$ARTIFACTS/title.png" "$SHIPPED_TITLE" "$WORK/diff-title.png" 2>&1)
[ "$ae" = 0 ] || {
    cp "$WORK/diff-title.png" "$ARTIFACTS/" 2>/dev/null
    die "the title window under Wayland differs from the X11 one ($SHIPPED_TITLE) in $ae pixels (diff-title.png); if the X11 one changed, run scripts/update-screenshots.sh"
}

key s
for q in 1 2 3 4 5; do
    wait_window "質問$q"
    key n
done
wait_window "$CAP_RESULT"
echo "e2e[wayland]: played to the result window '$CAP_RESULT'"
shoot result "$SIZE_RESULT"

key q
status=
for _ in $(seq 1 $((HANG * 10))); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        wait "$APP_PID"
        status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || die "the program did not end ${HANG}s after Quit (Alt+Q)"
APP_PID=
[ "$status" = 0 ] || die "the program ended with status $status after Quit: $(cat "$WORK/vorbix.log")"
echo "e2e[wayland]: Quit ended the program with status 0; screenshots in $ARTIFACTS"
