#!/usr/bin/env bash
# Builds and runs every test: the Linux program (release, and with the sanitizers), the fuzz
# target's seeds, the aarch64 program under qemu, the MS-DOS program in DOSBox, the Windows
# program under wine and the web page in Chromium. The tests are required in every build.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in release sanitize fuzz linux-aarch64 dos windows web; do
    echo "=== $preset"
    cmake --preset "$preset" -DTORVELIN_TESTS=ON >/dev/null
    cmake --workflow --preset "$preset"
done
