#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package that building, testing and running Vorbix
# needs. Skips what is already present; uses sudo when not root; never asks.
#
#   install-deps.sh           everything: the build, the tests, the other builds
#   install-deps.sh --build   only what building the program and its Debian
#                             package needs (data/debian/build-depends)
set -euo pipefail
here=$(dirname "$0")

case ${1:-} in
  "") build_only=0 ;;
  --build) build_only=1 ;;
  *) echo "usage: install-deps.sh [--build]" >&2; exit 2 ;;
esac

# The build dependencies, stated on their own in data/debian/build-depends as
# a Build-Depends field: the package names, without versions (both supported
# releases have the versions named there).
build_depends() {
  sed -e '/^#/d' -e 's/^Build-Depends://' "$here/../data/debian/build-depends" |
    tr ',' '\n' | sed -e 's/[|(\[].*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' | grep .
}
mapfile -t build_packages < <(build_depends)

# Beyond the build dependencies: the tests, the benchmarks, the sanitizer,
# fuzz and Windows builds, and what the program loads at run time.
packages=(
  # the SVG icon engine and image format, with which the icon renderer
  # (vorbix_update_icons) reads the icons' SVG files; the benchmarks' pkg-config
  pkg-config libqt6svg6 qt6-svg-dev
  # the Wayland display plugin: without it a Wayland session falls back to
  # XWayland or to nothing
  qt6-wayland
  # Japanese fonts: IPA (Gothic, P Gothic, Mincho, P Mincho) and Noto CJK
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk fontconfig
  # the Control Pictures (U+2400...), as which the rules window shows control
  # characters of a rules file; no Japanese font has them
  fonts-symbola
  # tests under a real X server
  xvfb xauth xdotool x11-utils dbus dbus-x11 imagemagick
  # a small window manager for the end-to-end tests: real frames and title
  # bars, focus on activation, and a window-manager close (Alt+F4)
  openbox
  # the end-to-end test under Wayland: a headless sway (its seat takes keys
  # from wtype's virtual keyboard) and grim for its screenshots
  sway wtype grim
  # the generators of the committed rules file and code page 932 table, and
  # the test that the committed rules file is what its generator writes
  python3
  # install checks and packaging
  desktop-file-utils appstream dpkg-dev file
  # the desktop entry as GLib loads and starts it
  python3-gi gir1.2-glib-2.0
  # checks the Debian package against Debian's policy
  lintian
  # hardening: clang with its sanitizer and libFuzzer runtimes
  clang libclang-rt-dev
  # benchmarks (valgrind also gives bench_next_ir its callgrind.h)
  valgrind time
  # the key-latency benchmark: key events through XTEST, screen updates
  # through the DAMAGE extension
  libx11-dev libxtst-dev libxdamage-dev
  # end-to-end keyboard tests read focus and selection over AT-SPI
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # gdbus: the accessibility-bus test introspects the program's objects with
  # it, as a user's tool does
  libglib2.0-bin
  # the screen-reader test: Orca, and a speech-dispatcher that speaks
  # through its dummy module into Orca's debug log
  orca speech-dispatcher python3-speechd
  # a private sound server with a null sink: the dummy speech module needs
  # an audio output to start
  pulseaudio
  # a Japanese locale (ja_JP.UTF-8) to run the screen reader in
  locales
  # the Windows build: the MinGW-w64 cross compiler (posix threads, for
  # std::thread and std::mutex), Wine to run its tests, NSIS for the installer
  g++-mingw-w64-x86-64-posix wine wine64 nsis
  # the screen-reader and keyboard runs fix the clock that seeds the draw
  # (libfaketime), so that each plays the games it needs
  faketime
  # load beside a test, to show a race that a quiet machine hides
  stress-ng
  # the browser build (the web preset): Debian's Emscripten compiles the
  # program to WebAssembly; its tests play it in Debian's Chromium, headless,
  # driven through chromium-driver (WebDriver) with python3-selenium
  emscripten chromium chromium-driver python3-selenium
  # the test command's second release: a Debian 13 chroot made with
  # mmdebstrap, its keyring, and mount for the file systems it shares
  mmdebstrap debian-archive-keyring mount
)

# Packages that only some releases carry separately: installed where the
# archive offers them. Debian 13 moved Qt's SVG plug-ins (the icon engine and
# the image format) out of libqt6svg6 into qt6-svg-plugins.
where_offered=(
  qt6-svg-plugins
)

# (Both read the whole answer first: under pipefail, a grep -q that stops
# reading early would fail the pipe with its writer's SIGPIPE.)
installed() {
  [[ $(dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null) == *"install ok installed"* ]]
}

# True when the package lists name a version of the package to install.
offered() {
  local policy
  policy=$(apt-cache policy "$1" 2>/dev/null)
  grep -q '^ *Candidate: [^(]' <<<"$policy"
}

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo -n)
fi

if [ "$build_only" -eq 1 ]; then
  packages=("${build_packages[@]}")
  where_offered=()
else
  packages=("${build_packages[@]}" "${packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# A fresh machine may have no package lists yet: without them nothing looks
# offered, so fetch them before deciding.
updated=0
update_lists() {
  if [ "$updated" -eq 0 ]; then
    "${SUDO[@]}" apt-get update -qq </dev/null
    updated=1
  fi
}
if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  update_lists
fi
for p in "${where_offered[@]}"; do
  if ! installed "$p" && offered "$p"; then
    missing+=("$p")
  fi
done

# ja_JP.UTF-8 for the screen-reader test (C.UTF-8 is built in).
ensure_japanese_locale() {
  if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    return 0
  fi
  echo "install-deps: generating the ja_JP.UTF-8 locale" >&2
  if ! grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${SUDO[@]}" locale-gen </dev/null >/dev/null
}

if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  update_lists
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
# The build needs no locale.
[ "$build_only" -eq 1 ] || ensure_japanese_locale
