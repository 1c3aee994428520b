#!/usr/bin/env bash
# Builds and runs every test: the Linux program (release, and with the sanitizers), the fuzz
# target's seeds, the aarch64 program under qemu, the MS-DOS program in DOSBox, the Windows
# program under wine and the web page in Chromium. Each preset inherits `developer`: warnings
# are errors and every test is required.
set -euo pipefail
cd "$(dirname "$0")/.."
# Build with as many jobs as there are cores, where nobody chose otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# The tests' temporary files (Chromium's among them) in a folder of the run's own, removed at
# the end; and wine in a prefix of the run's own, where nobody gave one.
scratch=$(mktemp -d)
own_prefix=no
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$scratch/wine
    mkdir -p "$WINEPREFIX"
    own_prefix=yes
fi
cleanup() {
    # (wine runs without TMPDIR: Debian 13's cannot start with it, see wine_check.sh)
    [ "$own_prefix" = no ] || env -u TMPDIR wineserver -k >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export TMPDIR=$scratch

for preset in check sanitize fuzz linux-aarch64 dos windows web; do
    echo "=== $preset"
    cmake --workflow --preset "$preset"
done
