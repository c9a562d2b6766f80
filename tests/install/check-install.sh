#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch folder and checks what a user's
# system gets: the program, the rules file beside it, a valid desktop entry
# whose working directory holds the rules file, valid AppStream metainfo and
# the icons in the hicolor theme.
#
#   check-install.sh tree   cmake --install into a scratch prefix
#   check-install.sh deb    the Debian package built by CPack, unpacked
#
# The environment names the build (set by tests/install/CMakeLists.txt):
# VORBIX_CMAKE, VORBIX_CPACK, VORBIX_BUILD, VORBIX_SOURCE_DATA, VORBIX_BUILD_DATADIR, VORBIX_VERSION,
# VORBIX_BINDIR, VORBIX_DATADIR.
set -euo pipefail

mode=${1:?usage: check-install.sh tree|deb}
app=org.vorbix.Vorbix
rules=Vorbix12-HLP.TXT

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
pass() { echo "ok   $*"; }
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
# check DESCRIPTION COMMAND...: runs the command, its output shown on failure.
check() {
  local what=$1 out
  shift
  if out=$("$@" 2>&1); then pass "$what"; else fail "$what"; printf '%s\n' "$out" >&2; fi
}

# root: where the files land; prefix: where they are as the installed system
# sees them (what Path= and the like must name).
case $mode in
  tree)
    root=
    prefix=$work/usr
    if ! "$VORBIX_CMAKE" --install "$VORBIX_BUILD" --prefix "$prefix" >"$work/log" 2>&1; then
      cat "$work/log" >&2
      exit 1
    fi
    ;;
  deb)
    if ! "$VORBIX_CPACK" --config "$VORBIX_BUILD/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/log" 2>&1; then
      cat "$work/log" >&2
      exit 1
    fi
    debs=("$work"/pkg/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb, got: ${debs[*]}" >&2; exit 1; }
    deb=${debs[0]}
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = vorbix ] && pass "package name" || fail "package name: $(field Package)"
    [ "$(field Version)" = "$VORBIX_VERSION" ] && pass "package version" || fail "package version: $(field Version)"
    [ "$(field Section)" = games ] && pass "section" || fail "section: $(field Section)"
    [ "$(field Maintainer)" = Vok ] && pass "maintainer" || fail "maintainer: $(field Maintainer)"
    depends=$(field Depends)
    for dep in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libqt6svg6 \
               'fonts-ipafont-gothic | fonts-noto-cjk' fonts-ipafont-mincho; do
      case ", $depends," in
        *", $dep,"* | *", $dep ("*) pass "depends on $dep" ;;
        *) fail "depends on $dep: Depends is '$depends'" ;;
      esac
    done
    root=$work/root
    prefix=/usr
    dpkg-deb -x "$deb" "$root"
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

absolute() { case $1 in /*) echo "$1" ;; *) echo "$prefix/$1" ;; esac; }
bindir=$(absolute "$VORBIX_BINDIR")
datadir=$(absolute "$VORBIX_DATADIR")
desktop=$root$datadir/applications/$app.desktop
metainfo=$root$datadir/metainfo/$app.metainfo.xml
icons=$root$datadir/icons/hicolor/scalable/apps

# --- program ---------------------------------------------------------------
[ -f "$root$bindir/vorbix" ] && [ -x "$root$bindir/vorbix" ] \
  && pass "program in $bindir" || fail "program missing: $root$bindir/vorbix"

# --- rules file ------------------------------------------------------------
check "rules file installed in $datadir/vorbix" cmp "$VORBIX_SOURCE_DATA/$rules" "$root$datadir/vorbix/$rules"
if [ "$mode" = tree ]; then
  check "rules file up to date in the build tree" cmp "$VORBIX_SOURCE_DATA/$rules" "$VORBIX_BUILD_DATADIR/$rules"
fi

# --- desktop entry ---------------------------------------------------------
if [ -f "$desktop" ]; then
  pass "desktop entry installed"
  check "desktop-file-validate" desktop-file-validate "$desktop"
  key() { sed -n "s/^$1=//p" "$desktop"; }
  [ "$(key Path)" = "$datadir/vorbix" ] \
    && pass "Path= is the installed data folder" || fail "Path= is '$(key Path)', not '$datadir/vorbix'"
  [ -f "$root$(key Path)/$rules" ] && pass "Path= holds $rules" || fail "no $rules in Path= '$(key Path)'"
  [ "$(key Exec)" = vorbix ] && pass "Exec=vorbix" || fail "Exec= is '$(key Exec)'"
  [ -x "$root$bindir/$(key Exec)" ] && pass "Exec= names the installed program" \
    || fail "Exec= '$(key Exec)' is not in $bindir"
  [ "$(key Icon)" = "$app" ] && pass "Icon=$app" || fail "Icon= is '$(key Icon)'"
else
  fail "desktop entry missing: $desktop"
fi

# --- icons -----------------------------------------------------------------
check "program icon in hicolor" cmp "$VORBIX_SOURCE_DATA/icons/vorbix.svg" "$icons/$app.svg"
check "rules icon in hicolor" cmp "$VORBIX_SOURCE_DATA/icons/vorbix-rules.svg" "$icons/$app-rules.svg"

# --- AppStream metainfo ----------------------------------------------------
if [ -f "$metainfo" ]; then
  check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
  # The whole tree: the metainfo's launchable must be the installed entry.
  check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root$prefix"
  release=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
  [ "$release" = "$VORBIX_VERSION" ] && pass "newest release is $VORBIX_VERSION" \
    || fail "newest release in the metainfo is '$release', the project is $VORBIX_VERSION"
else
  fail "metainfo missing: $metainfo"
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
