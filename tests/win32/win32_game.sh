#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# win32_game.sh BIN ARTIFACTS SOURCE: vorbix.exe under Wine on Xvfb, in a Wine
# prefix of the run's own, played by keys only through the Win32 driver:
#   - started from a folder with a Japanese name that holds a rules file of
#     its own, whose sections the rules window shows and picks;
#   - whole games on every option-count path, choosing the first option at
#     every question and the last one, each question and the result window
#     checked against the question script (tests/data/questions.txt);
#   - Quit ends the program with status 0, an open rules window with it;
#   - started where there is no rules file, the rules window shows the
#     program's own copy from its folder.
# A screenshot of every window goes to ARTIFACTS.
set -uo pipefail
BIN=$1 ARTIFACTS=$2 SOURCE=$3
DPI=96
SCENARIO=game
source "$(dirname "$0")/lib-wine.sh"

MAX_GAMES=80

# The question script: the options of each question text, and the texts
# asked at each question number.
declare -A OPTIONS ASKED
while IFS='|' read -r variant number text rest; do
    [[ $variant == \#* || -z $variant ]] && continue
    OPTIONS[$text]=$rest
    ASKED[$number]+="$text"$'\n'
done <"$SOURCE/tests/data/questions.txt"

# The controls of a dump of class CLASS that are shown, top to bottom:
# "text" lines (rectangles in the third field).
shown_of() {
    awk -F'|' -v c="$1" '$1 == c && $4 !~ /hidden/ { split($3, r, ","); print r[2] "\t" $2 }' | sort -n | cut -f2-
}
field_of() { awk -F'|' -v c="$1" -v t="$2" '$1 == c && $2 == t { print $4 }'; }

# question Q: the question window at question Q as the script has it, the
# focus in its text box and option 1 selected; prints its option count.
declare -a SHOWN
question() {
    local q=$1 title="質問$1" d text
    wait_window "$title"
    d=$(dump "$title")
    text=$(printf '%s\n' "$d" | awk -F'|' '$1 == "Edit" { print $2 }')
    grep -qxF -- "$text" <<<"${ASKED[$q]}" || fail "question $q: '$text' is not one of the script's"
    mapfile -t SHOWN < <(printf '%s\n' "$d" | grep -v '|次へ(&N)|\||閉じる(&C)|' | shown_of Button)
    [ "$(IFS='|'; echo "${SHOWN[*]}")" = "${OPTIONS[$text]}" ] ||
        fail "question $q: options '${SHOWN[*]}', the script has '${OPTIONS[$text]}'"
    printf '%s\n' "$d" | grep -q "^Edit|.*|focus" || fail "question $q: the focus is not in the question text"
    [ "$(printf '%s\n' "$d" | field_of Button "${SHOWN[0]}")" = "checked tabstop" ] ||
        fail "question $q: option 1 is not the selected tab stop"
}

selected_and_focused() { [ "$(dump "$1" | field_of Button "$2")" = "checked focus tabstop" ]; }

# choose Q N: picks option N of question Q by keys: Tab to the group (at the
# selected option 1), the arrows, Tab to Next, Enter.
choose() {
    local q=$1 n=$2 title="質問$1" k keys=(tab)
    if [ "$n" -eq "${#SHOWN[@]}" ]; then
        keys+=(up)    # round from the first to the last
    else
        for ((k = 1; k < n; k++)); do keys+=(down); done
    fi
    driver keys "$title" "${keys[@]}"
    eventually selected_and_focused "$title" "${SHOWN[n-1]}" ||
        fail "question $q: option $n is not selected and focused: $(dump "$title")"
    driver keys "$title" tab enter
}

declare -A PLAYED
# play WAY [ANSWER3]: one game from the question window at question 1,
# choosing the first option everywhere or the last (at question 3 option
# ANSWER3 when given: only option 1 leads to four options at question 4);
# ends at the result window, checked.
play() {
    local way=$1 answer3=${2:-} q n path="" answers=()
    for q in 1 2 3 4 5; do
        question "$q"
        n=1
        [ "$way" = last ] && n=${#SHOWN[@]}
        [ "$q" = 3 ] && [ -n "$answer3" ] && n=$answer3
        path+="${#SHOWN[@]}"
        answers+=("${SHOWN[n-1]}")
        [ "$q" = 1 ] && [ "$GAMES" -eq 0 ] && shoot "question-$DPI"
        choose "$q" "$n"
    done
    wait_window "$CAP_RESULT"
    local d got
    eventually has_line "$CAP_RESULT" "Static|答えは、|" || fail "no result window"
    d=$(dump "$CAP_RESULT")
    mapfile -t got < <(printf '%s\n' "$d" | awk -F'|' '$1 == "Static" { split($3, r, ","); if (r[1] == 24) print r[2] "\t" $2 }' | sort -n | cut -f2-)
    [ "${got[*]}" = "${answers[*]}" ] || fail "the result window lists '${got[*]}', the answers were '${answers[*]}'"
    printf '%s\n' "$d" | grep -q '^Static|でした！|' || fail "no でした！ on the result window"
    PLAYED["$path-$way"]=1
    GAMES=$((GAMES + 1))
    log "game $GAMES: path $path, $way options: ${answers[*]}"
}

wine_setup

# --- From a Japanese folder, with a rules file of its own --------------------
folder="$WORK/ユーザー　ゲーム"
mkdir -p "$folder"
cp "$BIN/vorbix.exe" "$folder/"
printf '#はじめに\r\n一行目\r\n#二つ目の項目\r\n本文です\r\n' | iconv -f UTF-8 -t CP932 >"$folder/Vorbix12-HLP.TXT"
cd "$folder" || die "no folder $folder"
start_app "$folder/vorbix.exe"
wait_window "$CAP_TITLE"
shoot "title-$DPI"
driver keys "$CAP_TITLE" alt+h
wait_window "$CAP_RULES"
expect_line "$CAP_RULES" "ComboBox| はじめに|"
expect_line "$CAP_RULES" "Edit| はじめに~~一行目|"
shoot "rules-$DPI"
driver keys "$CAP_RULES" down
expect_line "$CAP_RULES" "ComboBox| 二つ目の項目|"
expect_line "$CAP_RULES" "Edit| 二つ目の項目~~本文です|"

# --- Games: every option-count path, both ways -------------------------------
GAMES=0
driver keys "$CAP_TITLE" alt+s
# The paths a way can still play: the last options with option 2 at
# question 3 never reach four options at question 4.
missing() {
    local way=$1 paths=(23246 23226 23224 23222) p n=0
    [ "$2" = 2 ] && paths=(23226 23224 23222)
    for p in "${paths[@]}"; do
        [ -n "${PLAYED[$p-$way]:-}" ] || n=$((n + 1))
    done
    echo "$n"
}
turn=0
while :; do
    # The next of first, last, last with option 1 at question 3 that can
    # still play a path not yet played.
    for ((try = 0; try < 3; try++)); do
        case $(( (turn + try) % 3 )) in
        0) way=first answer3= ;;
        1) way=last answer3=2 ;;
        2) way=last answer3=1 ;;
        esac
        [ "$(missing "$way" "${answer3:-1}")" -gt 0 ] && break
    done
    turn=$((turn + try + 1))
    play "$way" "$answer3"
    [ "$GAMES" -eq 1 ] && shoot "result-$DPI"
    [ "$(missing first 1)" -eq 0 ] && [ "$(missing last 1)" -eq 0 ] && break
    [ "$GAMES" -lt "$MAX_GAMES" ] || fail "after $GAMES games some paths were still not played"
    driver keys "$CAP_RESULT" alt+a
done
log "every option-count path played both ways in $GAMES games"

# Quit ends the program with status 0; the rules window, still open, goes
# with it.
has_line "$CAP_RULES" "ComboBox|" || fail "the rules window closed before Quit"
driver keys "$CAP_RESULT" alt+q
expect_app_exit
[ -z "$(driver windows)" ] || fail "windows left after Quit: $(driver windows)"

# --- Elsewhere: the rules file from the program's folder ---------------------
cd "$WORK" || die "no folder $WORK"
start_app "$BIN/vorbix.exe"
wait_window "$CAP_TITLE"
driver keys "$CAP_TITLE" alt+h
expect_line "$CAP_RULES" "ComboBox| 遊び方|"
driver keys "$CAP_TITLE" alt+c
expect_app_exit
log "passed"
