#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Vorbix and runs the whole test suite (installs what is missing):
#   1. the quiz core alone, without Qt;
#   2. every test under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the rules reader under libFuzzer for about a minute;
#   4. every test in the CI build (warnings are errors);
#   5. the Windows build, cross-built with MinGW-w64, its tests under Wine;
#   6. the browser build, compiled with Emscripten, played in headless
#      Chromium;
#   7. the same browser build and CI build, and their tests, on the other
#      Debian release, in a chroot that scripts/test-chroot.sh makes
#      (Debian 13 on Debian 12, and the other way round).
# Every step runs, even when an earlier one failed. At the end the script
# names the steps that failed, says why the tests of the Windows build
# failed where any did, and repeats ctest's summaries of the browser builds
# and of the two CI builds, this system's last, which closes the output; it
# exits non-zero when any step failed.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || { echo "test.sh: installing the dependencies failed" >&2; exit 1; }

failed=()
step() {
    local name=$1
    shift
    echo "=== test.sh: $name"
    if ! "$@"; then
        echo "=== test.sh: $name FAILED"
        failed+=("$name")
    fi
}

ci_log=$(mktemp)
windows_log=$(mktemp)
web_log=$(mktemp)
chroot_log=$(mktemp)
chroot_web_log=$(mktemp)
chroot_ci_log=$(mktemp)
trap 'rm -f "$ci_log" "$windows_log" "$web_log" "$chroot_log" "$chroot_web_log" "$chroot_ci_log"' EXIT

step "quiz core without Qt" cmake --workflow --preset quiz-only
step "sanitizers (asan)" cmake --workflow --preset asan
step "fuzzing the rules reader and the rules window's text" env FUZZ_SECONDS="${FUZZ_SECONDS:-60}" bash scripts/fuzz.sh
step "CI build" bash -o pipefail -c 'cmake --workflow --preset ci 2>&1 | tee "$1"' _ "$ci_log"
step "Windows build under Wine" \
    bash -o pipefail -c 'cmake --workflow --preset windows 2>&1 | tee "$1"' _ "$windows_log"
step "browser build in Chromium" bash -o pipefail -c 'cmake --workflow --preset web 2>&1 | tee "$1"' _ "$web_log"
step "browser and CI builds on the other Debian release (chroot)" \
    bash -o pipefail -c 'bash scripts/test-chroot.sh 2>&1 | tee "$1"' _ "$chroot_log"

echo
if [ ${#failed[@]} -eq 0 ]; then
    echo "test.sh: every step passed"
else
    echo "test.sh: failed steps:"
    printf '  - %s\n' "${failed[@]}"
fi
# reasons TITLE LOG: why each failed test of a build failed, as its own
# output says (the e2e and Wine runs' "FAIL" lines, Qt Test's "FAIL!" lines
# and the line after each); nothing where none failed.
reasons() {
    local found
    found=$(grep -E -A1 '^(FAIL[: []|FAIL!)' "$2" | head -n 20)
    [ -n "$found" ] || return 0
    echo
    echo "why tests of $1 failed:"
    sed 's/^/  /' <<<"$found"
}
# summary TITLE LOG: the reasons, then ctest's summary at the end of a
# build's output.
summary() {
    reasons "$1" "$2"
    echo
    echo "ctest summary of $1:"
    if grep -q 'tests passed' "$2"; then
        sed -n '/tests passed/,$p' "$2"
    else
        echo "  (the build did not get as far as running its tests)"
    fi
}
# The chroot's output in two: the web preset's run, then the ci preset's
# from the line with which test-chroot.sh starts it (and the package check).
ci_start="^chroot-[^:]*: the ci preset's build and tests inside the chroot\$"
sed "/$ci_start/,\$d" "$chroot_log" >"$chroot_web_log"
sed -n "/$ci_start/,\$p" "$chroot_log" >"$chroot_ci_log"
reasons "the Windows build" "$windows_log"
summary "the browser build on the other Debian release (chroot)" "$chroot_web_log"
summary "the browser build" "$web_log"
summary "the CI build on the other Debian release (chroot)" "$chroot_ci_log"
summary "the CI build" "$ci_log"

[ ${#failed[@]} -eq 0 ]
