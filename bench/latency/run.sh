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

in_one_session "$0" "$@"

work=$(mktemp -d)
runtime_folder "$work"
plain_qt_environment

cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work/xvfb.log"

cd "$build/share/vorbix"
DISPLAY=":$display" "$bin/bench_latency" --games "$games" \
    vorbix="$bin/vorbix" reference="$bin/bench_latency_reference" fair="$bin/bench_latency_reference --fair"
