#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine 8
# in the Wine prefix PREFIX, which is made on first use. Tests that run side
# by side share the prefix: a lock lets only the first one make it, the
# others wait for it. No display is needed for console programs.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts, no crash dialog.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)

if [ ! -e "$prefix/.made" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$prefix/.made" ]; then
        rm -rf "$prefix"
        "$wine" wineboot --init </dev/null >/dev/null 2>&1
        # The registry is written out when the server ends.
        "$(dirname "$wine")/wineserver" -w
        # A crashing program ends with its status instead of a debugger.
        "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
        "$(dirname "$wine")/wineserver" -w
        touch "$prefix/.made"
    fi
    exec 9>&-
fi
exec "$wine" "$@"
