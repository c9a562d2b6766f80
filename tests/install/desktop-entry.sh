#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree under prefixes whose names the desktop entry must
# quote or escape (a space; a %; ", $ and `), and checks each entry as a
# menu uses it: desktop-file-validate accepts it, GLib loads it, and GLib's
# launch starts the installed program, with no argument, in the installed
# data folder. The installed program is replaced by a script that writes
# down how it was started. A prefix that is no UTF-8 is warned of.
#
# The environment names the build (tests/install/CMakeLists.txt):
# VORBIX_CMAKE, VORBIX_BUILD, VORBIX_BINDIR, VORBIX_DATADIR.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

export VORBIX_STARTED=$work/started
for name in 'my games' '100% sure' 'odd "$` name'; do
  prefix=$work/$name
  if ! "$VORBIX_CMAKE" --install "$VORBIX_BUILD" --prefix "$prefix" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    fail "installing under '$prefix'"
    continue
  fi
  entry=$prefix/$VORBIX_DATADIR/applications/org.vorbix.Vorbix.desktop
  program=$prefix/$VORBIX_BINDIR/vorbix
  echo "--- $prefix: $(grep '^Exec=' "$entry")"
  desktop-file-validate "$entry" || fail "desktop-file-validate: $entry"

  printf '#!/bin/sh\nprintf "%%s\\n" "$0" "$#" "$(pwd -P)" >"$VORBIX_STARTED"\n' >"$program"
  rm -f "$VORBIX_STARTED"
  /usr/bin/python3 - "$entry" <<'PY' || fail "GLib cannot start $entry"
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
try:
    info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
except TypeError:
    info = None
if info is None:
    sys.exit("GLib does not load the desktop entry")
if not info.launch([], None):
    sys.exit("GLib does not launch the desktop entry")
PY
  # The launch does not wait for the program; a hang ends at ctest's timeout.
  while [ ! -s "$VORBIX_STARTED" ]; do sleep 0.1; done
  sleep 0.1
  expected=$(printf '%s\n' "$program" 0 "$(cd "$prefix/$VORBIX_DATADIR/vorbix" && pwd -P)")
  if [ "$(cat "$VORBIX_STARTED")" = "$expected" ]; then
    echo "ok   started as '$program' with no argument in its data folder"
  else
    fail "started as (program, arguments, folder):"
    cat "$VORBIX_STARTED" >&2
    echo "expected:" >&2
    printf '%s\n' "$expected" >&2
  fi
done

# A prefix that is no UTF-8 gives an entry that GLib rejects: installing
# says so.
prefix=$work/caf$(printf '\xe9')  # café in Latin-1
if ! "$VORBIX_CMAKE" --install "$VORBIX_BUILD" --prefix "$prefix" >"$work/log" 2>&1; then
  cat "$work/log" >&2
  fail "installing under a prefix that is no UTF-8"
elif grep -aq 'is not UTF-8' "$work/log"; then
  echo "ok   a prefix that is no UTF-8 is warned of"
else
  cat "$work/log" >&2
  fail "no warning for a prefix that is no UTF-8"
fi
"$VORBIX_CMAKE" --install "$VORBIX_BUILD" --prefix "$work/plain" >"$work/log" 2>&1
if grep -aq 'is not UTF-8' "$work/log"; then
  fail "a warning for a UTF-8 prefix"
fi

[ "$failures" -eq 0 ]
