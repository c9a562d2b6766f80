#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# in-wine.sh PROGRAM.exe [ARG...]: runs a Windows test program under Wine on
# a private X server, in a Wine prefix of its own; its status is the test's.
set -uo pipefail
BIN=$(dirname "$1") ARTIFACTS=${TMPDIR:-/tmp} DPI=96 SCENARIO=$(basename "$1" .exe)
source "$(dirname "$0")/lib-wine.sh"
wine_setup >&2
"$WINE" "$@"
