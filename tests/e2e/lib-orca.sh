# SPDX-License-Identifier: MIT
# The screen-reader library of the end-to-end runs, sourced by the scenarios
# that play the program with the real Orca: inside the private X server and
# D-Bus session of lib.sh it starts the AT-SPI bus (at-spi-bus-launcher,
# at-spi2-registryd), a sound server with a null sink, a speech-dispatcher
# whose only module is the dummy one, and Orca writing its debug log; then it
# plays the program by keys, as a blind player does, and checks what Orca
# speaks. The utterances are read from Orca's debug log, both as Orca says
# them ("SPEECH OUTPUT") and as speech-dispatcher receives them ("SPEECH
# DISPATCHER: Speaking"). Every wait polls the log under lib.sh's HANG.
# Orca 43 writes an object in its log as [role | name], Orca 48 as
# [role: 'name']: both are read.

source "$HERE/lib-clock.sh"

readonly ORCA_TURNS=10    # starts of Orca at most, while other runs have one
readonly ORCA_WAIT=600    # seconds: the longest wait for another run's Orca to end
readonly SP=$'\u3000'     # the ideographic space between spoken pieces
ORCA_LOG=
MARK=0

# --- what must be heard ------------------------------------------------------

# Every question the game can ask (tests/data/questions.txt): its variant,
# number, text and options, separated by "|".
mapfile -t QUESTIONS < <(grep -v '^#' "$HERE/../data/questions.txt")

# The games the run plays. The clock held at ORCA_CLOCK draws these items in
# this order (lib-clock.sh tells how to find such a time); with the answer
# to question 3 below they reach every option count of questions 4 (2, 4)
# and 5 (2, 4, 6). Every other question is answered with its last option.
readonly ORCA_CLOCK="2026-01-01 00:00:16"
ORCA_GAMES=(
    # item drawn | option at question 3 | variants of questions 4 and 5
    "腐った肉|first|Q4A|Q5A"
    "蚊|last|Q4C|Q5D"
    "消しゴム|last|Q4D|Q5E"
)

# The steps of a run and what is heard at each (window captions, the
# focused control and what the window's labels say). "once" marks what must
# not be heard twice in the step.
#
# | step                        | heard                                                   |
# |-----------------------------|---------------------------------------------------------|
# | program starts              | タイトル画面 (once); スタート(S); Vorbix　Version 1.2　By:Vok |
# | Orca+KP_Enter (read title)  | タイトル画面                                            |
# | Alt+H                       | ルールの説明; ルールの項目 (the list's label); the first |
# |                             | section's title                                         |
# | Down, Down, Up              | the titles of sections 2, 3, 2; never "not selected"    |
# | Alt+S (the size menu)       | 表示サイズ(S) (the menu's name); 小さい(9ピクセル)S not checked |
# | Down                        | 普通(12ピクセル)N checked                                |
# | Escape                      | (the menu closes)                                       |
# | Orca+KP_Enter               | ルールの説明                                            |
# | Alt+C                       | タイトル画面                                            |
# | Alt+S, Alt+A (a new game)   | 質問1 twice: the caption and the box's name;            |
# |                             | the question text (once)                                |
# | Alt+N (the next question)   | 質問N (once); the question text (once)                  |
# | Orca+KP_Enter               | 質問N                                                   |
# | Tab, then Down per option   | each option's text in turn, wrapping to the first       |
# | KP_Enter (where am I)       | the option's place: "N of M"                            |
# | Alt+N on question 5         | Vorbix (once); もう一度する(A);                          |
# |                             | 答えは、<item>でした！　あなたの回答　<the 5 answers> (once) |
# | Orca+KP_Enter               | Vorbix                                                  |
# | Alt+Q                       | the program ends                                        |
#
# Renamed options and the retitled window send name changes that carry the
# new name, as the debug log shows them. No exception in Orca's log comes
# from the program's events (braille, which has no display here, fails on
# its own).

