# SPDX-License-Identifier: MIT
# The end-to-end runs under Wine: a private X server, a Wine prefix of the
# run's own with Wine's virtual desktop (Wine draws the window frames, so no
# window manager is needed) at the run's DPI, and the driver (driver.exe),
# which reads windows and types through the Win32 API. Every wait gives up
# after HANG seconds. Needs BIN (the folder of the built .exe files),
# ARTIFACTS, DPI and SCENARIO.

readonly HANG=60          # seconds: the hang guard of every wait
# Window captions, exactly as the program sets them.
readonly CAP_TITLE="タイトル画面"
readonly CAP_RULES="ルールの説明"
readonly CAP_RESULT="Vorbix"
XVFB_PID=

die() {
    echo "FAIL: $*" >&2
    exit 1
}

log() { echo "win32[$SCENARIO]: $*" >&2; }

# eventually COMMAND [ARG...]: runs COMMAND every 0.2 s until it succeeds,
# for at most HANG s, and returns its last status.
eventually() {
    local i
    for i in $(seq 1 $((HANG * 5))); do
        "$@" && return 0
        sleep 0.2
    done
    "$@"
}

# start_xvfb: Xvfb on a display that no other run holds; exports DISPLAY.
start_xvfb() {
    local attempt n i
    for attempt in $(seq 1 40); do
        n=$(( 100 + (RANDOM + $$ + attempt * 7) % 800 ))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x800x24 -noreset -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        for i in $(seq 1 $((HANG * 10))); do
            kill -0 "$XVFB_PID" 2>/dev/null || break    # lost the display: try another
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                log "Xvfb on $DISPLAY"
                return 0
            fi
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    done
    die "could not start Xvfb on a free display; last log: $(cat "$WORK/xvfb.log")"
}

WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine)
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
APP_PID=
APP_OUT=

fail() {
    echo "FAIL [$SCENARIO]: $*" >&2
    [ -z "${DISPLAY:-}" ] || import -window root "$ARTIFACTS/failure-$DPI.png" 2>/dev/null
    [ -z "$APP_OUT" ] || { echo "--- output of the program:" >&2; cat "$APP_OUT" >&2; }
    exit 1
}

wine_cleanup() {
    local rc=$?
    if [ -n "${WINEPREFIX:-}" ]; then
        "$WINESERVER" -k 2>/dev/null
        "$WINESERVER" -w 2>/dev/null
    fi
    if [ -n "${XVFB_PID:-}" ]; then
        kill -TERM "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [ -z "${WORK:-}" ] || rm -rf "$WORK"
    exit $rc
}

# Makes the run's Wine prefix and X server; prints how long the prefix took.
wine_setup() {
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/vorbix-wine.XXXXXX")
    trap wine_cleanup EXIT
    trap 'exit 1' INT TERM HUP
    mkdir -p "$ARTIFACTS"
    rm -f "$ARTIFACTS"/*-"$DPI".png "$ARTIFACTS"/*-"$DPI".controls
    export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    # The Japanese locale gives Wine's own window titles and menus a
    # Japanese font, as a Japanese Windows has.
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    local start=$EPOCHREALTIME
    "$WINE" wineboot --init </dev/null >"$WORK/wineboot.log" 2>&1 || die "wineboot failed: $(cat "$WORK/wineboot.log")"
    "$WINESERVER" -w
    log "Wine prefix made in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s"
    local reg=$WORK/settings.reg
    printf 'Windows Registry Editor Version 5.00\r\n\r\n' >"$reg"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n' >>"$reg"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1024x768"\r\n\r\n' >>"$reg"
    printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n\r\n' "$DPI" >>"$reg"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n' >>"$reg"
    "$WINE" regedit /S "$(winepath_of "$reg")" </dev/null >/dev/null 2>&1 || die "the prefix's settings could not be written"
    "$WINESERVER" -w
    start_xvfb
}

# The Windows path of a Unix path (drive Z: is the Unix root).
winepath_of() { printf 'Z:%s' "${1//\//\\}"; }

# (The console turns line ends into CR LF.)
driver() { "$WINE" "$BIN/driver.exe" "$@" 2>/dev/null | tr -d '\r'; }

# start_app PROGRAM.exe [ARG...]: starts a Windows program in the
# background, its output in APP_OUT, and waits for nothing.
start_app() {
    APP_OUT=$WORK/app.out
    : >"$APP_OUT"
    "$WINE" "$@" >"$APP_OUT" 2>&1 &
    APP_PID=$!
}

app_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }

# expect_app_exit: the program ends by itself with status 0.
expect_app_exit() {
    eventually app_ended || fail "the program is still running $HANG s after it should have ended"
    wait "$APP_PID"
    local rc=$?
    APP_PID=
    [ "$rc" -eq 0 ] || fail "the program ended with status $rc, expected 0"
}

# The dump of the shown window TITLE (see driver.cpp).
dump() { driver dump "$1"; }

# wait_window TITLE: until a window of that title is shown.
wait_window() { driver wait "$1" || fail "no window titled $1"; }

# has_line TITLE LINE: the window's dump has a line that begins with LINE.
has_line() { dump "$1" | grep -qF -- "$2"; }

# expect_line TITLE LINE: eventually so.
expect_line() { eventually has_line "$1" "$2" || { dump "$1" >&2; fail "$1: no control '$2'"; }; }

# printed LINE: the program has written that line.
# (The console turns line ends into CR LF.)
printed() { tr -d '\r' <"$APP_OUT" | grep -qxF -- "$1"; }
expect_printed() { eventually printed "$1" || fail "the program did not write '$1'"; }

# shoot NAME: a screenshot of the virtual desktop.
shoot() { import -window root "$ARTIFACTS/$1.png" || fail "no screenshot $1"; }
