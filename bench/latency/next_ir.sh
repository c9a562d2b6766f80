#!/bin/bash
# SPDX-License-Identifier: MIT
# The instructions of one Next (callgrind), the program against the plain
# and the fair floor, in process (bench_next_ir), offscreen: there the
# paints happen within the measured event processing, so the count is the
# same from run to run (under Xvfb the paints wait for the X server, and a
# count in process varies by a factor of four). Each program is measured
# twice: in its first game (the program once its idle-time warm-up is done,
# as a player meets it), where the glyphs of the questions' texts are made
# as they are first drawn, and in the games after one game has made them.
# Then the time of a Next outside valgrind: the median of ROUNDS rounds
# (default 7, the programs in turn) of 20 games each, after one game.
#   goal: Next <= 1.15 x the fair floor, instructions in the first game and
#   after it, and time
#
# Usage: bench/latency/next_ir.sh <build-dir>     GAMES=n (default 5)
# Exit status 0 goal met, 1 missed, 2 the benchmark could not run.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

build=${1:?usage: next_ir.sh <build-dir>}
build=$(cd "$build" && pwd)
bin=$build/bin
games=${GAMES:-5}
require_programs "$bin/bench_next_ir"
rounds=${ROUNDS:-7}
require_tools valgrind

work=$(mktemp -d)
runtime_folder "$work"
export LC_ALL=C.UTF-8
trap 'rm -rf "$work"' EXIT
cd "$build/share/vorbix"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY

# irs <platform> <mode> <skip>: instructions per Next, in thousands
irs() {
    local out=$work/cg.$1.$2.$3
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
        "$bin/bench_next_ir" "$2" "$games" "$3" >/dev/null 2>>"$work/stderr.log"
    awk -v n=$((games * 4)) '/^(summary|totals):/ { printf "%.0f", $2 / n / 1e3; exit }' "$out"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
failed=0
echo "instructions per Next (k Ir), $(date -u '+%Y-%m-%d %H:%M UTC'), $games games of 4 Nexts"
printf '%-22s %10s %10s %10s %9s %9s\n' "offscreen" vorbix plain fair /plain /fair
for skip in 0 1; do
    v=$(irs offscreen vorbix "$skip")
    p=$(irs offscreen plain "$skip")
    f=$(irs offscreen fair "$skip")
    rp=$(awk -v a="$v" -v b="$p" 'BEGIN { printf "%.3f", a / b }')
    rf=$(awk -v a="$v" -v b="$f" 'BEGIN { printf "%.3f", a / b }')
    if (( skip )); then row="after one game"; else row="first game"; fi
    printf '%-22s %10s %10s %10s %9s %9s\n' "$row" "$v" "$p" "$f" "$rp" "$rf"
    awk -v r="$rf" 'BEGIN { exit !(r <= 1.15) }' || failed=1
done
for i in $(seq "$rounds"); do
    if (( i % 2 )); then order="vorbix plain fair"; else order="fair plain vorbix"; fi
    for m in $order; do
        "$bin/bench_next_ir" "$m" 20 1 2>/dev/null | awk '{ print $(NF - 1) }' >> "$work/time.$m"
    done
done
echo
echo "time of a Next (ms), median of $rounds rounds of 20 games"
tv=$(median < "$work/time.vorbix"); tp=$(median < "$work/time.plain"); tf=$(median < "$work/time.fair")
printf '%-10s %10s %12s %12s %9s %9s\n' offscreen "$tv" "$tp" "$tf" \
    "$(awk -v a="$tv" -v b="$tp" 'BEGIN { printf "%.3f", a / b }')" "$(awk -v a="$tv" -v b="$tf" 'BEGIN { printf "%.3f", a / b }')"
awk -v a="$tv" -v b="$tf" 'BEGIN { exit !(a / b <= 1.15) }' || failed=1
if (( failed )); then echo "Next: over 1.15 x the fair floor: MISSED"; exit 1; fi
echo "Next: within 1.15 x the fair floor: met"
