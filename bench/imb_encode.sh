#!/usr/bin/env bash
# Builds the encoder benchmark with the release's optimisation and runs it on one core, as a
# report.
#
# usage: bench/imb_encode.sh [COUNT]   (COUNT: default 2000000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -fno-exceptions -fno-rtti -I "$here/../src" -o "$work/imb_encode" \
    "$here/imb_encode.cpp" "$here/../src/imb/encoder.cpp"
if command -v taskset >/dev/null; then
    taskset -c 0 "$work/imb_encode" "$@"
else
    "$work/imb_encode" "$@"
fi
