#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (preset "fuzz", clang) and fuzzes, one after
# the other, the rules reader (fuzz_rules_reader) and what the rules window
# shows of a section (fuzz_rules_window), each for half the time, starting
# from the seeds in fuzz/corpus.
# Exits non-zero on any crash, leak, hang (timeout) or memory blow-up; the
# input that did it is left in <build>/fuzz-artifacts/.
#
#   FUZZ_SECONDS=60         how long to fuzz, both targets together
#   FUZZ_BUILD_DIR=build/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build/fuzz}
targets=(fuzz_rules_reader fuzz_rules_window)
each=$(( seconds / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}

# New inputs go to a scratch corpus of each target; fuzz/corpus is only read.
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  status=0
  "$build/bin/$target" \
    -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$work/$target" fuzz/corpus || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$target failed (exit $status); see $artifacts/" >&2
    exit "$status"
  fi
  echo "$target: no crash, leak or hang in ${each} s"
done
