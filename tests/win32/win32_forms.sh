#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# win32_forms.sh DPI BIN ARTIFACTS: the program's tables through the Win32
# backend under Wine at DPI (96 or 144): every control's rectangle against
# its table (pixels are twips x DPI / 1440), and at 96 DPI the keys of the
# question and rules windows. A screenshot of each window goes to ARTIFACTS.
set -uo pipefail
DPI=$1 BIN=$2 ARTIFACTS=$3
SCENARIO=forms-$DPI
source "$(dirname "$0")/lib-wine.sh"

# options X W H TOP...: the question window's six option buttons, each
# "Button|Option1|X,TOP,W,H", at one left, width and height.
options() {
    local x=$1 w=$2 h=$3 top
    shift 3
    for top; do
        echo "Button|Option1|$x,$top,$w,$h"
    done
}

# The rectangles, in pixels of the client area: "Class|text|x,y,w,h". A
# drop-down list's closed height is at least its row's (ComboBox: h is the
# least), since its font's line may be higher.
expected() {
    case $1-${2:-$DPI} in
    Form1-96) cat <<'R'
client|281,231
Static|Vorbix|8,8,257,49
Static|By:Vok|192,192,89,33
Static|Version 1.2|152,64,121,25
Button|スタート(&S)|8,80,113,41
Button|閉じる(&C)|8,128,113,41
Button|ルールの説明(&H)|8,176,113,41
R
    ;;
    Form2-96)
        echo 'client|312,227'
        echo 'Edit|Text1|8,8,297,65'
        options 8 297 17 80 104 128 152 176 200
        echo 'Button|次へ(&N)|208,88,97,33'
        echo 'Button|閉じる(&C)|208,128,97,33'
    ;;
    Form2-144)
        echo 'client|468,341'
        echo 'Edit|Text1|12,12,446,98'
        options 12 446 26 120 156 192 228 264 300
        echo 'Button|次へ(&N)|312,132,146,50'
        echo 'Button|閉じる(&C)|312,192,146,50'
    ;;
    Form3-96) cat <<'R'
client|317,320
Static|答えは、|8,24,57,25
Static|Label2|64,8,96,35
Static|でした！|168,24,73,25
Button|あなたの回答|8,56,297,193
Static|Label4|24,80,265,25
Static|Label4|24,208,265,25
Button|もう一度する(&A)|16,264,137,41
Button|もうやめる(&Q)|168,264,129,41
R
    ;;
    THELP-96) cat <<'R'
client|358,310
ComboBox| 遊び方|8,8,257,24
Edit||8,40,337,257
Button|閉じる(&C)|272,8,73,25
R
    ;;
    THELP-144) cat <<'R'
client|537,465
ComboBox| 遊び方|12,12,386,36
Edit||12,60,506,386
Button|閉じる(&C)|408,12,110,38
R
    ;;
    esac
}

# check_rectangles TITLE FORM [AT]: every expected line (at AT DPI, the
# run's unless given) is in the window's dump.
check_rectangles() {
    local title=$1 form=$2 at=${3:-$DPI} line got
    got=$(dump "$title") || fail "$form: no window titled $title"
    printf '%s\n' "$got" >"$ARTIFACTS/$form-$DPI.controls"
    while IFS= read -r line; do
        if [[ $line == ComboBox\|* ]]; then
            local head=${line%,*} least=${line##*,} h
            h=$(printf '%s\n' "$got" | grep -F -- "$head," | head -1 | cut -d'|' -f3 | cut -d, -f4)
            [ -n "$h" ] && [ "$h" -ge "$least" ] || fail "$form at $at DPI: no control $line (or higher), got:"$'\n'"$got"
        elif ! printf '%s\n' "$got" | grep -qF -- "$line"; then
            fail "$form at $at DPI: no control $line, got:"$'\n'"$got"
        fi
    done < <(expected "$form" "$at")
    log "$form at $at DPI: $(expected "$form" "$at" | wc -l) rectangles as in the table"
}

# show FORM TITLE [ARG...]: the form's window, its rectangles and a screenshot;
# it stays open.
show() {
    local form=$1 title=$2
    shift 2
    start_app "$BIN/form_viewer.exe" "$form" "$@"
    wait_window "$title"
    [ -z "$(expected "$form")" ] || check_rectangles "$title" "$form"
    shoot "$form-$DPI"
}

# close TITLE: Alt+F4, as a player closes a window; the viewer ends with 0.
close() {
    driver keys "$1" alt+f4
    expect_printed close
    expect_app_exit
}

wine_setup

show Form1 "タイトル画面"
close "タイトル画面"
show Form3 "Vorbix"
close "Vorbix"
show THELP "ルールの説明" --item " 遊び方" --item " 規則"
if [ "$DPI" = 96 ]; then
    # The list's arrows pick; Alt+C presses the button, not the menu of the
    # same key; Alt+S opens the size menu, whose first item Enter chooses.
    driver keys "ルールの説明" down
    expect_printed "click Combo1 0"
    expect_line "ルールの説明" "ComboBox| 規則|"
    driver keys "ルールの説明" alt+c
    expect_printed "click ボタン閉じる 0"
    driver keys "ルールの説明" alt+s enter
    expect_printed "click サイズ 9"
fi
close "ルールの説明"

show Form2 "Vorbix" --options 4
if [ "$DPI" = 96 ]; then
    T=Vorbix
    # The focus starts in the question text; Tab reaches the option group
    # at its selected option, the group's one stop.
    expect_line $T "Edit|Text1|8,8,297,65|focus tabstop"
    driver keys $T tab
    expect_line $T "Button|Option1|8,80,297,17|checked focus tabstop"
    # The arrows go round the four shown options and pick the one reached.
    driver keys $T down down down
    expect_line $T "Button|Option1|8,152,297,17|checked focus tabstop"
    driver keys $T down
    expect_line $T "Button|Option1|8,80,297,17|checked focus tabstop"
    driver keys $T up
    expect_line $T "Button|Option1|8,152,297,17|checked focus tabstop"
    has_line $T "Button|Option1|8,176,297,17|hidden" || fail "option 5 is shown"
    # Back to the text and forward again: still one stop, the selected one.
    driver keys $T shift+tab tab tab
    expect_line $T "Button|次へ(&N)|208,88,97,33|focus tabstop"
    # A letter alone, Escape and Enter away from a button press nothing;
    # Enter presses the focused button; Alt+C at once the other one.
    driver keys $T n escape enter
    expect_printed "click Command1 0"
    driver keys $T alt+c
    expect_printed "click Command2 0"
    for line in "click Op 2" "click Op 3" "click Op 4" "click Op 1"; do
        printed "$line" || fail "the arrows did not pick: no '$line'"
    done
    [ "$(grep -c '^click Command' "$APP_OUT")" -eq 2 ] || fail "a key pressed a button too many: $(cat "$APP_OUT")"
    has_line $T "Edit|Text1" || fail "Escape closed the window"
fi
close "Vorbix"

if [ "$DPI" = 96 ]; then
    # Moved to a screen of 144 DPI, a window lays itself out anew from its
    # table, fonts included: the rectangles of a 144 DPI system.
    start_app "$BIN/form_viewer.exe" THELP --item " 遊び方" --dpi 144
    wait_window "ルールの説明"
    check_rectangles "ルールの説明" THELP 144
    shoot THELP-moved-to-144
    close "ルールの説明"
fi
log "passed"
