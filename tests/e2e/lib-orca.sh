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

readonly MAX_GAMES=60     # games played at most to hear every option count
readonly ORCA_TURNS=10    # starts of Orca at most, while other runs have one
readonly ORCA_WAIT=600    # seconds: the longest wait for another run's Orca to end
readonly SP=$'\u3000'     # the ideographic space between spoken pieces
ORCA_LOG=
MARK=0

# --- what must be heard ------------------------------------------------------

# Every question the game can ask: its variant, number, text and options
# (separated by "|").
QUESTIONS=(
    "Q1|1|あなたはこれが、好きですか？${SP}それとも嫌いですか？|好き|嫌い"
    "Q2|2|あなたはこれを、見たことがありますか？|実際に見たことがある|ＴＶや写真などで見たことがある|見たことはない"
    "Q3|3|あなたはこれを、食べたことはありますか？|食べたことがある|食べたことなどない"
    "Q4A|4|あなたはこれを、どうやって食べましたか？|生で食べた|焼いて食べた|煮て食べた|電子レンジでチンして食べた"
    "Q4B|4|あなたはこれを、食べたいと思いますか？|食べたいと思う|食べたいとは思わない"
    "Q4C|4|これは、あなたの身近にいますか？|身近にいる|自分には縁遠い"
    "Q4D|4|あなたは、これを持っていますか？|持っている|持っていない"
    "Q5A|5|それは、どんな味でしたか？|おいしかった|少し甘かった|ちょっと酸っぱかった|結構辛かった|塩辛かった|かなりまずかった"
    "Q5B|5|これは、どんな味だと思いますか？|かなりおいしいと思う|甘い味がすると思う|酸っぱいものだと思う|辛いものだと思う|塩辛い味がすると思う|食べ物ではないと思う"
    "Q5C|5|あなたは、これについて、どんな感情を抱いていますか？|尊敬している|友人になりたい|サインがほしい|あまり近づきたくない|殴ってやりたい|殺意を抱いている"
    "Q5D|5|あなたは、これを見てどう思いますか？|かわいい|恐い|気持ち悪い|ギュッと抱きしめたい"
    "Q5E|5|あなたは、これを使ったことがありますか？|使ったことがある|使ったことはない"
)

# The steps of a game and what is heard at each (window captions, the
# focused control and what the window's labels say):
#
# | step                        | heard                                                   |
# |-----------------------------|---------------------------------------------------------|
# | program starts              | タイトル画面; スタート(S); Vorbix　Version 1.2　By:Vok   |
# | Orca+KP_Enter (read title)  | タイトル画面                                            |
# | Alt+H                       | ルールの説明; the first section's title                 |
# | Down, Down, Up              | the titles of sections 2, 3, 2                          |
# | Orca+KP_Enter               | ルールの説明                                            |
# | Alt+C                       | タイトル画面                                            |
# | Alt+S, Alt+N, Alt+A         | 質問N; 質問N　<the whole question text>                  |
# | Orca+KP_Enter               | 質問N                                                   |
# | Tab, then Down per option   | each option's text in turn, wrapping to the first       |
# | Alt+N on question 5         | Vorbix; もう一度する(A);                                 |
# |                             | 答えは、<item>でした！　あなたの回答　<the 5 answers>    |
# | Orca+KP_Enter               | Vorbix                                                  |
# | Alt+Q                       | the program ends                                        |
#
# Renamed options and the retitled window send name changes that carry the
# new name, as the debug log shows them.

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

