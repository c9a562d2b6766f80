#!/bin/bash
# SPDX-License-Identifier: MIT
# Memory of the program after 10 s idle on its title window, against the
# plain-Qt reference (bench_latency_reference) idle on the same window, under
# one bare Xvfb: resident set, proportional set and private memory from
# /proc/PID/smaps_rollup, and from /proc/PID/smaps the part of each that is
# pages of font files. Both programs run at once, RUNS rounds (default 5),
# medians in MiB.
#   goal: private dirty memory (the heap, the stacks, every page the process
#   has written) <= 1.10 x reference. Private clean pages are pages of files
#   (the program's code, the libraries' code that only this process has
#   touched, the font files) that no other process maps at the moment: the
#   kernel drops them and reads them again as it needs, and they count as
#   private only while nothing else runs that maps them, so they are shown
#   apart, with the font files' share.
#
# Usage: bench/memory/run.sh <build-dir>     RUNS=n  IDLE=seconds (default 10)
# Exit status 0 goal met, 1 missed, 2 the benchmark could not run.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

build=${1:?usage: run.sh <build-dir>}
build=$(cd "$build" && pwd)
bin=$build/bin
runs=${RUNS:-5}
idle=${IDLE:-10}
require_programs "$bin/vorbix" "$bin/bench_latency_reference"
require_tools Xvfb dbus-run-session

in_one_session "$0" "$@"

work=$(mktemp -d)
runtime_folder "$work"
plain_qt_environment
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work/xvfb.log"
cd "$build/share/vorbix"
# Pages of a file written and not yet written back count as dirty: the
# freshly built programs first.
sync

# measure PID: rss pss private private_dirty rss_fonts pss_fonts private_fonts (KiB)
measure() {
    local rollup
    rollup=$(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { v += $2 }
                  /^Private_Dirty:/ { d += $2 }
                  END { printf "%d %d %d %d", r, p, v, d }' "/proc/$1/smaps_rollup")
    local fonts
    fonts=$(awk '/^[0-9a-f]+-[0-9a-f]+ / { font = ($6 ~ /\.(ttf|otf|ttc|pfb|pcf)(\.gz)?$/) }
                 font && /^Rss:/ { r += $2 } font && /^Pss:/ { p += $2 }
                 font && /^Private_(Clean|Dirty):/ { v += $2 }
                 END { printf "%d %d %d", r, p, v }' "/proc/$1/smaps")
    echo "$rollup $fonts"
}

for i in $(seq "$runs"); do
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bin/vorbix" 2>>"$work/stderr.log" &
    v=$!
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bin/bench_latency_reference" 2>>"$work/stderr.log" &
    r=$!
    pids=("$v" "$r")
    sleep "$idle"
    for p in "$v" "$r"; do
        kill -0 "$p" 2>/dev/null || { echo "a program ended by itself" >&2; exit 2; }
    done
    echo "$(measure "$v")" >> "$work/vorbix"
    echo "$(measure "$r")" >> "$work/reference"
    kill "$v" "$r"
    wait "$v" "$r" 2>/dev/null || true
    pids=()
done

median_col() {  # median_col FILE COLUMN, in MiB
    awk -v c="$2" '{ print $c }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m / 1024 }'
}
echo "memory after ${idle} s idle on the title window, $(date -u '+%Y-%m-%d %H:%M UTC'), median of $runs rounds (MiB)"
printf '%-34s %10s %10s %8s\n' "" "vorbix" "reference" "ratio"
names=("RSS" "PSS" "private (clean + dirty)" "private dirty" "RSS of font files" "PSS of font files" "private of font files")
cols=(1 2 3 4 5 6 7)
failed=0
for k in "${!names[@]}"; do
    a=$(median_col "$work/vorbix" "${cols[$k]}")
    b=$(median_col "$work/reference" "${cols[$k]}")
    r=$(awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }')
    printf '%-34s %10s %10s %8s\n' "${names[$k]}" "$a" "$b" "$r"
done
# Clean private pages: pages of files, none written.
a=$(awk '{ print $3 - $4 }' "$work/vorbix" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] / 1024 }')
b=$(awk '{ print $3 - $4 }' "$work/reference" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] / 1024 }')
printf '%-34s %10s %10s %8s\n' "private clean (pages of files)" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')"
a=$(median_col "$work/vorbix" 4)
b=$(median_col "$work/reference" 4)
if awk -v a="$a" -v b="$b" 'BEGIN { exit !(a / b <= 1.10) }'; then
    echo "memory: private dirty memory within 1.10 x the reference: met"
else
    echo "memory: private dirty memory within 1.10 x the reference: MISSED"
    failed=1
fi
exit "$failed"
