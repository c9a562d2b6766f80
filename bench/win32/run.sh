#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench/win32/run.sh BUILD: the size of vorbix.exe (as built and stripped as
# the packages have it), and its start-up under Wine on Xvfb against the
# least Win32 window program in the same run: the wall time from starting
# the program until its first window is shown (found by the driver, which
# asks every 50 ms), RUNS times each, in turn; the median of each and
# their ratio.
set -uo pipefail
BUILD=$(cd "${1:?usage: run.sh BUILD}" && pwd)
RUNS=${RUNS:-9}
BIN=$BUILD/bin ARTIFACTS=$BUILD/artifacts/bench-win32 DPI=96 SCENARIO=bench-win32
source "$(dirname "$0")/../../tests/win32/lib-wine.sh"

for f in vorbix.exe bench_win32_reference.exe driver.exe; do
    [ -f "$BIN/$f" ] || die "no $BIN/$f: build the windows preset with VORBIX_BENCH=ON"
done
stripped=$(mktemp)
x86_64-w64-mingw32-strip -o "$stripped" "$BIN/vorbix.exe"
echo "vorbix.exe: $(stat -c %s "$BIN/vorbix.exe") bytes as built, $(stat -c %s "$stripped") bytes stripped"
echo "imports: $(x86_64-w64-mingw32-objdump -p "$stripped" | awk '/DLL Name/ { print $3 }' | sort | tr '\n' ' ')"
rm -f "$stripped"

wine_setup
"$WINE" "$BIN/driver.exe" windows >/dev/null 2>&1   # the server and desktop up before the first run

# once PROGRAM TITLE: seconds until a window of that title is shown.
once() {
    local start=$EPOCHREALTIME
    "$WINE" "$1" >/dev/null 2>&1 &
    local pid=$!
    driver wait "$2" || die "$1 showed no window titled $2"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
    driver keys "$2" alt+f4
    wait "$pid"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ref=() vx=()
for ((i = 0; i < RUNS; i++)); do
    ref+=("$(once "$BIN/bench_win32_reference.exe" "参照ウィンドウ")")
    vx+=("$(once "$BIN/vorbix.exe" "タイトル画面")")
done
r=$(printf '%s\n' "${ref[@]}" | median)
v=$(printf '%s\n' "${vx[@]}" | median)
echo "start-up to the first window, median of $RUNS: reference $r s, vorbix.exe $v s, ratio $(awk -v a="$v" -v b="$r" 'BEGIN { printf "%.2f", a / b }')"
echo "reference: ${ref[*]}"
echo "vorbix:    ${vx[*]}"
