#!/usr/bin/env bash
# Start-up benchmark: what one run of torvelin costs, beside /bin/true and a minimal C program
# that writes the same bytes with one write (the floor). Prints a report; it does not judge
# the figures, as the machine it runs on may be shared and noisy.
#
# usage: bench/startup.sh [PATH-TO-TORVELIN] [RUNS]   (default build/release/torvelin, 2000)
set -euo pipefail

torvelin=$(realpath "${1:-build/release/torvelin}")
runs=${2:-2000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/spawn_loop" "$here/spawn_loop.c"
"$torvelin" 12345-6789 00 > "$work/result.out"
"$torvelin" > "$work/usage.out"
cc -O2 -DSCREEN_FILE="$work/result.out" -o "$work/floor_result" "$here/floor.c"
cc -O2 -DSCREEN_FILE="$work/usage.out" -o "$work/floor_usage" "$here/floor.c"
cmp -s <("$work/floor_result") "$work/result.out"
cmp -s <("$work/floor_usage") "$work/usage.out"

true_path=/bin/true

# Instructions per run, counted by callgrind: the same for the same binary and input.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

declare -A instr
instr[true]=$(instructions "$true_path")
instr[torvelin_result]=$(instructions "$torvelin" 12345-6789 00)
instr[torvelin_usage]=$(instructions "$torvelin")
instr[floor_result]=$(instructions "$work/floor_result")
instr[floor_usage]=$(instructions "$work/floor_usage")

declare -A wall peak
while read -r name ns kib; do
    wall[$name]=$ns
    peak[$name]=$kib
done < <("$work/spawn_loop" "$runs" \
    true "$true_path" -- \
    torvelin_result "$torvelin" 12345-6789 00 -- \
    torvelin_usage "$torvelin" -- \
    floor_result "$work/floor_result" -- \
    floor_usage "$work/floor_usage")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Start-up cost per run, $runs runs each, ratios to /bin/true"
printf '%-34s %12s %7s %10s %7s %9s %7s\n' command instructions ratio "wall (us)" ratio "peak KiB" ratio
for name in true torvelin_result torvelin_usage floor_result floor_usage; do
    case $name in
    true) label="/bin/true" ;;
    torvelin_result) label="torvelin 12345-6789 00 >/dev/null" ;;
    torvelin_usage) label="torvelin (usage) >/dev/null" ;;
    floor_result) label="floor, result bytes" ;;
    floor_usage) label="floor, usage bytes" ;;
    esac
    printf '%-34s %12s %7s %10s %7s %9s %7s\n' "$label" \
        "${instr[$name]}" "$(ratio "${instr[$name]}" "${instr[true]}")" \
        "$(awk -v n="${wall[$name]}" 'BEGIN { printf "%.1f", n / 1000 }')" \
        "$(ratio "${wall[$name]}" "${wall[true]}")" \
        "${peak[$name]}" "$(ratio "${peak[$name]}" "${peak[true]}")"
done
