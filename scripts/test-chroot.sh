#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the browser build and its tests (`cmake --workflow --preset web`:
# that release's Emscripten, its Chromium headless) and the CI build and its
# tests (`cmake --workflow --preset ci`) on the other supported Debian
# release as well: in a chroot that this script makes with mmdebstrap
# (`--variant=apt`), with the repository's own scripts/install-deps.sh run
# inside it first. Both builds run, and the script fails when either failed.
# On Debian 12 the chroot is Debian 13 (trixie), on Debian 13 it is Debian 12
# (bookworm); SUITE chooses another. Then the two releases' packages are checked as an upgrade from
# the older release's to the newer's (tests/install/check-upgrade.sh), with
# the host's package from build/ci (the test command builds it first).
#
# The chroot is kept in build/chroot-SUITE/ (VORBIX_CHROOT to put it
# elsewhere), and so is its build folder, so a second run installs nothing
# new and rebuilds only what changed. The source is copied in, not shared,
# so the chroot's build never mixes with the host's.
#
# Everything mounted for the chroot (/proc, /sys, /dev, /dev/pts, /dev/shm
# and the host's /tmp/.X11-unix) is mounted in a mount namespace of its own
# with private propagation, by processes in a PID namespace of their own:
# the host never sees those mounts, and they go with the namespace however
# this script ends, SIGKILL included (the namespace's first process dies
# with this script, and the kernel ends the rest with it). The chroot's /tmp
# is its own folder, emptied at each run; only the X sockets' folder is
# shared, where the end-to-end tests see which X displays the host's runs
# hold.
#
# VORBIX_CHROOT_STEP, when set, is a shell command run in the chroot in place
# of install-deps.sh, the builds, their tests and the package check (the
# test scripts_chroot_signals uses it).
#
# Arguments are handed to the ci preset's ctest inside the chroot, to run
# some of its tests only: `bash scripts/test-chroot.sh -R '^e2e_orca'` builds
# everything, runs the web workflow whole, and of the ci preset's tests the
# screen-reader scenarios.
#
# Needs root (uses sudo when not root) and the network to make the chroot.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd -P)
script=$repo/scripts/test-chroot.sh

if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || {
        echo "test-chroot.sh: making and entering the chroot needs root, or sudo without a password" >&2
        exit 1
    }
    exec sudo -n -E bash "$script" "$@"
fi

host=$(. /etc/os-release && echo "${VERSION_ID:-}")
case ${SUITE:-} in
    "") [ "$host" = 13 ] && suite=bookworm || suite=trixie ;;
    *) suite=$SUITE ;;
esac
# The one spelling of the chroot's path that the mount table uses: no
# symlink, no "..", no trailing slash.
root=$(realpath -m -- "${VORBIX_CHROOT:-$repo/build/chroot-$suite}")
case $root in
    / | "") echo "test-chroot.sh: refusing '$root' as the chroot" >&2; exit 2 ;;
esac
say() { echo "chroot-$suite: $*"; }

# --- Inside the namespaces --------------------------------------------------
# (this script again, run by unshare below: the mounts, the chroot's run and
# the package check; nothing here is seen outside)
if [ "${1:-}" = --in-namespace ]; then
    shift
    bind() {
        mkdir -p "$root$2"
        mount --bind "$1" "$root$2"
    }
    # The chroot's root a mount point of its own, as a system's root is.
    mount --bind "$root" "$root"
    mkdir -p "$root/proc"
    mount -t proc proc "$root/proc"
    bind /sys /sys
    bind /dev /dev
    bind /dev/pts /dev/pts
    bind /dev/shm /dev/shm
    mkdir -p /tmp/.X11-unix
    bind /tmp/.X11-unix /tmp/.X11-unix

    in_chroot() {
        chroot "$root" /usr/bin/env -i \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
            ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} \
            ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
            bash -c "$1" bash "${@:2}" </dev/null
    }
    if [ -n "${VORBIX_CHROOT_STEP:-}" ]; then
        in_chroot "$VORBIX_CHROOT_STEP"
        exit
    fi
    say "install-deps.sh inside the chroot"
    in_chroot 'cd /src && bash scripts/install-deps.sh'
    # The browser build first, and the ci preset's whatever the browser
    # build's result: the package check below needs only the ci build.
    # (scripts/test.sh tells the two apart in this output by these lines.)
    say "the web preset's build and tests inside the chroot"
    web=0
    in_chroot 'cd /src && cmake --workflow --preset web' || web=$?
    [ "$web" -eq 0 ] || say "the web preset's build or tests failed (status $web)" >&2
    say "the ci preset's build and tests inside the chroot"
    in_chroot 'cd /src && cmake --preset ci && cmake --build --preset ci && ctest --preset ci "$@"' "$@"

    # The upgrade from the older release's package to the newer's, checked on
    # the newer release.
    guest=$(. "$root/etc/os-release" && echo "${VERSION_ID:-}")
    if ! [[ $host =~ ^[0-9]+$ && $guest =~ ^[0-9]+$ ]] || [ "$host" = "$guest" ]; then
        say "no upgrade to check between Debian '$host' (host) and '$guest' (chroot)"
        exit "$web"
    fi
    if [ ! -f "$repo/build/ci/CPackConfig.cmake" ]; then
        say "the host's build/ci is missing: run the ci preset on the host first to check the upgrade" >&2
        exit 1
    fi
    say "the packages of Debian $host (host) and Debian $guest (chroot)"
    pkgs=$root/tmp/packages
    rm -rf "$pkgs"
    mkdir -p "$pkgs/host" "$pkgs/chroot"
    # As the owner of build/ci: CPack's install writes into the build folder.
    owner=$(stat -c %u "$repo/build/ci") group=$(stat -c %g "$repo/build/ci")
    chown "$owner:$group" "$pkgs/host"
    setpriv --reuid="$owner" --regid="$group" --clear-groups -- \
        cpack --config "$repo/build/ci/CPackConfig.cmake" -G DEB -B "$pkgs/host" >"$pkgs/host.log" 2>&1 ||
        { cat "$pkgs/host.log" >&2; exit 1; }
    in_chroot 'cpack --config /src/build/ci/CPackConfig.cmake -G DEB -B /tmp/packages/chroot' \
        >"$pkgs/chroot.log" 2>&1 || { cat "$pkgs/chroot.log" >&2; exit 1; }
    host_deb=$(cd "$pkgs/host" && echo *.deb)
    guest_deb=$(cd "$pkgs/chroot" && echo *.deb)
    if [ "$host" -lt "$guest" ]; then
        say "upgrade from $host_deb to $guest_deb, in the chroot"
        in_chroot "bash /src/tests/install/check-upgrade.sh '/tmp/packages/host/$host_deb' '/tmp/packages/chroot/$guest_deb'"
    else
        say "upgrade from $guest_deb to $host_deb, on the host"
        bash "$repo/tests/install/check-upgrade.sh" "$pkgs/chroot/$guest_deb" "$pkgs/host/$host_deb"
    fi
    exit "$web"
