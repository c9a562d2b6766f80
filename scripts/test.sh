#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Vorbix and runs the whole test suite (installs what is missing):
#   1. the quiz core alone, without Qt;
#   2. every test under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the rules reader under libFuzzer for about a minute;
#   4. every test in the CI build (warnings are errors), whose summary closes
#      the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset quiz-only
cmake --workflow --preset asan
FUZZ_SECONDS=${FUZZ_SECONDS:-60} bash scripts/fuzz.sh
cmake --workflow --preset ci
