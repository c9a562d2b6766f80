#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The upgrade from the package of one Debian release to the next's, as apt
# makes it after a dist-upgrade:
#
#   check-upgrade.sh OLDER.deb NEWER.deb
#
# The newer package's version sorts above the older's (so apt takes it as
# the upgrade), both are the package vorbix, and dpkg upgrades the one to
# the other in a scratch dpkg root: the newer version is then installed with
# exactly its own files, the files of the older left out, and removing it
# leaves nothing. Run on the newer release (scripts/test-chroot.sh does),
# as root. The scratch root has no other package, so dependencies are not
# looked at; apt's dry runs of check-install.sh check them on each release.
set -euo pipefail
older=${1:?usage: check-upgrade.sh OLDER.deb NEWER.deb}
newer=${2:?usage: check-upgrade.sh OLDER.deb NEWER.deb}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "ok   $*"; }
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

old_version=$(dpkg-deb -f "$older" Version)
new_version=$(dpkg-deb -f "$newer" Version)
[ "$(dpkg-deb -f "$older" Package)" = vorbix ] && [ "$(dpkg-deb -f "$newer" Package)" = vorbix ] \
  && pass "both packages are vorbix" || fail "the packages are not both vorbix"
dpkg --compare-versions "$new_version" gt "$old_version" \
  && pass "$new_version sorts above $old_version" || fail "$new_version does not sort above $old_version"

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg=(dpkg "--root=$root" --log=/dev/null --force-depends --force-unsafe-io)
installed_version() { dpkg-query "--admindir=$root/var/lib/dpkg" -W -f '${Version} ${db:Status-Status}' vorbix; }

"${dpkg[@]}" -i "$older" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "dpkg -i $older"; }
[ "$(installed_version)" = "$old_version installed" ] && pass "$old_version installed" \
  || fail "after installing $old_version dpkg reports '$(installed_version)'"
"${dpkg[@]}" -i "$newer" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "dpkg -i $newer"; }
grep -qF "Unpacking vorbix ($new_version) over ($old_version)" "$work/log" && pass "dpkg unpacked $new_version over $old_version" \
  || { cat "$work/log" >&2; fail "dpkg did not upgrade $old_version to $new_version"; }
[ "$(installed_version)" = "$new_version installed" ] && pass "$new_version installed" \
  || fail "after the upgrade dpkg reports '$(installed_version)'"

# Exactly the newer package's files, with its contents.
mkdir "$work/new"
dpkg-deb -x "$newer" "$work/new"
(cd "$work/new" && find . ! -type d | sort) >"$work/expected"
(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*' | sort) >"$work/actual"
if diff -u "$work/expected" "$work/actual" >"$work/diff"; then
  pass "the files installed are the newer package's"
else
  fail "the files installed differ from the newer package's:"
  cat "$work/diff" >&2
fi
while read -r f; do
  cmp -s "$work/new/$f" "$root/$f" || fail "$f differs from the newer package's"
done <"$work/expected"

"${dpkg[@]}" --purge vorbix >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "dpkg --purge vorbix"; }
left=$(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*')
[ -z "$left" ] && pass "purging leaves no file" || fail "left after purging: $left"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
