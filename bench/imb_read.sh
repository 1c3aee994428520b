#!/usr/bin/env bash
# Builds the reading benchmark with the release's optimisation and runs it on one core, as a
# report.
#
# usage: bench/imb_read.sh [COUNT]   (COUNT: texts of each kind of damage, default 10000; ten
#                                    times as many with three wrong letters or more)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -fno-exceptions -fno-rtti -I "$here/../src" -o "$work/imb_read" \
    "$here/imb_read.cpp" "$here/../src/imb/decoder.cpp" "$here/../src/imb/encoder.cpp"
if command -v taskset >/dev/null; then
    taskset -c 0 "$work/imb_read" "$@"
else
    "$work/imb_read" "$@"
fi
