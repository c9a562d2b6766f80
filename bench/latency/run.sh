#!/bin/bash
# SPDX-License-Identifier: MIT
# Key latency of the program against its plain-Qt reference (the plain and
# the fair floor), under one bare
# Xvfb (no window manager): bench_latency plays GAMES games of each, the
# programs taking turns, in the build tree's data folder (the rules file).
#
# Usage: bench/latency/run.sh <build-dir>     GAMES=n (default 20, at least 10)
# Exit status 0 goals met, 1 a goal missed, 2 the benchmark could not run.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"

build=${1:?usage: run.sh <build-dir>}
build=$(cd "$build" && pwd)
bin=$build/bin
games=${GAMES:-20}
require_programs "$bin/bench_latency" "$bin/bench_latency_reference" "$bin/vorbix"
require_tools Xvfb dbus-run-session

# One session bus for every run: without one, Qt on X starts a bus daemon per
# run, which outlives it.
if [[ -z ${VORBIX_BENCH_SESSION:-} ]]; then
    VORBIX_BENCH_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE

cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work/xvfb.log"

cd "$build/share/vorbix"
DISPLAY=":$display" "$bin/bench_latency" --games "$games" \
    vorbix="$bin/vorbix" reference="$bin/bench_latency_reference" fair="$bin/bench_latency_reference --fair"
