#!/usr/bin/env bash
# Builds and runs every test: the Linux program (release, and with the sanitizers), the fuzz
# target's seeds, the aarch64 program under qemu, the MS-DOS program in DOSBox, the Windows
# program under wine and the web page in Chromium. Each preset inherits `developer`: warnings
# are errors and every test is required.
set -euo pipefail
cd "$(dirname "$0")/.."
# Build with as many jobs as there are cores, where nobody chose otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

for preset in check sanitize fuzz linux-aarch64 dos windows web; do
    echo "=== $preset"
    cmake --workflow --preset "$preset"
done
