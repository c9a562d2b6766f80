#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end run of the real Vorbix program on a private X server.
#
#   run-e2e.sh PROGRAM RULES_DIR ARTIFACTS_DIR SCENARIO
#
# PROGRAM is the built vorbix, RULES_DIR the folder that holds the shipped
# rules file (the program is started there), ARTIFACTS_DIR the folder that gets
# the screenshots, SCENARIO the name of a file in scenarios/ (without .sh):
# game, tour, close, titles, installed, ...
#
# A scenario is one file, scenarios/NAME.sh, that defines scenario_NAME with
# the helpers of lib.sh; add it with one line in CMakeLists.txt.
#
# The scenario "installed" (SCENARIO_INSTALLS=1) installs the build tree into a scratch prefix first
# and then starts the installed program as a desktop menu does, from its
# desktop entry (Exec= in the working directory Path=). It needs, in the
# environment: VORBIX_CMAKE (cmake), VORBIX_BUILD (the build tree),
# VORBIX_BINDIR and VORBIX_DATADIR (the install folders, relative to the
# prefix). RULES_DIR is then the build tree's data folder, whose copy of
# the rules file is the reference.
#
# The scenario "deb" (SCENARIO_INSTALLS=deb) builds the Debian package and
# installs it with dpkg into a scratch root (VORBIX_CPACK, VORBIX_BUILD). The
# scenario "wayland" (SCENARIO_DISPLAY=wayland) runs under a headless sway
# instead of Xvfb and openbox (lib-wayland.sh).
#
# Starts Xvfb on a free display, then, inside dbus-run-session, the openbox
# window manager and the program; drives the program with real key events
# (XTEST through xdotool), checks windows, captions and pixels, and saves
# screenshots. Everything it starts is killed on any exit. Exit status: 0 pass,
# 1 fail, 77 skip (no Xvfb).

set -uo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 PROGRAM RULES_DIR ARTIFACTS_DIR SCENARIO" >&2
    exit 2
fi
PROGRAM=$1
RULES_DIR=$2
ARTIFACTS=$3/$4
SCENARIO=$4

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -f "$HERE/scenarios/$SCENARIO.sh" ] || die "unknown scenario $SCENARIO (no scenarios/$SCENARIO.sh)"
source "$HERE/scenarios/$SCENARIO.sh"

if [ -z "${VORBIX_E2E_INNER:-}" ]; then
    outer "$@"
else
    inner
fi
