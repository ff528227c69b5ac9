#!/usr/bin/env bash
# Runs ./dev test in a fresh minimal root of a Debian release, as on a new user's machine, then
# installs the Debian package it built there and runs it. The root is entered through a private
# mount namespace, so nothing stays mounted on the host, and it is removed afterwards. Packages
# are installed with the network; the tests run in a network namespace of their own, where X's
# abstract sockets cannot meet the host's displays, with its loopback (for the WebDriver) and a
# pair of links that lead nowhere, whose private address is what a machine on a network has and
# what Slurm's address lookups (AI_ADDRCONFIG) ask for.
# usage: scripts/test-in-fresh-root.sh RELEASE
set -euo pipefail
release=$1
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
root=$work/root

timed() {
    local started=$SECONDS
    "$@"
    echo "($release: $((SECONDS - started)) s)"
}

# The working tree as it stands, so uncommitted changes are tested too.
copy_sources() {
    mkdir "$root/koravel"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null --files-from=- --create | tar --extract --directory="$root/koravel"
}

# usage: in_root [--isolated] COMMAND: runs COMMAND with bash in /koravel inside the root.
in_root() {
    local network=() loopback=""
    if [ "$1" = --isolated ]; then
        network=(--net)
        loopback="ip link set lo up && ip link add koravel0 type veth peer name koravel1 &&
            ip addr add 10.252.0.1/24 dev koravel0 && ip link set koravel0 up && ip link set koravel1 up"
        shift
    fi
    unshare --mount --propagation private "${network[@]}" bash -euc '
        root=$1
        eval "$3"
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount --bind /sys "$root/sys"
        mount -o remount,bind,ro "$root/sys"
        mount -t tmpfs tmpfs "$root/run"
        exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            CI="${CI:-}" TERM="${TERM:-dumb}" bash -euc "cd /koravel && $2"
    ' in-root "$root" "$1" "$loopback"
}

printf '\n=== A fresh Debian %s root\n' "$release"
timed mmdebstrap --variant=minbase --quiet "$release" "$root"
copy_sources

printf '\n=== Debian %s: what ./dev test installs\n' "$release"
timed in_root "./dev deps"

printf '\n=== Debian %s: ./dev test\n' "$release"
timed in_root --isolated "./dev test"

printf '\n=== Debian %s: the package it built, installed and run\n' "$release"
timed in_root --isolated '
    (cd build/release && cpack -G DEB -B /tmp/package >/dev/null)
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/package/koravel_*_amd64.deb >/dev/null
    koravel-report --verify
    koravel-report | cmp - tests/golden/with_progress.txt
    [ "$(koravel 2>&1)" = "koravel: no display found, cannot open the window" ]
    echo "installed: koravel-report prints the golden report, koravel starts as far as the display"'
