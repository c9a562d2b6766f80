#!/bin/bash
# SPDX-License-Identifier: MIT
# Start-up of the program's title window against the same window built by
# hand in plain Qt, offscreen and under Xvfb:
#   (a) instructions to the first paint (callgrind, total Ir)   goal <= 1.10x
#   (b) wall time, median of RUNS paired runs                    goal <= 1.10x
#   (c) peak memory (max RSS, /usr/bin/time -f %M), median       goal <= 1.05x
# Also the instructions of three variants of the reference that carry the
# program's window icon (as SVG, as PNG files, as raw pixels): they show what
# the icon costs.
#
# Usage: bench/startup/run.sh <build-dir>
#   RUNS=n (default 15, at least 10)  SKIP_CALLGRIND=1  KEEP=dir (keep the
#   callgrind files and logs there)
# Exit status 1 when a goal is missed, 2 on a setup error.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

build=${1:?usage: run.sh <build-dir>}
build=$(cd "$build" && pwd)
bin=$build/bin
runs=${RUNS:-15}
(( runs >= 10 )) || { echo "RUNS must be at least 10" >&2; exit 2; }
require_programs "$bin/bench_startup_vorbix" "$bin/bench_startup_reference"
require_tools Xvfb dbus-run-session /usr/bin/time

in_one_session "$0" "$@"

work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
runtime_folder "$work"
log=$work/stderr.log
: > "$log"

cleanup() {
    stop_xvfb
    [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT
# One Xvfb for the whole run, on a free display.
start_xvfb "$log"

# run <platform> <program> [command prefix...]: one start-up, status checked.
run() {
    local platform=$1 program=$2
    shift 2
    if [[ $platform == xvfb ]]; then
        env DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@" "$bin/bench_startup_$program" 2>>"$log"
    else
        env -u DISPLAY QT_QPA_PLATFORM=offscreen "$@" "$bin/bench_startup_$program" 2>>"$log"
    fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
meets() { awk -v r="$1" -v g="$2" 'BEGIN { exit !(r <= g) }'; }

# The two programs must paint the same window.
for platform in offscreen xvfb; do
    run "$platform" vorbix BENCH_DESCRIBE=1 > "$work/describe-vorbix-$platform.txt"
    run "$platform" reference BENCH_DESCRIBE=1 > "$work/describe-reference-$platform.txt"
    # The program paints one more widget: its client area.
    if ! diff <(sed 1d "$work/describe-vorbix-$platform.txt") \
              <(sed 1d "$work/describe-reference-$platform.txt") >&2; then
        echo "$platform: the program and the reference do not paint the same window" >&2
        exit 2
    fi
done

declare -A result
failed=0
record() {  # record <metric> <platform> <vorbix> <reference> <goal> <unit>
    local r
    r=$(ratio "$3" "$4")
    local verdict=met
    meets "$r" "$5" || { verdict=MISSED; failed=1; }
    result[$1,$2]=$(printf '%-22s %-10s %12s %12s %8s %7s  %s' "$1 ($6)" "$2" "$3" "$4" "$r" "<=$5" "$verdict")
}

# (a) Instructions.
irs() {  # irs <platform> <program>: total Ir to the first paint, in millions
    local out=$work/callgrind.$2.$1.out
    run "$1" "$2" valgrind --tool=callgrind --callgrind-out-file="$out" >/dev/null
    awk '/^(summary|totals):/ { printf "%.2f", $2 / 1e6; exit }' "$out"
}
declare -A variants=()
if [[ -z ${SKIP_CALLGRIND:-} ]]; then
    require_tools valgrind
    for platform in offscreen xvfb; do
        v=$(irs "$platform" vorbix)
        r=$(irs "$platform" reference)
        record "instructions" "$platform" "$v" "$r" 1.10 "M Ir"
        for variant in reference_svgicon reference_pngicon reference_rawicon; do
            [[ -x $bin/bench_startup_$variant ]] || continue
            variants[$variant,$platform]=$(irs "$platform" "$variant")
        done
        variants[reference,$platform]=$r
        variants[vorbix,$platform]=$v
    done
fi

# (b) and (c): paired runs, the order alternating. Two warm-up runs each
# first (font and page caches).
for platform in offscreen xvfb; do
    for _ in 1 2; do run "$platform" vorbix >/dev/null; run "$platform" reference >/dev/null; done
    : > "$work/wall-vorbix-$platform"; : > "$work/wall-reference-$platform"
    : > "$work/rss-vorbix-$platform"; : > "$work/rss-reference-$platform"
    for i in $(seq "$runs"); do
        if (( i % 2 )); then order="vorbix reference"; else order="reference vorbix"; fi
        for program in $order; do
            t0=$EPOCHREALTIME
            run "$platform" "$program" >/dev/null
            t1=$EPOCHREALTIME
            awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }' >> "$work/wall-$program-$platform"
        done
        for program in $order; do
            run "$platform" "$program" /usr/bin/time -f %M -o "$work/rss.tmp" >/dev/null
            awk '{ printf "%.2f\n", $1 / 1024 }' "$work/rss.tmp" >> "$work/rss-$program-$platform"
        done
    done
    record "wall time" "$platform" "$(median < "$work/wall-vorbix-$platform")" \
        "$(median < "$work/wall-reference-$platform")" 1.10 "ms"
    record "max RSS" "$platform" "$(median < "$work/rss-vorbix-$platform")" \
        "$(median < "$work/rss-reference-$platform")" 1.05 "MiB"
done

echo "start-up to the first paint of the title window, $(date -u '+%Y-%m-%d %H:%M UTC'), $runs paired runs"
printf '%-22s %-10s %12s %12s %8s %7s  %s\n' "metric" "platform" "vorbix" "reference" "ratio" "goal" "verdict"
for metric in instructions "wall time" "max RSS"; do
    for platform in offscreen xvfb; do
        [[ -n ${result[$metric,$platform]:-} ]] && echo "${result[$metric,$platform]}"
    done
done
if (( ${#variants[@]} )); then
    echo
    echo "instructions (M Ir) of the reference with the program's window icon:"
    printf '%-34s %12s %12s\n' "program" "offscreen" "xvfb"
    for variant in reference reference_svgicon reference_pngicon reference_rawicon vorbix; do
        [[ -n ${variants[$variant,offscreen]:-} ]] || continue
        printf '%-34s %12s %12s\n' "bench_startup_$variant" "${variants[$variant,offscreen]}" "${variants[$variant,xvfb]}"
    done
fi
[[ -n ${KEEP:-} ]] && echo "files kept in $work"
if (( failed )); then
    echo "start-up: a goal is missed"
    exit 1
fi
echo "start-up: all goals met"
