#!/usr/bin/env bash
# Tries the project as a new user of a Debian release meets it: a fresh minimal system
# (debootstrap --variant=minbase, with git and nothing else) gets a clone of this commit and
# runs the README's two commands, builds the Debian packages there and checks them, and
# installs the packages built here. Runs as root (CI does); the folder is removed afterwards.
#
# usage: tests/release_check.sh RELEASE [DEBS-DIR]    (RELEASE: bookworm or trixie; DEBS-DIR
#        holds the packages built on this machine, to install on that release)
set -euo pipefail
release=$1
debs=${2:-}
top=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/torvelin-$release.XXXXXX")

# /dev is the host's, bound into the folder: everything is unmounted, retrying while a process
# that a test left behind still holds it, before anything is deleted.
unmount_all() {
    local try
    for try in $(seq 1 20); do
        if ! grep -q " $root/" /proc/mounts; then
            return 0
        fi
        umount -R "$root/proc" "$root/sys" "$root/dev" 2>/dev/null || true
        sleep 1
    done
    echo "release_check: $root is still mounted; it is left in place" >&2
    return 1
}
cleanup() {
    if unmount_all; then
        rm -rf "$root"
    fi
}
trap cleanup EXIT

step() { echo "=== $release: $*"; }
# A clean environment, as a new user's shell has. Where this machine gives Node.js an extra
# certificate authority (NODE_EXTRA_CA_CERTS, for a proxy on the way to the npm registry), the
# fresh system gets the same, so that npm reaches the registry there too.
extra_ca=()
in_root() { chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=xterm "${extra_ca[@]}" bash -c "$1"; }

step "a fresh minimal system"
debootstrap --variant=minbase --include=git "$release" "$root" http://deb.debian.org/debian \
    >"$root.debootstrap.log" 2>&1 || { tail -n 20 "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
if [ "$release" = bookworm ] || [ "$release" = trixie ]; then
    # The security updates, as an installed system has them.
    echo "deb http://deb.debian.org/debian-security $release-security main" \
        >"$root/etc/apt/sources.list.d/security.list"
fi
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
# Recursively, so that /dev/pts and /dev/shm are there for the terminal, wine and Chromium.
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
    cp "$NODE_EXTRA_CA_CERTS" "$root/root/extra-ca.crt"
    extra_ca=(NODE_EXTRA_CA_CERTS=/root/extra-ca.crt)
fi
git clone -q "$top" "$root/root/torvelin"

if [ -n "$debs" ]; then
    step "the packages built here install and run"
    mkdir -p "$root/root/debs"
    cp "$debs"/torvelin_*_amd64.deb "$debs"/fonts-torvelin_*_all.deb "$root/root/debs/"
    in_root 'set -e; apt-get update -q >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./root/debs/*.deb >/dev/null
        torvelin 12345-6789 | cmp - /root/torvelin/tests/golden/result_12345-6789.out
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q torvelin fonts-torvelin >/dev/null
        echo "the packages install, run and purge"'
fi

step "the README's first command: build and run"
in_root 'set -e; cd /root/torvelin
    tools/install-deps run && cmake --preset release && cmake --build --preset release && build/release/torvelin 12345-6789'

step "the README's second command: every test"
in_root 'set -e; cd /root/torvelin; tools/install-deps test && tests/run_all.sh'

step "the Debian packages: build, lintian, hardening, install, purge, autopkgtest"
in_root 'set -e; cd /root/torvelin
    tools/install-deps deb && tools/build-deb build/deb && tests/package_check.sh build/deb
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends autopkgtest >/dev/null
    source=$(mktemp -d); git archive HEAD | tar -x -C "$source"
    autopkgtest build/deb/torvelin_*_amd64.deb build/deb/fonts-torvelin_*_all.deb "$source/" -- null'
step "passed"
