#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs every benchmark against one build: start-up, key latency, the work of
# one Next, memory after idle, one game, the 10,000-game soak and, when it is
# built, the rules-file reader.
# Usage: bench/run-all.sh <build-dir>   (RUNS=n is passed to the start-up runs)
# Exit status: 1 when a benchmark misses a goal, 2 when one cannot run.
set -uo pipefail

build=${1:?usage: run-all.sh <build-dir>}
build=$(cd "$build" && pwd) || exit 2
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bin

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime

status=0
declare -a summary
bench() {  # bench <name> <command...>
    local name=$1
    shift
    echo "=== $name"
    "$@"
    local rc=$?
    case $rc in
        0) summary+=("$name: met") ;;
        1) summary+=("$name: MISSED"); (( status == 0 )) && status=1 ;;
        *) summary+=("$name: could not run (status $rc)"); status=2 ;;
    esac
    echo
}

bench startup "$here/startup/run.sh" "$build"
if [[ -x $bin/bench_latency ]]; then
    bench latency "$here/latency/run.sh" "$build"
else
    summary+=("latency: not built"); status=2
fi
if [[ -x $bin/bench_next_ir ]]; then
    bench next_ir "$here/latency/next_ir.sh" "$build"
else
    summary+=("next_ir: not built"); status=2
fi
bench memory "$here/memory/run.sh" "$build"
if [[ -x $bin/bench_game ]]; then
    bench game "$bin/bench_game"
else
    summary+=("game: not built"); status=2
fi
if [[ -x $bin/bench_soak ]]; then
    bench soak "$bin/bench_soak"
else
    summary+=("soak: not built"); status=2
fi
if [[ -x $bin/bench_rules_reader ]]; then
    bench rules_reader "$bin/bench_rules_reader"
else
    summary+=("rules_reader: not built, skipped")
fi
if [[ -x $bin/bench_rules_window ]]; then
    bench rules_window "$bin/bench_rules_window"
else
    summary+=("rules_window: not built"); status=2
fi

echo "=== summary ($(date -u '+%Y-%m-%d %H:%M UTC'))"
printf '  %s\n' "${summary[@]}"
exit "$status"
