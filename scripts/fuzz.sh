#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (preset "fuzz", clang) and fuzzes the rules
# reader for a bounded time, starting from the seeds in fuzz/corpus.
# Exits non-zero on any crash, leak, hang (timeout) or memory blow-up; the
# input that did it is left in <build>/fuzz-artifacts/.
#
#   FUZZ_SECONDS=60         how long to fuzz
#   FUZZ_BUILD_DIR=build/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzz_rules_reader

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}

# New inputs go to the scratch corpus; fuzz/corpus is only read.
status=0
"$build/bin/fuzz_rules_reader" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
  -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$work" fuzz/corpus || status=$?

if [ "$status" -ne 0 ]; then
  echo "fuzz_rules_reader failed (exit $status); see $artifacts/" >&2
  exit "$status"
fi
echo "fuzz_rules_reader: no crash, leak or hang in ${seconds} s"