has_bus_name() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# start_screen_reader LOCALE: the accessibility bus, speech and Orca, all in
# LOCALE (ja_JP.UTF-8 or C.UTF-8), for the program that start_program starts
# next.
start_screen_reader() {
    local loc=$1 tool
    command -v orca >/dev/null 2>&1 || die "Orca is missing (scripts/install-deps.sh installs it)"
    for tool in speech-dispatcher pulseaudio script dbus-send /usr/libexec/at-spi-bus-launcher \
                /usr/libexec/at-spi2-registryd /usr/lib/speech-dispatcher-modules/sd_dummy; do
        command -v "$tool" >/dev/null 2>&1 ||
            die "$tool is missing (scripts/install-deps.sh installs it)"
    done
    locale -a 2>/dev/null | grep -qix "${loc/UTF-8/utf8}" ||
        die "the locale $loc is missing (scripts/install-deps.sh generates it)"
    export LANG=$loc LC_ALL=$loc LANGUAGE=
    export HOME=$WORK/home
    mkdir -p "$HOME"

    # The accessibility bus and its registry.
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi-bus.log" 2>&1 &
    wait_for "the AT-SPI bus launcher" has_bus_name org.a11y.Bus
    /usr/libexec/at-spi2-registryd >"$WORK/at-spi-registry.log" 2>&1 &

    # A sound server with a null sink: the dummy speech module needs one.
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        -L "module-native-protocol-unix socket=$WORK/pulse.sock auth-anonymous=1" \
        -L module-null-sink >"$WORK/pulseaudio.log" 2>&1 &
    wait_for "the sound server" test -S "$WORK/pulse.sock"
    export PULSE_SERVER=unix:$WORK/pulse.sock

    # speech-dispatcher with the dummy module only. The dummy module plays
    # a recorded message of half a minute for every utterance, through the
    # first of these players that works; here each returns at once, so that
    # speech never lags behind the keys.
    mkdir -p "$WORK/speechd" "$WORK/players" "$WORK/speechd-logs"
    local player
    for player in play aplay paplay; do
        printf '#!/bin/sh\nexit 0\n' >"$WORK/players/$player"
        chmod +x "$WORK/players/$player"
    done
    printf '%s\n' 'AddModule "dummy" "sd_dummy" ""' 'DefaultModule dummy' \
        >"$WORK/speechd/speechd.conf"
    PATH=$WORK/players:$PATH speech-dispatcher --run-single --timeout 0 \
        --communication-method unix_socket --socket-path "$WORK/speechd.sock" \
        --config-dir "$WORK/speechd" --log-dir "$WORK/speechd-logs" \
        >"$WORK/speech-dispatcher.log" 2>&1 &
    wait_for "speech-dispatcher" test -S "$WORK/speechd.sock"
    export SPEECHD_ADDRESS=unix_socket:$WORK/speechd.sock

    # Orca writes its debug log through a file it opens itself, which Python
    # buffers by the block unless the file is a terminal. It gets a
    # pseudo-terminal (script(1)), whose lines reach the log as they are
    # written. Orca starts only where no other Orca of this user runs, and
    # other test runs may have one going: it is started again once theirs
    # has gone, up to ORCA_TURNS times.
    ORCA_LOG=$WORK/orca-debug.log
    local turn
    for turn in $(seq 1 $ORCA_TURNS); do
        # Another run's Orca lasts a few minutes at most.
        local i
        for i in $(seq 1 $((ORCA_WAIT * 10))); do
            no_other_orca && break
            sleep 0.1
        done
        no_other_orca || die "another Orca of this user still runs after $ORCA_WAIT s (pid $(pgrep -u "$(id -u)" -x orca | tr '\n' ' '))"
        script --quiet --flush --return --command \
            "exec orca --debug-file /dev/tty --user-prefs '$WORK/orca-prefs' 2>'$WORK/orca.log'" \
            "$ORCA_LOG" </dev/null >/dev/null 2>&1 &
        ORCA_SCRIPT_PID=$!
        # Orca's start (Python, its modules, the first AT-SPI walk of the
        # desktop) is the slowest step on a loaded machine: it gets three
        # times the hang guard.
        WAIT_LIMIT=$((HANG * 3)) wait_for "Orca's first words" orca_spoke_or_gave_up
        first_words && break
        log "Orca did not start beside another Orca of this user; turn $turn of $ORCA_TURNS"
        wait "$ORCA_SCRIPT_PID" 2>/dev/null
    done
    first_words || heard_fail "Orca never started: another Orca of this user kept running"
    # Orca runs in the session of its terminal: the run's end ends that
    # session too (lib.sh).
    pgrep -P "$ORCA_SCRIPT_PID" | while read -r pid; do ps -o sid= -p "$pid"; done >>"$WORK/sid"
    MARK=0
}

