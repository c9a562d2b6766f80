# SPDX-License-Identifier: MIT
# The library of the end-to-end runs, sourced by run-e2e.sh: the private X
# server and D-Bus session (outer part), the window manager and the program
# (inner part), and the helpers the scenarios use to find windows, press keys,
# take screenshots and compare pixels. Every wait gives up after HANG seconds:
# only a hang fails a run on time.

readonly SKIP=77
readonly HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly RUNNER="$HERE/run-e2e.sh"
readonly HANG=60          # seconds: the hang guard of every wait below
readonly RULES_NAME="Vorbix12-HLP.TXT"

# Window captions, exactly as the program sets them.
readonly CAP_TITLE="タイトル画面"
readonly CAP_RULES="ルールの説明"
readonly CAP_RESULT="Vorbix"

die() {
    echo "FAIL: $*" >&2
    exit 1
}

# --------------------------------------------------------------------------
# Outer part: the X server and the D-Bus session around the inner part.
# --------------------------------------------------------------------------
outer() {
    [ -x "${VORBIX_FORM_RECTS:-}" ] ||
        die "VORBIX_FORM_RECTS is not the built vorbix_form_rects (tests/e2e/CMakeLists.txt sets it)"
    if [ "${SCENARIO_DISPLAY:-x11}" = wayland ]; then
        source "$HERE/lib-wayland.sh"
        outer_wayland
        exit
    fi
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: Xvfb is not installed" >&2
        exit $SKIP
    fi
    local tool
    for tool in xdotool xprop xwininfo xdpyinfo import convert compare \
                dbus-run-session openbox setsid; do
        command -v "$tool" >/dev/null 2>&1 ||
            die "$tool is missing (scripts/install-deps.sh installs it)"
    done
    [ -x "$PROGRAM" ] || die "no program at $PROGRAM"

    WORK=$(mktemp -d "${TMPDIR:-/tmp}/vorbix-e2e.XXXXXX")
    XVFB_PID=
    INNER_PID=
    trap outer_cleanup EXIT
    trap 'exit 1' INT TERM HUP

    mkdir -p "$ARTIFACTS"
    rm -f "$ARTIFACTS"/*.png "$ARTIFACTS"/*.log "$ARTIFACTS"/*.desktop

    case ${SCENARIO_INSTALLS:-0} in
        1) install_tree ;;
        deb) install_deb ;;
    esac

    start_xvfb

    VORBIX_E2E_INNER=1 WORK=$WORK DISPLAY=$DISPLAY \
        setsid -w dbus-run-session -- bash "$RUNNER" "$@" &
    INNER_PID=$!
    wait "$INNER_PID"
    local rc=$?
    INNER_PID=
    exit $rc
}

outer_cleanup() {
    local rc=$?
    # The inner part runs in a session and a process group of its own: end
    # all of it (dbus-run-session, its bus, openbox, the program, and what
    # made a process group of its own in the session, as speech modules
    # do), then the X server.
    # ($WORK/sid lists that session, and any other a scenario started.)
    if [ -s "$WORK/sid" ]; then
        local sids pids i
        sids=$(tr -s ' \n' ' ' <"$WORK/sid")
        session_pids() {
            ps -eo pid=,sid= | awk -v s=" $sids " 'index(s, " " $2 " ") { print $1 }'
        }
        pids=$(session_pids)
        [ -z "$pids" ] || kill -TERM $pids 2>/dev/null
        sleep 0.2
        for i in $(seq 1 50); do
            pids=$(session_pids)
            [ -n "$pids" ] || break
            kill -KILL $pids 2>/dev/null
            sleep 0.1
        done
    fi
    if [ -s "$WORK/pgid" ]; then
        local pgid
        pgid=$(tr -d ' ' <"$WORK/pgid")
        if [ -n "$pgid" ] && kill -0 -- "-$pgid" 2>/dev/null; then
            kill -TERM -- "-$pgid" 2>/dev/null
            sleep 0.2
            kill -KILL -- "-$pgid" 2>/dev/null
        fi
    fi
    if [ -n "$INNER_PID" ]; then
        kill -TERM "$INNER_PID" 2>/dev/null
        wait "$INNER_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ]; then
        kill -TERM "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    cp "$WORK"/*.log "$ARTIFACTS"/ 2>/dev/null
    rm -rf "$WORK"
    exit $rc
}

# The value of KEY in the [Desktop Entry] group of the desktop entry FILE.
desktop_key() {
    awk -v key="$2" '
        /^\[/ { group = ($0 == "[Desktop Entry]"); next }
        group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$1"
}

# install_tree: installs the build tree into $WORK/usr and reads the installed
# desktop entry (read_entry).
install_tree() {
    local v
    for v in VORBIX_CMAKE VORBIX_BUILD VORBIX_BINDIR VORBIX_DATADIR; do
        [ -n "${!v:-}" ] || die "$v is not set (tests/e2e/CMakeLists.txt sets it)"
    done
    local prefix=$WORK/usr
    # No DESTDIR: the entry's Path= must name the folder the files are in.
    env -u DESTDIR "$VORBIX_CMAKE" --install "$VORBIX_BUILD" --prefix "$prefix" \
        >"$WORK/install.log" 2>&1 ||
        die "cmake --install failed: $(cat "$WORK/install.log")"
    local bindir=$VORBIX_BINDIR datadir=$VORBIX_DATADIR
    case $bindir in /*) ;; *) bindir=$prefix/$bindir ;; esac
    case $datadir in /*) ;; *) datadir=$prefix/$datadir ;; esac
    read_entry "" "$prefix" "$bindir" "$datadir"
}

# install_deb: builds the Debian package with CPack and installs it with dpkg
# into the scratch root $WORK/debroot, which has a package database of its
# own (the dependencies are on the real system); reads the installed desktop
# entry (read_entry). Exports DEB_ROOT and DPKG_ROOT (the dpkg command for
# that root).
install_deb() {
    local v
    for v in VORBIX_CPACK VORBIX_BUILD; do
        [ -n "${!v:-}" ] || die "$v is not set (tests/e2e/CMakeLists.txt sets it)"
    done
    "$VORBIX_CPACK" --config "$VORBIX_BUILD/CPackConfig.cmake" -G DEB -B "$WORK/pkg" \
        >"$WORK/cpack.log" 2>&1 || die "cpack failed: $(cat "$WORK/cpack.log")"
    local debs=("$WORK"/pkg/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "expected one .deb, got: ${debs[*]}"
    export DEB_ROOT=$WORK/debroot
    mkdir -p "$DEB_ROOT/var/lib/dpkg/info" "$DEB_ROOT/var/lib/dpkg/updates"
    : >"$DEB_ROOT/var/lib/dpkg/status"
    : >"$DEB_ROOT/var/lib/dpkg/available"
    DPKG_ROOT="dpkg --root=$DEB_ROOT --log=/dev/null --force-not-root --force-depends --force-unsafe-io"
    export DPKG_ROOT
    $DPKG_ROOT -i "${debs[0]}" >"$WORK/dpkg.log" 2>&1 || die "dpkg -i failed: $(cat "$WORK/dpkg.log")"
    [ "$($DPKG_ROOT -s vorbix 2>/dev/null | sed -n 's/^Status: //p')" = "install ok installed" ] ||
        die "dpkg does not report the package as installed"
    local f
    while read -r f; do
        [ -e "$DEB_ROOT$f" ] || die "listed by dpkg but not installed: $f"
    done < <($DPKG_ROOT -L vorbix)
    echo "e2e[$SCENARIO]: $(basename "${debs[0]}") installed by dpkg into $DEB_ROOT"
    read_entry "$DEB_ROOT" /usr /usr/games /usr/share
}

# read_entry ROOT PREFIX BINDIR DATADIR: reads the desktop entry installed
# under ROOT (empty: the real file system) for the prefix PREFIX, and checks
# that Path= holds the rules file. Exports, as seen from here (ROOT in
# front), INST_ENTRY, INST_PATH (Path=), INST_PROGRAM (the program that Exec=
# names, resolved against BINDIR) and INST_ARGS (the rest of Exec=, without
# field codes).
read_entry() {
    local root=$1 prefix=$2 bindir=$3 datadir=$4
    local entry=$root$datadir/applications/org.vorbix.Vorbix.desktop
    [ -f "$entry" ] || die "no desktop entry installed at $entry"
    cp "$entry" "$ARTIFACTS/"

    local path exec
    path=$(desktop_key "$entry" Path)
    exec=$(desktop_key "$entry" Exec)
    echo "e2e[$SCENARIO]: installed to $root$prefix; Path=$path Exec=$exec"
    case $path in
        /*) ;;
        *) die "Path= '$path' of the installed desktop entry is not an absolute folder" ;;
    esac
    path=$root$path
    [ -d "$path" ] || die "Path= '$path' is no folder"
    case $(realpath "$path")/ in
        "$(realpath "$root$prefix")"/*) ;;
        *) die "Path= '$path' lies outside the installed prefix $root$prefix" ;;
    esac
    [ -f "$path/$RULES_NAME" ] || die "Path= '$path' does not hold $RULES_NAME"
    [ -f "$RULES_DIR/$RULES_NAME" ] || die "the build tree holds no $RULES_DIR/$RULES_NAME"
    cmp -s "$path/$RULES_NAME" "$RULES_DIR/$RULES_NAME" ||
        die "$RULES_NAME in Path= differs from the build tree's $RULES_DIR/$RULES_NAME"

    # Exec=: a program and arguments; field codes (%f, %u, ...) expand to
    # nothing when a menu starts the program without files.
    [ -n "$exec" ] || die "the installed desktop entry has no Exec="
    case $exec in
        *[\"\'\\\`\$]*) die "Exec= '$exec' uses quoting, which this test does not read" ;;
    esac
    local words=() args=() w program
    read -ra words <<<"$exec"
    for w in "${words[@]:1}"; do
        case $w in
            %%) args+=(%) ;;
            %?) ;;
            *) args+=("$w") ;;
        esac
    done
    case ${words[0]} in
        /*) program=$root${words[0]} ;;
        *) program=$root$bindir/${words[0]} ;;
    esac
    [ -f "$program" ] && [ -x "$program" ] ||
        die "Exec= '$exec': no installed program at $program"
    export INST_ENTRY=$entry INST_PATH=$path INST_PROGRAM=$program INST_ARGS="${args[*]}"
}

start_xvfb() {
    local attempt n i
    for attempt in $(seq 1 40); do
        n=$(( 100 + (RANDOM + $$ + attempt * 7) % 800 ))
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
            continue
        fi
        Xvfb ":$n" -screen 0 1280x800x24 -noreset -nolisten tcp \
            >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        for i in $(seq 1 $((HANG * 10))); do
            if ! kill -0 "$XVFB_PID" 2>/dev/null; then
                break    # lost the display to someone else: try another
            fi
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                echo "e2e[$SCENARIO]: Xvfb on $DISPLAY"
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

# --------------------------------------------------------------------------
# Inner part: window manager, program, scenarios.
# --------------------------------------------------------------------------
VX_PID=
VX_RUN=0
VX_ERR=
WM_PID=

log() { echo "e2e[$SCENARIO]: $*" >&2; }

fail() {
    echo "FAIL [$SCENARIO, run $VX_RUN]: $*" >&2
    echo "--- windows on screen:" >&2
    window_list >&2
    if [ -n "$VX_ERR" ] && [ -f "$VX_ERR" ]; then
        echo "--- stderr of the program:" >&2
        cat "$VX_ERR" >&2
        echo "--- end of stderr" >&2
    fi
    shoot_desktop "failure-desktop"
    exit 1
}

inner_cleanup() {
    local rc=$?
    if [ -n "$VX_PID" ] && kill -0 "$VX_PID" 2>/dev/null; then
        kill -KILL "$VX_PID" 2>/dev/null
        wait "$VX_PID" 2>/dev/null
    fi
    if [ -n "$WM_PID" ]; then
        kill -TERM "$WM_PID" 2>/dev/null
        wait "$WM_PID" 2>/dev/null
    fi
    exit $rc
}

inner() {
    ps -o pgid= -p $$ >"$WORK/pgid"
    ps -o sid= -p $$ >"$WORK/sid"
    trap inner_cleanup EXIT
    trap 'exit 1' INT TERM HUP

    export LC_ALL=C.UTF-8
    export XDG_RUNTIME_DIR=$WORK/runtime XDG_CONFIG_HOME=$WORK/config \
           XDG_CACHE_HOME=$WORK/cache XDG_DATA_HOME=$WORK/data
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
    export QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
          QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE

    # Openbox claims the screen (and sets _NET_SUPPORTING_WM_CHECK) before it
    # has finished starting; a window mapped in between has been seen never
    # to be managed, so the program starts only once openbox has run its
    # startup command.
    local ready=$WORK/openbox-ready
    openbox --sm-disable --config-file "$HERE/openbox-rc.xml" --startup "touch '$ready'" \
        >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    local i
    for i in $(seq 1 $((HANG * 10))); do
        [ -e "$ready" ] && break
        kill -0 "$WM_PID" 2>/dev/null || die "openbox did not start: $(cat "$WORK/openbox.log")"
        sleep 0.1
    done
    [ -e "$ready" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        die "openbox did not come up"

    mkdir -p "$ARTIFACTS"
    "scenario_$SCENARIO"
    log "passed"
}

# --- the program -----------------------------------------------------------

# start_program [DIR [COMMAND...]]: starts the program in the working
# directory DIR (RULES_DIR unless given) with COMMAND (PROGRAM unless given).
start_program() {
    local dir=${1:-$RULES_DIR}
    local command=("${@:2}")
    [ ${#command[@]} -gt 0 ] || command=("$PROGRAM")
    VX_RUN=$((VX_RUN + 1))
    VX_ERR=$WORK/vorbix-run$VX_RUN.log
    (cd "$dir" && exec "${command[@]}") </dev/null >"$VX_ERR" 2>&1 &
    VX_PID=$!
    log "run $VX_RUN: started ${command[*]} (pid $VX_PID) in $dir"
}

# eventually COMMAND [ARG...]: runs COMMAND every 0.2 s until it succeeds,
# for at most HANG s, and returns its last status; 2 at once when the program
# started last has ended meanwhile.
eventually() {
    local i
    for i in $(seq 1 $((HANG * 5))); do
        "$@" && return 0
        if [ -n "${VX_PID:-}" ] && ! kill -0 "$VX_PID" 2>/dev/null; then
            return 2
        fi
        sleep 0.2
    done
    "$@"
}

program_ended() { ! kill -0 "$VX_PID" 2>/dev/null; }

# expect_exit: the program ends by itself with status 0 and leaves no window.
expect_exit() {
    eventually program_ended || fail "the program is still running $HANG s after it should have ended"
    wait "$VX_PID"
    local rc=$?
    VX_PID=
    [ "$rc" -eq 0 ] || fail "the program ended with status $rc, expected 0"
    local left
    left=$(xdotool search --onlyvisible --classname '^vorbix$' 2>/dev/null)
    [ -z "$left" ] || fail "windows left after the program ended: $left"
    log "run $VX_RUN: ended with status 0, no window left"
}

expect_running() {
    kill -0 "$VX_PID" 2>/dev/null || fail "the program ended, but should still be running"
}

# --- windows ---------------------------------------------------------------

# The visible top-level windows of the program, one id a line.
program_windows() {
    [ -n "$VX_PID" ] || return 0
    xdotool search --onlyvisible --pid "$VX_PID" 2>/dev/null
}

# The caption that the program gave a window (WM_NAME).
caption_of() {
    xprop -id "$1" WM_NAME 2>/dev/null |
        sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p'
}

# The text the window manager shows in the title bar (_NET_WM_NAME).
title_bar_of() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null |
        sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p'
}

window_list() {
    local w
    for w in $(program_windows); do
        printf '  %s "%s" %s\n' "$w" "$(caption_of "$w")" \
            "$(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *-geometry //p')"
    done
}

# Sorted captions of the program's visible windows, one a line.
captions_on_screen() {
    local w
    for w in $(program_windows); do
        caption_of "$w"
    done | sort
}

windows_with_caption() {
    local w
    for w in $(program_windows); do
        [ "$(caption_of "$w")" = "$1" ] && echo "$w"
    done
}

# wait_window CAPTION: waits for exactly one visible window with CAPTION and
# prints its id.
wait_window() {
    local i ids
    for i in $(seq 1 $((HANG * 5))); do
        ids=$(windows_with_caption "$1")
        if [ -n "$ids" ]; then
            [ "$(echo "$ids" | wc -l)" -eq 1 ] ||
                fail "more than one window \"$1\": $ids"
            echo "$ids"
            return 0
        fi
        kill -0 "$VX_PID" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.2
    done
    fail "no window \"$1\" appeared within $HANG s"
}

# no_window CAPTION: no visible window has CAPTION.
no_window() { [ -z "$(windows_with_caption "$1")" ]; }

# caption_is ID CAPTION: the window's caption is CAPTION.
caption_is() { [ "$(caption_of "$1")" = "$2" ]; }

# screen_shows SORTED: the captions on screen, sorted one a line, are SORTED.
screen_shows() { [ "$(captions_on_screen)" = "$1" ]; }

# expect_screen CAPTION...: the program's visible windows have exactly these
# captions (waits for windows to come and go).
expect_screen() {
    local want
    want=$(printf '%s\n' "$@" | sort)
    eventually screen_shows "$want" ||
        fail "expected the windows [$(echo $want)], found [$(echo $(captions_on_screen))]"
}

# expect_size ID FORM: the window's X size is the client area of FORM's table.
expect_size() {
    local geo want
    geo=$(xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}')
    want=$(client_size "$2")
    [ "$geo" = "$want" ] || fail "window \"$(caption_of "$1")\" is $geo, expected $want"
}

# activated ID: asks the window manager to activate the window; succeeds when
# it is the active window.
activated() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# activate ID: gives the window the focus through the window manager.
activate() {
    eventually activated "$1" || fail "could not activate window \"$(caption_of "$1")\" ($1)"
}

# keys ID KEY...: real key presses (XTEST) into the window ID, which must be
# the active one.
keys() {
    local w=$1
    shift
    local active
    active=$(xdotool getactivewindow 2>/dev/null)
    if [ "$active" != "$w" ]; then
        # A newly shown window may still be taking the focus.
        activate "$w"
    fi
    xdotool key --delay 40 "$@" || fail "xdotool key $* failed"
}

# --- where the controls lie --------------------------------------------------
# Regions are WxH+X+Y in a window's client area. Where a control lies comes
# from the program's own form tables, laid out by its own rule, as
# vorbix_form_rects prints it; nothing here writes a place down.

# Pixels left out at the right of a text box (its scroll bar) and of a
# drop-down list (its arrow), so that only their text is looked at.
readonly SIDE_BUTTON=20

# client_size FORM: the client area of FORM, WxH.
client_size() { rect "$1" client; }

# rect FORM CONTROL: where CONTROL ("Op(2)" for an element of an array) lies.
rect() {
    local r
    r=$("$VORBIX_FORM_RECTS" | awk -v f="$1" -v c="$2" '$1 == f && $2 == c { print $3 }')
    [ -n "$r" ] || fail "no control $2 in the table of $1"
    echo "$r"
}

# part REGION N: the Nth number of WxH+X+Y (1 W, 2 H, 3 X, 4 Y).
part() { awk -F'[x+]' -v n="$2" '{ print $n }' <<<"$1"; }

# region REGION DX DY DW DH: the region moved by DX, DY and grown by DW, DH.
region() {
    echo "$(($(part "$1" 1) + $4))x$(($(part "$1" 2) + $5))+$(($(part "$1" 3) + $2))+$(($(part "$1" 4) + $3))"
}

# inset REGION N: the region N pixels in from each side.
inset() { region "$1" "$2" "$2" $((-2 * $2)) $((-2 * $2)); }

# down REGION DY: the region DY pixels lower (below a menu bar).
down() { region "$1" 0 "$2" 0 0; }

# left_of REGION X: the part of the region left of the column X.
left_of() { region "$1" 0 0 $(($2 - $(part "$1" 3) - $(part "$1" 1))) 0; }

# text_of REGION: the text inside a text box or a drop-down list: 4 pixels in
# from its border, without its scroll bar or arrow.
text_of() { region "$(inset "$1" 4)" 0 0 $((-SIDE_BUTTON)) 0; }

# --- screenshots and pixels --------------------------------------------------

# shoot ID NAME: saves the window's client area as NAME.png once two captures
# in a row agree (so the window has finished painting); prints the path.
shoot() {
    local out=$ARTIFACTS/$2.png a=$WORK/shot-a.png b=$WORK/shot-b.png i
    import -silent -window "$1" "$a" 2>/dev/null || fail "cannot capture window $1 for $2.png"
    for i in $(seq 1 40); do
        sleep 0.15
        import -silent -window "$1" "$b" 2>/dev/null || fail "cannot capture window $1 for $2.png"
        if [ "$(compare -metric AE "$a" "$b" null: 2>&1)" = "0" ]; then
            mv "$b" "$out"
            echo "$out"
            return 0
        fi
        mv "$b" "$a"
    done
    mv "$a" "$out"
    echo "$out"
}

shoot_desktop() {
    import -silent -window root "$ARTIFACTS/$1.png" 2>/dev/null
}

# colours FILE GEOMETRY: number of distinct colours in a region (1 = blank).
colours() {
    convert "$1" -crop "$2" +repage -format '%k' info: 2>/dev/null
}

# pixels_of FILE GEOMETRY COLOUR: how many pixels of exactly COLOUR.
pixels_of() {
    convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
        -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# same_region FILE1 FILE2 GEOMETRY: 0 if the region is pixel for pixel equal.
same_region() {
    local a=$WORK/cmp-a.png b=$WORK/cmp-b.png
    convert "$1" -crop "$3" +repage "$a" && convert "$2" -crop "$3" +repage "$b" &&
        [ "$(compare -metric AE "$a" "$b" null: 2>&1)" = "0" ]
}

not_blank() {
    local n
    n=$(colours "$1" "$2")
    [ -n "$n" ] && [ "$n" -gt 2 ] || fail "$3: region $2 of $(basename "$1") is blank"
}

# --- the title window -------------------------------------------------------

check_title() {
    local w=$1 png
    expect_size "$w" Form1
    png=$(shoot "$w" "${2:-title}") || exit 1
    # "Vorbix" in pure blue, "Version 1.2" in pure red.
    [ "$(pixels_of "$png" "$(rect Form1 Label1)" '#0000FF')" -gt 50 ] ||
        fail "no pure blue title text in $(basename "$png")"
    [ "$(pixels_of "$png" "$(rect Form1 Label3)" '#FF0000')" -gt 20 ] ||
        fail "no pure red version line in $(basename "$png")"
    not_blank "$png" "$(rect Form1 Label2)" "credit By:Vok"
    local b
    for b in 1 2 3; do
        not_blank "$png" "$(inset "$(rect Form1 Command$b)" 4)" "title button $b"
    done
}

# --- the question window ----------------------------------------------------

# Rows of the visible options; only the part of each left of the command
# buttons is looked at.
visible_options() {
    local png=$1 i rows="" buttons
    buttons=$(part "$(rect Form2 Command1)" 3)
    for i in 1 2 3 4 5 6; do
        if [ "$(colours "$png" "$(left_of "$(rect Form2 "Op($i)")" "$buttons")")" -gt 1 ]; then
            rows="$rows $i"
        fi
    done
    echo "${rows# }"
}

count_to_rows() {
    seq -s ' ' 1 "$1"
}

# On question k, with the focus on option FOCUS (0: the question text box,
# where every question starts), selects option TARGET with the keys a player
# would use: Tab into the group, Up/Down to move (which selects), Space on
# the option.
FOCUS=0
choose() {
    local w=$1 target=$2
    local k=()
    if [ "$target" -eq 1 ] && [ "$FOCUS" -le 0 ]; then
        return 0         # option 1 is preselected: leave it
    fi
    if [ "$FOCUS" -eq 0 ]; then
        k+=(Tab)
        FOCUS=1
    fi
    while [ "$FOCUS" -lt "$target" ]; do k+=(Down); FOCUS=$((FOCUS + 1)); done
    while [ "$FOCUS" -gt "$target" ]; do k+=(Up); FOCUS=$((FOCUS - 1)); done
    k+=(space)
    keys "$w" "${k[@]}"
}

# play_game NAME A1 A2 A3 A4 A5: plays one game from the question window
# "質問1" to the result window, choosing the given options; checks every
# question's caption and visible options. Saves NAME-question1.png and
# NAME-question1-chosen.png ... NAME-question5-chosen.png; prints the
# result window's id.
play_game() {
    local name=$1
    shift
    local answers=("$@") q w png rows counts=()
    FOCUS=0
    w=$(wait_window "質問1") || exit 1
    expect_size "$w" Form2
    activate "$w"
    png=$(shoot "$w" "$name-question1") || exit 1
    rows=$(visible_options "$png")
    [ "$rows" = "1 2" ] || fail "question 1 shows the options [$rows], expected [1 2]"
    not_blank "$png" "$(inset "$(rect Form2 Text1)" 4)" "question 1 text"
    for q in 1 2 3 4 5; do
        [ "$(caption_of "$w")" = "質問$q" ] || fail "caption \"$(caption_of "$w")\", expected \"質問$q\""
        png=$(shoot "$w" "$name-question$q") || exit 1
        rows=$(visible_options "$png")
        case $q in
            1|3) [ "$rows" = "1 2" ] || fail "question $q shows the options [$rows], expected [1 2]" ;;
            2)   [ "$rows" = "1 2 3" ] || fail "question 2 shows the options [$rows], expected [1 2 3]" ;;
            *)   case $rows in
                     "1 2"|"1 2 3 4"|"1 2 3 4 5 6") ;;
                     *) fail "question $q shows the options [$rows]: not 2, 4 or 6 from the top" ;;
                 esac ;;
        esac
        counts+=("$(echo "$rows" | wc -w)")
        FOCUS=0          # a new question has the focus in its text box
        local target=${answers[$((q - 1))]}
        [ "$target" -le "${counts[-1]}" ] || fail "test plan: option $target at question $q with ${counts[-1]} options"
        choose "$w" "$target"
        shoot "$w" "$name-question$q-chosen" >/dev/null
        keys "$w" alt+n
        if [ "$q" -lt 5 ]; then
            eventually caption_is "$w" "質問$((q + 1))" ||
                fail "Alt+N on question $q: caption stays \"$(caption_of "$w")\""
            [ "$(windows_with_caption "$CAP_RESULT")" = "" ] ||
                fail "a result window appeared during question $((q + 1))"
        fi
    done
    # Option counts of questions 4 and 5 as the script allows them after the
    # answer to question 3 ("食べたことがある" = 1, "食べたことなどない" = 2).
    local pair="${counts[3]},${counts[4]}"
    if [ "${answers[2]}" -eq 1 ]; then
        case $pair in 4,6|2,6|2,4|2,2) ;; *) fail "questions 4 and 5 showed $pair options after answer 1 at question 3" ;; esac
    else
        case $pair in 2,6|2,4|2,2) ;; *) fail "questions 4 and 5 showed $pair options after answer 2 at question 3" ;; esac
    fi
    log "$name: options per question ${counts[*]}; answers ${answers[*]}"
    local r
    r=$(wait_window "$CAP_RESULT") || exit 1
    # The question window is gone once the result shows.
    eventually no_window "質問5" || fail "the question window stays after question 5"
    echo "$r"
}

# --- the result window ------------------------------------------------------

# Answer line j (1 to 5) inside its border.
answer_line() {
    inset "$(rect Form3 "Label4($1)")" 4
}

# The item's name: Load sizes its label to the name, so the whole band of its
# rows to the right edge of the window, with 4 pixels above and below.
item_name_band() {
    local label
    label=$(rect Form3 Label2)
    region "$label" 0 -4 $(($(part "$(client_size Form3)" 1) - $(part "$label" 3) - $(part "$label" 1))) 8
}

check_result() {
    local w=$1 name=$2 png j
    expect_size "$w" Form3
    activate "$w"
    png=$(shoot "$w" "$name") || exit 1
    # The item's name in large pure blue type right of "答えは、".
    [ "$(pixels_of "$png" "$(item_name_band)" '#0000FF')" -gt 30 ] ||
        fail "no item name in pure blue in $(basename "$png")"
    not_blank "$png" "$(rect Form3 Label1)" "答えは、"
    for j in 1 2 3 4 5; do
        not_blank "$png" "$(answer_line "$j")" "answer line $j"
    done
    not_blank "$png" "$(inset "$(rect Form3 Command1)" 4)" "play again button"
    not_blank "$png" "$(inset "$(rect Form3 Command2)" 4)" "quit button"
    echo "$png"
}

# The answers to questions 1 to 3 do not depend on the item: the same choices
# give the same lines, different choices different lines.
expect_same_answers() {
    local j
    for j in 1 2 3; do
        same_region "$1" "$2" "$(answer_line "$j")" ||
            fail "answer line $j differs between $(basename "$1") and $(basename "$2"), though the same option was chosen"
    done
}

expect_other_answers() {
    local j
    for j in 1 2 3; do
        same_region "$1" "$2" "$(answer_line "$j")" &&
            fail "answer line $j is the same in $(basename "$1") and $(basename "$2"), though other options were chosen"
    done
    return 0
}

# --- the rules window: its client area lies below its menu bar ---------------

# menu_bar_height ID: the window's height less the client area of its table.
menu_bar_height() {
    local height
    height=$(xwininfo -id "$1" | awk '/^ *Height:/ {print $2}')
    echo "$((height - $(part "$(client_size THELP)" 2)))"
}

check_rules() {
    local w=$1 name=$2 png width menu cw ch
    cw=$(part "$(client_size THELP)" 1)
    ch=$(part "$(client_size THELP)" 2)
    width=$(xwininfo -id "$w" | awk '/^ *Width:/ {print $2}')
    menu=$(menu_bar_height "$w")
    [ "$width" -eq "$cw" ] || fail "the rules window is $width pixels wide, expected $cw"
    [ "$menu" -gt 0 ] || fail "the rules window is $((ch + menu)) pixels high, expected $ch and a menu bar"
    png=$(shoot "$w" "$name") || exit 1
    not_blank "$png" "$(inset "${cw}x$menu+0+0" 3)" "menu bar"
    not_blank "$png" "$(down "$(text_of "$(rect THELP Combo1)")" "$menu")" "section list"
    not_blank "$png" "$(down "$(text_of "$(rect THELP Text1)")" "$menu")" "section text"
    echo "$png"
}

rules_text_region() {
    down "$(text_of "$(rect THELP Text1)")" "$(menu_bar_height "$1")"
}
