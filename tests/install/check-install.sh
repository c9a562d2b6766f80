#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch folder and checks what a user's
# system gets: the program, the rules file beside it, a valid desktop entry
# whose working directory holds the rules file, valid AppStream metainfo, the
# icons in the hicolor theme, the manual page, copyright and changelog. The
# Debian package is also checked with lintian and a dry run of apt; the e2e
# scenario "deb" installs it with dpkg, starts it from its menu entry and
# removes it.
#
#   check-install.sh tree   cmake --install into a scratch prefix
#   check-install.sh deb    the Debian package built by CPack, unpacked
#
# The environment names the build (set by tests/install/CMakeLists.txt):
# VORBIX_CMAKE, VORBIX_CPACK, VORBIX_BUILD, VORBIX_SOURCE_DATA, VORBIX_BUILD_DATADIR, VORBIX_VERSION,
# VORBIX_BINDIR, VORBIX_DATADIR, VORBIX_HARDENED (ON in a release build with
# Debian's hardening flags), VORBIX_PACKAGE_VERSION (the package's version),
# VORBIX_DEBIAN_RELEASE (the Debian release built for, empty if none).
set -euo pipefail

mode=${1:?usage: check-install.sh tree|deb}
app=org.vorbix.Vorbix
rules=Vorbix12-HLP.TXT

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
pass() { echo "ok   $*"; }
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
skip() { echo "skip $*"; }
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
    # The project's version and the release built for: 1.2.1+deb12.
    expected_version=$VORBIX_VERSION${VORBIX_DEBIAN_RELEASE:++deb$VORBIX_DEBIAN_RELEASE}
    [ "$VORBIX_PACKAGE_VERSION" = "$expected_version" ] && [ "$(field Version)" = "$expected_version" ] \
      && pass "package version $expected_version" \
      || fail "package version: $(field Version) (configured $VORBIX_PACKAGE_VERSION), not $expected_version"
    [ "$(basename "$deb")" = "vorbix_${expected_version}_$(dpkg --print-architecture).deb" ] \
      && pass "package file name" || fail "package file name: $(basename "$deb")"

    # The debug symbols: a package of their own, for exactly this package, by
    # the program's build ID, with right checksums.
    ddebs=("$work"/pkg/*.ddeb)
    if [ ${#ddebs[@]} -eq 1 ] && [ -f "${ddebs[0]}" ]; then
      ddeb=${ddebs[0]}
      dfield() { dpkg-deb -f "$ddeb" "$1"; }
      [ "$(dfield Package)" = vorbix-dbgsym ] && [ "$(dfield Version)" = "$expected_version" ] \
        && [ "$(dfield Depends)" = "vorbix (= $expected_version)" ] \
        && pass "debug-symbols package vorbix-dbgsym $expected_version, for vorbix (= $expected_version)" \
        || fail "debug-symbols package: $(dfield Package) $(dfield Version), Depends: $(dfield Depends)"
      dpkg-deb -x "$deb" "$work/main"
      dpkg-deb -R "$ddeb" "$work/dbgsym"
      id=$(LC_ALL=C readelf -n "$work/main/usr/$VORBIX_BINDIR/vorbix" | sed -n 's/.*Build ID: //p')
      debug=$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
      if [ -n "$id" ] && [ "$(dfield Build-Ids)" = "$id" ] && [ -f "$debug" ]; then
        pass "the debug symbols are found by the program's build ID $id"
      else
        fail "no debug symbols for the program's build ID '$id' (Build-Ids: $(dfield Build-Ids))"
      fi
      LC_ALL=C readelf -S "$debug" 2>/dev/null | grep -q ' \.debug_info ' && pass "they hold .debug_info" \
        || fail "$debug has no .debug_info"
      LC_ALL=C readelf -S "$work/main/usr/$VORBIX_BINDIR/vorbix" | grep -q ' \.debug_' \
        && fail "the packaged program still has debug sections" || pass "the packaged program has no debug sections"
      check "the debug-symbols package's md5sums" bash -c 'cd "$1" && md5sum --quiet -c DEBIAN/md5sums' _ "$work/dbgsym"
      [ "$(readlink "$work/dbgsym/usr/share/doc/vorbix-dbgsym")" = vorbix ] \
        && pass "its documentation is vorbix's (a symlink)" || fail "usr/share/doc/vorbix-dbgsym is no symlink to vorbix"
      # lintian, which takes it under a .deb name: nothing but the one info
      # tag that it gives any such symlink outside a source package's build.
      if command -v lintian >/dev/null 2>&1; then
        cp "$ddeb" "$work/dbgsym.deb"
        lintian -I --pedantic --tag-display-limit 0 "$work/dbgsym.deb" >"$work/lintian-dbgsym" 2>&1 || true
        sed 's/^/  lintian: /' "$work/lintian-dbgsym"
        if grep -E '^[EWIPX]: ' "$work/lintian-dbgsym" |
            grep -vqE '^I: vorbix-dbgsym: cannot-check-whether-usr-share-doc-symlink-points-to-foreign-package$'; then
          fail "lintian on the debug-symbols package"
        else
          pass "lintian on the debug-symbols package: nothing but the symlink's info tag"
        fi
      fi
    else
      fail "expected one debug-symbols package (.ddeb), got: ${ddebs[*]}"
    fi
    [ "$(field Section)" = games ] && pass "section" || fail "section: $(field Section)"
    [ "$(field Maintainer)" = "Vok <vok@vorbix.org>" ] && pass "maintainer" || fail "maintainer: $(field Maintainer)"

    # Depends: what the program loads at run time, and each library it links
    # once, with the version dpkg-shlibdeps found. Recommends: the Wayland
    # display plugin, which an X11-only system does without.
    depends=$(field Depends)
    recommends=$(field Recommends)
    # one_of LIST ITEM: ITEM is one of the comma-separated LIST.
    one_of() { case ", $1," in *", $2,"*) return 0 ;; *) return 1 ;; esac; }
    for dep in 'fonts-ipafont-gothic | fonts-noto-cjk' fonts-ipafont-mincho fonts-symbola; do
      one_of "$depends" "$dep" && pass "depends on $dep" || fail "depends on $dep: Depends is '$depends'"
    done
    # The X11 and offscreen display plugins are in libqt6gui6.
    case $depends in
      *qt6-qpa-plugins*) fail "Depends names qt6-qpa-plugins, which the program does not need: '$depends'" ;;
      *) pass "no dependency on qt6-qpa-plugins" ;;
    esac
    one_of "$recommends" qt6-wayland && pass "recommends qt6-wayland" \
      || fail "recommends qt6-wayland: Recommends is '$recommends'"
    case ", $depends," in
      *", qt6-wayland"[,\ ]*) fail "Depends names qt6-wayland, which is only recommended: '$depends'" ;;
      *) pass "does not depend on qt6-wayland" ;;
    esac
    # The library packages by the files the program links, as this system
    # names them (Debian 13 renamed the Qt core library's package to
    # libqt6core6t64).
    for lib in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6; do
      owner=$(dpkg-query -S "*/$lib" 2>/dev/null | sed -n '1s/:.*//p') || true
      if [ -z "$owner" ]; then
        fail "no installed package holds $lib"
        continue
      fi
      named=$(printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -E "^$owner( |$)") || true
      n=$(printf '%s' "$named" | grep -c .) || true
      if [ "$n" != 1 ]; then
        fail "$owner (the package of $lib) is named $n times in Depends '$depends'"
      elif [[ $named == "$owner (>= "* ]]; then
        pass "depends once on $owner, versioned"
      else
        fail "$owner is named without a version in Depends '$depends'"
      fi
    done
    case $depends in
      *libqt6svg6*) fail "Depends names libqt6svg6, which the program does not link: '$depends'" ;;
      *) pass "no dependency on libqt6svg6" ;;
    esac
    # Every dependency can be met on this system (a dry run: nothing changes).
    if out=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1) \
        && printf '%s\n' "$out" | grep -q "^Inst vorbix "; then
      pass "apt can install the package and its dependencies"
    else
      fail "apt cannot install the package:"
      printf '%s\n' "$out" >&2
    fi

    # Debian's policy checker. No error; a warning, info or pedantic tag only
    # when it is one of these, each with the reason it stays.
    # (What the package itself accepts, with its reasons, is in its lintian
    # overrides: data/debian/lintian-overrides.)
    # (Debian 13's lintian passes on AppStream 1.0's warning that the
    # metainfo names no home page: the package overrides it there, with the
    # reason, in data/debian/lintian-overrides.deb13.)
    declare -A accepted=()
    if command -v lintian >/dev/null 2>&1; then
      status=0
      lintian -I --pedantic --tag-display-limit 0 "$deb" >"$work/lintian" 2>"$work/lintian.err" || status=$?
      sed 's/^/  lintian: /' "$work/lintian"
      [ $status -le 1 ] || { fail "lintian did not run (status $status)"; cat "$work/lintian.err" >&2; }
      while read -r kind package tag rest; do
        case $kind in
          E:) fail "lintian $kind $tag $rest" ;;
          W: | I: | P: | X:)
            if [ -n "${accepted[$tag]:-}" ]; then
              pass "lintian $kind $tag (accepted, see the reason in this script)"
            elif [ "$VORBIX_HARDENED" != ON ] && [[ $tag == hardening-* ]]; then
              # A Debug or sanitizer build has no release flags: its package
              # is only checked, never shipped.
              skip "lintian $kind $tag: this build is not a hardened release build"
            else
              fail "lintian $kind $tag $rest"
            fi ;;
          N: | O: | "") ;;
          *) fail "lintian said: $kind $package $tag $rest" ;;
        esac
      done <"$work/lintian"
      grep -q . "$work/lintian" || pass "lintian reports nothing"
      # The flags that lintian cannot see from the binary alone.
      if [ "$VORBIX_HARDENED" != ON ]; then
        skip "hardening flags (not a release build)"
      elif [ -f "$VORBIX_BUILD/compile_commands.json" ]; then
        grep -q -- "-D_FORTIFY_SOURCE=2 .*-fstack-protector-strong.*main\.cpp" "$VORBIX_BUILD/compile_commands.json" \
          && pass "the program is compiled with fortification and the stack protector" \
          || fail "main.cpp is not compiled with -D_FORTIFY_SOURCE=2 -fstack-protector-strong"
      fi
    else
      fail "lintian is not installed (scripts/install-deps.sh installs it)"
    fi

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
  [ "$(key Exec)" = "$bindir/vorbix" ] && pass "Exec= is $bindir/vorbix" \
    || fail "Exec= is '$(key Exec)', not '$bindir/vorbix'"
  [ -x "$root$(key Exec)" ] && pass "Exec= names the installed program" \
    || fail "Exec= '$(key Exec)' is not installed"
  [ "$(key Icon)" = "$app" ] && pass "Icon=$app" || fail "Icon= is '$(key Icon)'"
  # Task bars group a window under the entry whose StartupWMClass is the
  # class part of the window's WM_CLASS (the application's name).
  [ "$(key StartupWMClass)" = vorbix ] && pass "StartupWMClass=vorbix" \
    || fail "StartupWMClass= is '$(key StartupWMClass)'"
