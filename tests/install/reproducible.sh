#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reproducible packages: the source is cloned twice, into folders of
# different names and depths, and each clone builds the Debian package and
# its debug symbols (the default preset and CPack), and, where the Windows
# toolchain is installed, vorbix.exe, the zip and the installer (the windows
# preset without its tests, and CPack); every artefact must be the same,
# byte for byte, in both. SOURCE_DATE_EPOCH is left unset, so each build
# takes it from the last commit as a packager's would.
#
#   reproducible.sh SOURCE_DIR
#
# A tree without git history (the chroot's copy of the source) is copied
# instead of cloned, and the time comes from the changelog.
set -euo pipefail
source=$(realpath "${1:?usage: reproducible.sh SOURCE_DIR}")
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
unset SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "ok   $*"; }
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

trees=("$work/one/vorbix" "$work/two/deeper/elsewhere")
git_tree=0
git -c safe.directory="$source" -C "$source" rev-parse --git-dir >/dev/null 2>&1 && git_tree=1
for tree in "${trees[@]}"; do
  mkdir -p "$(dirname "$tree")"
  if [ $git_tree = 1 ]; then
    git -c safe.directory="$source" clone --quiet --no-local "$source" "$tree"
  else
    mkdir "$tree"
    tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
  fi
done

windows=0
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v makensis >/dev/null; then
  windows=1
fi

# build TREE: the artefacts into TREE/artefacts, named as CPack names them.
build() {
  local tree=$1 log=$1.log
  mkdir -p "$tree/artefacts"
  {
    cmake -S "$tree" --preset default &&
      cmake --build "$tree/build/default" -j "$jobs" &&
      cpack --config "$tree/build/default/CPackConfig.cmake" -G DEB -B "$tree/build/default/packages"
  } >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  cp "$tree"/build/default/packages/*.deb "$tree"/build/default/packages/*.ddeb "$tree/artefacts/"
  if [ $windows = 1 ]; then
    {
      cmake -S "$tree" --preset windows -DBUILD_TESTING=OFF &&
        cmake --build "$tree/build/windows" -j "$jobs" --target vorbix &&
        cpack --config "$tree/build/windows/CPackConfig.cmake" -B "$tree/build/windows/packages"
    } >>"$log" 2>&1 || { cat "$log" >&2; return 1; }
    cp "$tree/build/windows/bin/vorbix.exe" "$tree"/build/windows/packages/*.zip \
      "$tree"/build/windows/packages/*.exe "$tree/artefacts/"
  fi
}
for tree in "${trees[@]}"; do
  build "$tree" || { echo "the build in $tree failed" >&2; exit 1; }
done

a=${trees[0]}/artefacts
b=${trees[1]}/artefacts
names=$(cd "$a" && ls)
[ "$names" = "$(cd "$b" && ls)" ] && pass "both clones made: $(echo $names)" \
  || fail "the clones made different files: $(echo $names) and $(cd "$b" && echo *)"
for name in $names; do
  if cmp -s "$a/$name" "$b/$name"; then
    pass "$name is the same in both"
  else
    fail "$name differs between the clones"
    case $name in
      *.deb | *.ddeb)
        for t in "${trees[@]}"; do
          mkdir -p "$t/x" && dpkg-deb -R "$t/artefacts/$name" "$t/x/$name"
        done
        diff -r "${trees[0]}/x/$name" "${trees[1]}/x/$name" >&2 || true
        diff <(dpkg-deb -c "$a/$name") <(dpkg-deb -c "$b/$name") >&2 || true ;;
      *) cmp -l "$a/$name" "$b/$name" | head -n 5 >&2 || true ;;
    esac
  fi
done

# The time stamps are the last commit's (or the changelog's), not the time
# of the build.
deb=$(cd "$a" && echo *.deb)
if [ $git_tree = 1 ]; then
  expected=$(git -C "${trees[0]}" log -1 --format=%ct)
else
  expected=$(dpkg-parsechangelog -l "${trees[0]}/data/debian/changelog" -S Timestamp)
fi
times=$(dpkg-deb --fsys-tarfile "$a/$deb" | tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u)
want=$(TZ=UTC date -d "@$expected" '+%Y-%m-%d %H:%M:%S')
[ "$(TZ=UTC dpkg-deb --fsys-tarfile "$a/$deb" | TZ=UTC tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u)" = "$want" ] \
  && pass "every file in $deb is dated $want" || fail "the files in $deb are dated $times, not $want"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
