#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the CI build and its tests (`cmake --workflow --preset ci`) on the
# other supported Debian release as well: in a chroot that this script makes
# with mmdebstrap (`--variant=apt`), with the repository's own
# scripts/install-deps.sh run inside it first. On Debian 12 the chroot is
# Debian 13 (trixie), on Debian 13 it is Debian 12 (bookworm); SUITE chooses
# another.
#
# The chroot is kept in build/chroot-SUITE/ (VORBIX_CHROOT to put it
# elsewhere), and so is its build folder, so a second run installs nothing
# new and rebuilds only what changed. The source is copied in, not shared,
# so the chroot's build never mixes with the host's. The host's /tmp is
# shared with the chroot: the end-to-end tests pick free X displays by the
# lock files there, and the displays' sockets are the host's in any case.
#
# Arguments are handed to ctest inside the chroot, to run some tests only:
# `bash scripts/test-chroot.sh -R '^e2e_orca'` builds everything and runs
# the screen-reader scenarios.
#
# Needs root (uses sudo when not root) and the network to make the chroot.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || {
        echo "test-chroot.sh: making and entering the chroot needs root, or sudo without a password" >&2
        exit 1
    }
    exec sudo -n -E bash "$repo/scripts/test-chroot.sh" "$@"
fi

host=$(. /etc/os-release && echo "${VERSION_ID:-}")
case ${SUITE:-} in
    "") [ "$host" = 13 ] && suite=bookworm || suite=trixie ;;
    *) suite=$SUITE ;;
esac
root=${VORBIX_CHROOT:-$repo/build/chroot-$suite}
say() { echo "chroot-$suite: $*"; }

# Every mount made below, in the order made; undone in reverse on exit,
# whatever the outcome.
mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" ||
            echo "chroot-$suite: could not unmount ${mounted[i]}" >&2
    done
    mounted=()
}
trap unmount_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Anything mounted at or under the chroot, from an earlier run that was
# killed before it could clean up.
mounts_under() {
    findmnt -rn -o TARGET | awk -v r="$1" '$0 == r || index($0, r "/") == 1'
}

# The chroot is only removed, or made again, with nothing mounted in it: a
# recursive removal would go on into the host's /tmp and /dev.
remove_root() {
    local left
    left=$(mounts_under "$root")
    if [ -n "$left" ]; then
        echo "chroot-$suite: still mounted in $root, not removing it:" >&2
        echo "$left" >&2
        exit 1
    fi
    rm -rf --one-file-system "$root"
}

stale=$(mounts_under "$root" | sort -r)
if [ -n "$stale" ]; then
    say "unmounting what an earlier run left mounted"
    while read -r m; do umount -l "$m"; done <<<"$stale"
fi

if [ ! -e "$root/.made" ]; then
    say "making a $suite chroot in $root (mmdebstrap --variant=apt)"
    remove_root
    mkdir -p "$(dirname "$root")"
    mmdebstrap --variant=apt "$suite" "$root" </dev/null
    touch "$root/.made"
fi

bind() {
    mkdir -p "$root$2"
    mount --bind "$1" "$root$2"
    mounted+=("$root$2")
}
mkdir -p "$root/proc" "$root/sys"
mount -t proc proc "$root/proc"
mounted+=("$root/proc")
bind /sys /sys
bind /dev /dev
bind /dev/pts /dev/pts
bind /dev/shm /dev/shm
bind /tmp /tmp
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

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

say "install-deps.sh and the ci preset's build and tests inside the chroot"
chroot "$root" /usr/bin/env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    bash -c 'cd /src && bash scripts/install-deps.sh && cmake --preset ci && cmake --build --preset ci &&
        ctest --preset ci "$@"' bash "$@" </dev/null
