#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The check that the hand-written release notes name the project's version
# (cmake/ReleaseNotes.cmake, run at configure time) passes the notes as they
# are and stops on each kind of mismatch, naming it. Each row changes the
# real changelog and metainfo in a scratch copy.
#
#   release-notes.sh SOURCE_DIR CMAKE VERSION
set -euo pipefail
source=${1:?usage: release-notes.sh SOURCE_DIR CMAKE VERSION}
cmake=${2:?}
version=${3:?}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# row DESCRIPTION CHANGELOG-SED METAINFO-SED EXPECTED: EXPECTED is "ok" or
# the start of the error, after "CMake Error at ...:".
row() {
  local what=$1 out status=0
  sed "$2" "$source/data/debian/changelog" >"$work/changelog"
  sed "$3" "$source/data/org.vorbix.Vorbix.metainfo.xml" >"$work/metainfo.xml"
  out=$("$cmake" -DVORBIX_VERSION="$version" -DVORBIX_CHANGELOG="$work/changelog" \
    -DVORBIX_METAINFO="$work/metainfo.xml" -P "$source/cmake/ReleaseNotes.cmake" 2>&1) || status=$?
  out=$(tr -s ' \n' '  ' <<<"$out")
  if [ "$4" = ok ]; then
    if [ $status -eq 0 ] && [[ $out == "release $version of "* ]]; then
      echo "ok   $what: $out"
    else
      echo "FAIL $what: status $status: $out" >&2
      failures=$((failures + 1))
    fi
  elif [ $status -ne 0 ] && [[ $out == *"$4"* ]]; then
    echo "ok   $what: refused"
  else
    echo "FAIL $what: status $status, expected '$4' in: $out" >&2
    failures=$((failures + 1))
  fi
}

v=${version//./\\.}
row "the notes as they are" '' '' ok
row "a changelog still at the release before" "1s/($v)/(1.2.0)/" '' \
  "The newest entry of $work/changelog is 1.2.0, the project is $version"
row "a metainfo still at the release before" '' "0,/<release version=\"$v\"/s//<release version=\"1.2.0\"/" \
  "The newest release in $work/metainfo.xml is 1.2.0 of"
row "a metainfo release dated otherwise than the changelog" '' \
  "0,/\\(<release version=\"$v\" date=\"\\)[^\"]*/s//\\11999-01-01/" "is $version of 1999-01-01"
row "a changelog without its entry's line" '1,/^vorbix /{/^vorbix /!d}; 1s/^.*$/garbage/' '' \
  "does not begin with an entry: 'garbage'"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