# heard_since LINE: every utterance after line LINE of the log, one a line:
# "O <text>" as Orca says it, "D <text>" as speech-dispatcher gets it (the
# markup taken away).
heard_since() {
    [ -n "$ORCA_LOG" ] && [ -f "$ORCA_LOG" ] || return 0
    tail -n +"$(($1 + 1))" "$ORCA_LOG" | tr -d '\r' | sed -n \
        -e "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *{.*$/O \1/p" \
        -e "s/^[0-9:.]* - SPEECH DISPATCHER: Speaking '\(.*\)' *$/D \1/p" |
        sed -e '/^D /{s/<[^>]*>//g; s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&apos;/'"'"'/g; s/&amp;/\&/g}'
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

# name_change_carries_name ROLE NAME: the debug log has a name change of an
# object of ROLE whose data is the new name as text (not the object).
name_change_carries_name() {
    tail -n +"$((MARK + 1))" "$ORCA_LOG" | tr -d '\r' | grep -F "EVENT MANAGER: object:property-change:accessible-name for [$1 | $2]" |
        grep -q -F "(0, 0, $2)"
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

# --- the games -----------------------------------------------------------------

# The rules file's section titles, as the list shows them ("#" becomes " ").
section_titles() {
    iconv -f CP932 -t UTF-8 "$RULES_DIR/$RULES_NAME" | tr -d '\r' | sed -n 's/^#/ /p'
}

# question_of VARIANT FIELD: field 2 (number), 3 (text) or 4.. (options).
question_field() {
    local q
    for q in "${QUESTIONS[@]}"; do
        [ "${q%%|*}" = "$1" ] || continue
        cut -d'|' -f"$2" <<<"$q"
        return 0
    done
}

options_of() {
    local q
    for q in "${QUESTIONS[@]}"; do
        [ "${q%%|*}" = "$1" ] || continue
        cut -d'|' -f4- <<<"$q" | tr '|' '\n'
        return 0
    done
}

# asked NUMBER: waits until question NUMBER is spoken with its whole text
# and prints its variant.
asked() {
    local n=$1 i q v text
    for i in $(seq 1 $((HANG * 5))); do
        for q in "${QUESTIONS[@]}"; do
            v=${q%%|*}
            [ "$(question_field "$v" 2)" = "$n" ] || continue
            text=$(question_field "$v" 3)
            if spoken "質問$n$SP$text"; then
                echo "$v"
                return 0
            fi
        done
        kill -0 "$VX_PID" 2>/dev/null || heard_fail "the program ended while waiting for question $n"
        sleep 0.2
    done
    heard_fail "question $n was not spoken with its whole text within $HANG s"
}

SEEN_Q4=" "
SEEN_Q5=" "

# One question: hear it, read the title, hear every option by the arrow
# keys, and choose the last option (or the first one when FIRST is 1).
# Leaves the chosen option's text in CHOSEN.
CHOSEN=
answer() {
    local n=$1 first=$2 v opts count i
    v=$(asked "$n") || exit 1
    hear "質問$n"
    mapfile -t opts < <(options_of "$v")
    count=${#opts[@]}
    log "question $n: $v, $count options"
    case $n in
        4) SEEN_Q4="$SEEN_Q4$count " ;;
        5) SEEN_Q5="$SEEN_Q5$count " ;;
    esac
    # The renamed options and the window's new title tell their new names.
    for i in $(seq 0 $((count - 1))); do
        name_change_carries_name "radio button" "${opts[$i]}" ||
            [ "$n" -eq 1 ] ||
            fail "no name change carrying \"${opts[$i]}\" for option $((i + 1)) of question $n"
    done
    [ "$n" -eq 1 ] || name_change_carries_name frame "質問$n" ||
        fail "no name change carrying \"質問$n\" for the window's title"

    read_title
    hear "質問$n"

    # Tab enters the option group at its selected option, the first one.
    press Tab
    hear "${opts[0]}"
    for i in $(seq 1 $((count - 1))); do
        press Down
        hear "${opts[$i]}"
    done
    CHOSEN=${opts[$((count - 1))]}
    if [ "$first" -eq 1 ]; then
        press Down     # wraps to the first option
        hear "${opts[0]}"
        CHOSEN=${opts[0]}
    fi
}

# play_with_orca LOCALE: the whole run with Orca in LOCALE: the title
# window, the rules window, games until every option count of questions 4
# and 5 has been heard, then Quit.
play_with_orca() {
    local titles
    mapfile -t titles < <(section_titles)
    [ ${#titles[@]} -ge 3 ] || die "the shipped rules file has fewer than three sections"

    start_screen_reader "$1"
    mark
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program

    # The title window: its caption, the focused button, its labels in order.
    hear "タイトル画面" "スタート(S)" "Vorbix${SP}Version 1.2${SP}By:Vok"
    read_title
    hear "タイトル画面"

    # The rules window: the arrow keys in the section list speak each title.
    press alt+h
    hear "ルールの説明" "${titles[0]}"
    press Down
    hear "${titles[1]}"
    press Down
    hear "${titles[2]}"
    press Up
    hear "${titles[1]}"
    read_title
    hear "ルールの説明"
    press alt+c
    hear "タイトル画面"

    local game=0 first answers n sentence
    press alt+s
    while :; do
        game=$((game + 1))
        answers=()
        for n in 1 2 3 4 5; do
            # Question 3 answered with its first option in every other game:
            # that reaches the four-option question 4.
            first=0
            [ "$n" -eq 3 ] && [ $((game % 2)) -eq 1 ] && first=1
            answer "$n" "$first"
            answers+=("$CHOSEN")
            press alt+n
        done

        # The result window: the sentence, then the answers in order.
        hear "Vorbix" "もう一度する(A)"
        sentence=$(heard_since "$MARK" | sed -n "s/^O \(答えは、.*でした！\)${SP}あなたの回答${SP}.*$/\1/p" | head -n 1)
        [ -n "$sentence" ] || heard_fail "the result sentence \"答えは、…でした！\" was not spoken"
        hear "$sentence${SP}あなたの回答${SP}${answers[0]}${SP}${answers[1]}${SP}${answers[2]}${SP}${answers[3]}${SP}${answers[4]}"
        log "game $game: heard \"$sentence\" and the answers ${answers[*]}"
        read_title
        hear "Vorbix"

        if [[ $SEEN_Q4 == *" 2 "* && $SEEN_Q4 == *" 4 "* &&
              $SEEN_Q5 == *" 2 "* && $SEEN_Q5 == *" 4 "* && $SEEN_Q5 == *" 6 "* ]]; then
            break
        fi
        [ "$game" -lt "$MAX_GAMES" ] ||
            fail "after $MAX_GAMES games not every option count was heard (question 4:$SEEN_Q4, question 5:$SEEN_Q5)"
        press alt+a
    done
    log "option counts heard: question 4:$SEEN_Q4 question 5:$SEEN_Q5 in $game games"

    press alt+q
    expect_exit
}