else
  fail "desktop entry missing: $desktop"
fi

# --- icons -----------------------------------------------------------------
check "program icon in hicolor" cmp "$VORBIX_SOURCE_DATA/icons/vorbix.svg" "$icons/$app.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=$root$datadir/icons/hicolor/${size}x$size/apps/$app.png
  case $(file -b "$png" 2>&1) in
    "PNG image data, $size x $size, 8-bit/color RGBA"*) pass "$size px PNG icon in hicolor" ;;
    *) fail "$size px PNG icon: $png is $(file -b "$png" 2>&1)" ;;
  esac
done
# The rules window's icon is built into the program; no desktop file uses it.
[ -z "$(find "$root$datadir/icons" -name '*rules*')" ] && pass "no unused rules icon installed" \
  || fail "unused icons installed: $(find "$root$datadir/icons" -name '*rules*')"

# --- manual page, copyright, changelog --------------------------------------
man=$root$datadir/man/man6/vorbix.6.gz
if [ -f "$man" ]; then
  check "manual page vorbix(6) renders without warnings" \
    bash -c 'out=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null) && [ -z "$out" ] || { echo "$out"; exit 1; }' _ "$man"
  for word in Alt+S Alt+N Alt+A Alt+Q Vorbix12-HLP.TXT /usr/share/vorbix ../share/vorbix; do
    zgrep -qF -- "$(printf '%s' "$word" | sed 's/-/\\-/g')" "$man" && pass "manual page names $word" \
      || fail "manual page does not name $word"
  done
