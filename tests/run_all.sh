#!/usr/bin/env bash
# Builds and runs every test: the Linux program (release, and with the sanitizers), the fuzz
# target's seeds, the MS-DOS program in DOSBox and the Windows program under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in release sanitize fuzz dos windows; do
    echo "=== $preset"
    cmake --workflow --preset "$preset"
done