fi

# --- Outside ----------------------------------------------------------------
# Anything mounted at or under the chroot in this namespace: only an earlier
# version of this script, which mounted here, left such mounts.
mounts_under() {
    local r=${1// /\\x20}
    findmnt -rn -o TARGET | awk -v r="$r" '$0 == r || index($0, r "/") == 1'
}

# The chroot is only removed, or made again, with nothing mounted in it: a
# recursive removal would go on into whatever is mounted there.
remove_root() {
    local left
    left=$(mounts_under "$1")
    if [ -n "$left" ]; then
        echo "chroot-$suite: still mounted in $1, not removing it:" >&2
        echo "$left" >&2
        exit 1
    fi
    rm -rf --one-file-system "$1"
}

stale=$(mounts_under "$root" | sort -r)
if [ -n "$stale" ]; then
    say "unmounting what an earlier run left mounted"
    while read -r m; do umount -l "$m"; done <<<"$stale"
fi

if [ ! -e "$root/.made" ]; then
    say "making a $suite chroot in $root (mmdebstrap --variant=apt)"
    remove_root "$root"
    mkdir -p "$(dirname "$root")"
    mmdebstrap --variant=apt "$suite" "$root" </dev/null
    touch "$root/.made"
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# The chroot's own /tmp, empty at each run.
remove_root "$root/tmp"
mkdir -m 1777 "$root/tmp"

# The source as it is in the working tree, build folders left out; the
# chroot's own build/ is kept between runs. Only a file whose content changed
# is written, and it gets the time of the copy: its time in the working tree
# may be older than the chroot's build of the content it had before.
stage=$root/src.new
rm -rf "$stage"
mkdir -p "$stage" "$root/src"
tar -C "$repo" --exclude=./build --exclude=./.git -cf - . | tar -C "$stage" -xf -
(
    cd "$stage"
    find . \( -type f -o -type l \) -print0 | while IFS= read -r -d '' f; do
        if [ -L "$f" ] || [ -L "$root/src/$f" ] || ! cmp -s "$f" "$root/src/$f"; then
            mkdir -p "$root/src/$(dirname "$f")"
            rm -f "$root/src/$f"
            cp -P --preserve=mode "$f" "$root/src/$f"
        fi
    done
)
(
    cd "$root/src"
    find . -path ./build -prune -o \( -type f -o -type l \) -print0 | while IFS= read -r -d '' f; do
        [ -e "$stage/$f" ] || [ -L "$stage/$f" ] || rm -f "$f"
    done
)
rm -rf "$stage"

# The copy has no git history: the packages' time stamps come from the
# host's last commit, as on the host.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] &&
    epoch=$(git -c safe.directory="$repo" -C "$repo" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
    export SOURCE_DATE_EPOCH=$epoch
fi

# A private mount namespace starts from a private copy of "/", which must be
# a mount point: in a chroot whose root is only a folder, it is not.
if ! awk '$5 == "/" { found = 1 } END { exit !found }' /proc/self/mountinfo; then
    echo "test-chroot.sh: / is not a mount point here (a chroot?): cannot make the private mount namespace" >&2
    exit 1
fi

# The namespaces' first process is killed when this script ends, however it
# ends (setpriv's parent-death signal, kept across unshare's exec), and the
# rest of the namespace with it (--kill-child; the kernel ends a PID
# namespace with its first process). The script waits in the background, so
# that a signal acts at once.
export VORBIX_CHROOT=$root SUITE=$suite
setpriv --pdeathsig KILL -- \
    unshare --mount --propagation private --pid --fork --kill-child=SIGKILL -- \
    bash "$script" --in-namespace "$@" &
inside=$!
stop() {
    kill -KILL "$inside" 2>/dev/null || true
    wait "$inside" 2>/dev/null || true
    exit "$1"
}
trap 'stop 129' HUP
trap 'stop 130' INT
trap 'stop 143' TERM
status=0
wait "$inside" || status=$?
exit "$status"
