#!/usr/bin/env bash
# Checks the Debian package as a distribution and a user meet it: lintian finds no error or
# warning, the program is hardened, and it installs, runs, has its manual page and purges
# without leaving a file behind. Installs for real, so it runs as root (CI does).
#
# usage: tests/package_check.sh DIR   (DIR holds the .deb and .changes from tools/build-deb)
set -euo pipefail
dir=$1
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls "$dir"/torvelin_*_amd64.deb)
changes=$(ls "$dir"/torvelin_*_amd64.changes)

echo "--- lintian"
lintian --pedantic -I --fail-on error,warning "$changes"

echo "--- contents"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
dpkg-deb -f "$deb" Depends | grep -Eqx 'libc6 \([^)]*\)' ||
    { echo "FAIL: the package depends on more than the C library"; exit 1; }

echo "--- hardening"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
# Debian 12's own C start files lack the control-flow marks, so that one check cannot pass.
# The program's one fortifiable call is poll, on a one-element array of one descriptor: glibc's
# fortified poll proves that safe while compiling and calls plain poll, which hardening-check
# then lists as unprotected. So every other property must hold, and poll alone may be listed.
hardening-check --nocfprotection --nofortify "$root/usr/bin/torvelin"
unprotected=$(hardening-check --verbose --nocfprotection "$root/usr/bin/torvelin" |
    sed -n 's/^\tunprotected: //p' | sort -u | tr '\n' ' ')
if [ -n "$unprotected" ] && [ "$unprotected" != "poll " ]; then
    echo "FAIL: unprotected fortifiable functions: $unprotected"
    exit 1
fi

echo "--- install, run, purge"
DEBIAN_FRONTEND=noninteractive apt-get install -y "$(realpath "$deb")"
torvelin 12345-6789 | cmp - "$top/tests/golden/result_12345-6789.out"
man -w torvelin
files=$(dpkg -L torvelin)
DEBIAN_FRONTEND=noninteractive apt-get purge -y torvelin
left=0
while read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then
        echo "FAIL: $path is left after the purge"
        left=1
    fi
done <<<"$files"
[ -e /usr/share/doc/torvelin ] && { echo "FAIL: /usr/share/doc/torvelin is left"; left=1; }
[ "$left" = 0 ]
echo "package: $(basename "$deb") passes lintian, installs, runs and purges cleanly"