else
  fail "manual page missing: $man"
fi
doc=$root$datadir/doc/vorbix
zcat "$doc/changelog.gz" >"$work/changelog" 2>/dev/null || fail "cannot read $doc/changelog.gz"
check "changelog parses" dpkg-parsechangelog -l "$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>/dev/null)" = "$VORBIX_VERSION" ] \
  && pass "changelog is at $VORBIX_VERSION" || fail "changelog's version is not $VORBIX_VERSION"
license=$VORBIX_SOURCE_DATA/../LICENSE
if [ -f "$license" ]; then
  # The copyright file's licence text (after "License: Expat") is LICENSE's,
  # from its permission notice on, word for word.
  words() { sed -n '/Permission is hereby granted/,$p' | grep -v '^ \.$' | tr -s ' \n' '  ' | sed 's/^ *//; s/ *$//'; }
  expected=$(words <"$license")
  actual=$(sed -n '/^License: Expat$/,$p' "$doc/copyright" | words)
  [ -n "$expected" ] && [ "$expected" = "$actual" ] && pass "copyright file carries LICENSE's text" \
    || fail "the licence text in $doc/copyright differs from LICENSE"
  grep -q "^Copyright (c) 2026 Vok$" "$license" && grep -q "^Copyright: 2026 Vok$" "$doc/copyright" \
    && pass "copyright holder and year as in LICENSE" || fail "copyright holder or year differs from LICENSE"