# wait_for WHAT COMMAND...: polls COMMAND until it succeeds, for HANG
# seconds or WAIT_LIMIT when that is set.
wait_for() {
    local what=$1 limit=${WAIT_LIMIT:-$HANG} i
    shift
    for i in $(seq 1 $((limit * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    heard_fail "$what did not happen within $limit s"
}

# heard_fail MESSAGE: fails the run, with what was heard since the mark.
heard_fail() {
    {
        echo "--- heard since the last step:"
        heard_since "$MARK" | sed 's/^/  /'
    } >&2
    fail "$*"
}

no_other_orca() {
    ! pgrep -u "$(id -u)" -x orca >/dev/null 2>&1
}

# Orca spoke, or ended (it ends at once beside another Orca of this user).
orca_spoke_or_gave_up() {
    first_words || ! kill -0 "$ORCA_SCRIPT_PID" 2>/dev/null
}

first_words() {
    grep -q "SPEECH DISPATCHER: Speaking" "$ORCA_LOG" 2>/dev/null
}


# --- what Orca speaks --------------------------------------------------------

log_lines() {
    wc -l <"$ORCA_LOG"
}

# mark: later checks look only at what is spoken from here on.
mark() {
    MARK=$(log_lines)
}

# orca_log_between FROM [TO]: the log's lines after line FROM (up to line
# TO), carriage returns taken away and objects written as [role | name].
orca_log_between() {
    [ -n "$ORCA_LOG" ] && [ -f "$ORCA_LOG" ] || return 0
    local to=${2:-'$'}
    sed -n "$(($1 + 1)),${to}p" "$ORCA_LOG" | tr -d '\r' |
        sed -e "s/\[\([a-z][a-z ]*\): '\([^']*\)'\]/[\1 | \2]/g"
}

# heard_since LINE [TO]: every utterance after line LINE of the log, one a
# line: "O <text>" as Orca says it, "D <text>" as speech-dispatcher gets it
# (the markup taken away).
heard_since() {
    orca_log_between "$@" | sed -n \
        -e "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *{.*} *$/O \1/p;t" \
        -e "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *$/O \1/p" \
        -e "s/^[0-9:.]* - SPEECH DISPATCHER: Speaking '\(.*\)' *$/D \1/p" |
        sed -e '/^D /{s/<[^>]*>//g; s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&apos;/'"'"'/g; s/&amp;/\&/g}'
}

# events_since LINE: the events Orca's event manager received after line
# LINE, one a line: "TYPE|ROLE|NAME|DATA", where DATA is the event's data
# (a text, or an object as [role | name]).
events_since() {
    orca_log_between "$1" |
        sed -n 's/^[0-9:.]* - EVENT MANAGER: \([a-z]*:[a-z:-]*\) for \[\([^]|]*\) | \([^]]*\)\] in .* ([0-9-]*, [0-9-]*, \(.*\))$/\1|\2|\3|\4/p'
}

# spoken TEXT: TEXT is in an utterance since the mark, both as Orca says it
# and as speech-dispatcher gets it.
spoken() {
    local all
    all=$(heard_since "$MARK")
    grep -q -F -- "O " <<<"$all" || return 1
    grep '^O ' <<<"$all" | grep -q -F -- "$1" &&
        grep '^D ' <<<"$all" | grep -q -F -- "$1"
}

# hear TEXT...: waits until each TEXT has been spoken since the mark.
hear() {
    local t rc
    for t in "$@"; do
        rc=0
        eventually spoken "$t" || rc=$?
        [ "$rc" -ne 2 ] || heard_fail "the program ended while waiting to hear \"$t\""
        [ "$rc" -eq 0 ] || heard_fail "Orca did not speak \"$t\" within $HANG s"
    done
}

# heard_times FROM TO TEXT: how many of Orca's utterances between lines
# FROM and TO of the log hold TEXT.
heard_times() {
    heard_since "$1" "$2" | grep '^O ' | grep -c -F -- "$3"
}

# heard_once FROM TO WHAT TIMES: TEXT WHAT is heard TIMES times between lines
# FROM and TO (once where TIMES is not given).
heard_once() {
    local from=$1 to=$2 what=$3 times=${4:-1} got
    got=$(heard_times "$from" "$to" "$what")
    [ "$got" -eq "$times" ] && return 0
    {
        echo "--- heard in that step:"
        heard_since "$from" "$to" | grep '^O ' | sed 's/^/  /'
    } >&2
    fail "\"$what\" was heard $got times in one step, expected $times"
}

# name_change_carries_name ROLE NAME: the debug log has a name change of an
# object of ROLE whose data is the new name as text (not the object).
name_change_carries_name() {
    events_since "$MARK" | grep -q -x -F "object:property-change:accessible-name|$1|$2|$2"
}

# no_exceptions: Orca's log has no exception raised while it handled the
# program's events. Braille, which has no display here, fails on its own.
no_exceptions() {
    local found
    found=$(orca_log_between 0 | grep -E '^[A-Za-z_.]*(Error|Exception): ' | grep -v '^brlapi\.' | sort | uniq -c)
    [ -z "$found" ] || fail "Orca's log has exceptions: $found"
}

# --- keys ----------------------------------------------------------------------

# press KEY...: real key presses (XTEST) into the focused window; the mark is
# set just before.
press() {
    mark
    xdotool key --clearmodifiers --delay 60 "$@" || fail "xdotool key $* failed"
}

# Orca's "read title" command: the Orca key (Insert) with KP_Enter.
read_title() {
    mark
    xdotool keydown Insert key KP_Enter keyup Insert || fail "xdotool: Orca+KP_Enter failed"
}

# title_presented NAME: Orca's title key has presented the window NAME since
# the mark: by its name, or (Orca 48, where the focused control has the same
# name) by the window's role alone.
title_presented() {
    spoken "$1" && return 0
    heard_since "$MARK" | grep -q -x -e "O フレーム" -e "O frame"
}

# Orca's "where am I": KP_Enter alone.
where_am_i() {
    mark
    xdotool key KP_Enter || fail "xdotool: KP_Enter failed"
}

# --- the games -----------------------------------------------------------------

# The rules file's section titles, as the list shows them ("#" becomes " ").
section_titles() {
    iconv -f CP932 -t UTF-8 "$RULES_DIR/$RULES_NAME" | tr -d '\r' | sed -n 's/^#/ /p'
}

# question_field VARIANT FIELD: field 2 (number), 3 (text) or 4.. (options).
question_field() {
    local q
    for q in "${QUESTIONS[@]}"; do
        [ "${q%%|*}" = "$1" ] || continue
        cut -d'|' -f"$2" <<<"$q"
        return 0
    done
    die "no question $1 in tests/data/questions.txt"
}

options_of() {
    question_field "$1" 4- | tr '|' '\n'
}

# One question, variant V of number N, put up at the mark: hear it, read
# the title, hear every option by the arrow keys and its place by Where Am
# I, and choose the last option (or the first one when FIRST is 1). NEW is 1
# where the question window has just opened (a new game). Leaves the chosen
# option's text in CHOSEN.
CHOSEN=
answer() {
    local n=$1 v=$2 first=$3 new=$4 opts count i text from
    from=$MARK
    text=$(question_field "$v" 3)
    [ "$(question_field "$v" 2)" = "$n" ] || die "question $v is not question $n"
    hear "質問$n" "$text"
    mapfile -t opts < <(options_of "$v")
    count=${#opts[@]}
    log "question $n: $v, $count options"
    # The renamed options and the window's new title tell their new names.
    if [ "$new" -eq 0 ]; then
        for i in $(seq 0 $((count - 1))); do
            eventually name_change_carries_name "radio button" "${opts[$i]}" ||
                heard_fail "no name change carrying \"${opts[$i]}\" for option $((i + 1)) of question $n"
        done
        eventually name_change_carries_name frame "質問$n" ||
            heard_fail "no name change carrying \"質問$n\" for the window's title"
    fi

    read_title
    eventually title_presented "質問$n" ||
        heard_fail "Orca did not present the title \"質問$n\" within $HANG s"
    # Up to Orca's answer to the title key: the caption (at a new game) and
    # the box's name, and the question's text once. Orca 48 leaves out the
    # caption where the focused box has the same name, so the number may be
    # heard once less.
    local times
    times=$(heard_times "$from" "$MARK" "質問$n")
    [ "$times" -ge 1 ] && [ "$times" -le $((new + 1)) ] ||
        fail "\"質問$n\" was heard $times times in one step, expected 1 to $((new + 1))"
    heard_once "$from" "$MARK" "$text"

    # Tab enters the option group at its selected option, the first one.
    press Tab
    hear "${opts[0]}"
    for i in $(seq 1 $((count - 1))); do
        press Down
        hear "${opts[$i]}"
    done
    where_am_i
    hear "$count of $count"
    CHOSEN=${opts[$((count - 1))]}
    if [ "$first" -eq 1 ]; then
        press Down     # wraps to the first option
        hear "${opts[0]}"
        where_am_i
        hear "1 of $count"
        CHOSEN=${opts[0]}
    fi
}

# play_with_orca LOCALE: the whole run with Orca in LOCALE: the title
# window, the rules window, the games of ORCA_GAMES, then Quit.
play_with_orca() {
    local titles
    mapfile -t titles < <(section_titles)
    [ ${#titles[@]} -ge 3 ] || die "the shipped rules file has fewer than three sections"

    start_screen_reader "$1"
    mark
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_at "$ORCA_CLOCK"

    # The title window: its caption, the focused button, its labels in order.
    local from=$MARK
    hear "タイトル画面" "スタート(S)" "Vorbix${SP}Version 1.2${SP}By:Vok"
    read_title
    hear "タイトル画面"
    heard_once "$from" "$MARK" "タイトル画面"

    # The rules window: the section list's label and entry; the arrow keys
    # in it speak each title.
    press alt+h
    from=$MARK
    hear "ルールの説明" "ルールの項目" "${titles[0]}"
    press Down
    hear "${titles[1]}"
    press Down
    hear "${titles[2]}"
    press Up
    hear "${titles[1]}"
    # The current entry is the list's selected one: no "not selected".
    heard_once "$from" "$(log_lines)" "not selected" 0
    # The size menu: its name as it opens, each item checked or not.
    press alt+s
    hear "表示サイズ(S)" "小さい(9ピクセル)S not checked"
    press Down
    hear "普通(12ピクセル)N checked"
    press Escape
    read_title
    hear "ルールの説明"
    press alt+c
    hear "タイトル画面"

    local game=0 entry item q3 v4 v5 answers n v first sentence
    press alt+s
    for entry in "${ORCA_GAMES[@]}"; do
        game=$((game + 1))
        IFS='|' read -r item q3 v4 v5 <<<"$entry"
        answers=()
        for n in 1 2 3 4 5; do
            case $n in
                4) v=$v4 ;;
                5) v=$v5 ;;
                *) v=Q$n ;;
            esac
            first=0
            [ "$n" -eq 3 ] && [ "$q3" = first ] && first=1
            answer "$n" "$v" "$first" $((n == 1 ? 1 : 0))
            answers+=("$CHOSEN")
            press alt+n
        done

        # The result window: the sentence, then the answers in order.
        from=$MARK
        sentence="答えは、${item}でした！${SP}あなたの回答${SP}${answers[0]}${SP}${answers[1]}${SP}${answers[2]}${SP}${answers[3]}${SP}${answers[4]}"
        hear "Vorbix" "もう一度する(A)" "$sentence"
        log "game $game: heard \"$sentence\""
        read_title
        hear "Vorbix"
        heard_once "$from" "$MARK" "Vorbix"
        heard_once "$from" "$MARK" "答えは、"

        [ "$game" -lt "${#ORCA_GAMES[@]}" ] || break
        press alt+a
    done

    press alt+q
    expect_exit
    no_exceptions
}