else
  fail "no LICENSE in the source tree"
fi

# --- AppStream metainfo ----------------------------------------------------
if [ -f "$metainfo" ]; then
  # No error; a warning, info or pedantic hint only when it is one of these,
  # each with the reason it stays. The validators of AppStream 0.16
  # (Debian 12) and 1.0 (Debian 13) differ in what they report.
  declare -A appstream_accepted=(
    # The id has capitals, which it shares with the desktop entry, the icons
    # and the Wayland app id (reverse-DNS with the program's name last, as
    # freedesktop.org writes it).
    [cid-contains-uppercase-letter]=1
    # AppStream 0.16 predates <developer>, which 1.0 wants in place of
    # <developer_name>; 0.16 only skips it.
    [unknown-tag]=developer
    # AppStream 1.0 warns when there is no home page. Vorbix has none yet,
    # and a placeholder would be a broken link in a software centre.
    [url-homepage-missing]=1
  )
  # appstream_check DESCRIPTION COMMAND...: each hint of the validator's
  # output is accepted above, or a failure shown with what was found.
  appstream_check() {
    local what=$1 out kind tag detail bad=0
    shift
    out=$("$@" 2>&1) || true
    while read -r kind _ tag detail; do
      case $kind in
        E:) fail "$what: $kind $tag $detail"; bad=1; continue ;;
        W: | I: | P:) ;;
        *) continue ;;
      esac
      case ${appstream_accepted[$tag]:-} in
        1) ;;
        "") fail "$what: $kind $tag $detail"; bad=1 ;;
        *) [ "$detail" = "${appstream_accepted[$tag]}" ] || { fail "$what: $kind $tag $detail"; bad=1; } ;;
      esac
    done <<<"$out"
    if [ $bad -eq 0 ] && grep -q 'Validation \(was successful\|failed\)' <<<"$out"; then
      pass "$what: nothing but the accepted hints"
    elif [ $bad -eq 0 ]; then
      fail "$what did not run:"
      printf '%s\n' "$out" >&2
    else
      printf '%s\n' "$out" >&2
    fi
  }
  appstream_check "appstreamcli validate --pedantic" appstreamcli validate --pedantic --no-net "$metainfo"
  grep -q '<release version="[^"]*" date="[^"]*">' "$metainfo" && grep -q '<description>' "$metainfo" \
    && pass "the release has notes" || fail "the newest release has no notes"
  # The whole tree: the metainfo's launchable must be the installed entry.
  appstream_check "appstreamcli validate-tree" appstreamcli validate-tree --pedantic --no-net "$root$prefix"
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
