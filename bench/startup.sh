#!/usr/bin/env bash
# Start-up benchmark: what one run of torvelin costs, for the two programs that ship: the
# standalone release program (static-pie) and the Debian package's program (dynamic). Each is
# measured beside a floor linked the same way, a minimal C program that writes the same bytes
# with one write, and beside /bin/true. The package's program needs the image decoders' shared
# libraries (libpng, libjpeg and, through libpng, libz), which the loader maps and relocates at
# every start whether or not --scan runs: its floor needs the same libraries, read from the
# program's own NEEDED entries, and a second floor with the C library alone shows what they
# cost. Prints a report; it does not judge the figures, as the machine may be shared and noisy.
# Target: each program at most 1.25 times its own floor in instructions.
#
# usage: bench/startup.sh STATIC-TORVELIN DYNAMIC-TORVELIN [RUNS]   (RUNS: default 2000)
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: bench/startup.sh STATIC-TORVELIN DYNAMIC-TORVELIN [RUNS]" >&2; exit 2; }
static_torvelin=$(realpath "$1")
dynamic_torvelin=$(realpath "$2")
runs=${3:-2000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/spawn_loop" "$here/spawn_loop.c"
"$static_torvelin" 12345-6789 00 >"$work/result.out"
cmp -s <("$dynamic_torvelin" 12345-6789 00) "$work/result.out" ||
    { echo "the two programs write different screens" >&2; exit 1; }
# The floors, linked as the programs are: static-pie, and dynamic against the C library.
cc -O2 -fPIE -static-pie -DSCREEN_FILE="$work/result.out" -o "$work/floor_static" "$here/floor.c"
needed=$(readelf -dW "$dynamic_torvelin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
libraries=()
for library in $needed; do
    case $library in
    libc.so.*) ;;
    *) libraries+=("-l:$library") ;;
    esac
done
cc -O2 -DSCREEN_FILE="$work/result.out" -o "$work/floor_dynamic" "$here/floor.c" \
    -Wl,--no-as-needed "${libraries[@]}"
cc -O2 -DSCREEN_FILE="$work/result.out" -o "$work/floor_libc" "$here/floor.c"
for floor in floor_static floor_dynamic floor_libc; do
    cmp -s <("$work/$floor") "$work/result.out"
done

names=(true static floor_static dynamic floor_dynamic floor_libc)
declare -A command=(
    [true]=/bin/true
    [static]="$static_torvelin"
    [floor_static]="$work/floor_static"
    [dynamic]="$dynamic_torvelin"
    [floor_dynamic]="$work/floor_dynamic"
    [floor_libc]="$work/floor_libc"
)
declare -A label=(
    [true]="/bin/true"
    [static]="torvelin, standalone (static-pie)"
    [floor_static]="floor, static-pie"
    [dynamic]="torvelin, package (dynamic)"
    [floor_dynamic]="floor, dynamic, the same libraries"
    [floor_libc]="floor, dynamic, C library alone"
)
declare -A floor_of=([static]=floor_static [dynamic]=floor_dynamic)
arguments_of() { case $1 in static | dynamic) echo "12345-6789 00" ;; esac; }

# Instructions per run, counted by callgrind: the same for the same binary and input.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

declare -A instr wall peak
loop=()
for name in "${names[@]}"; do
    # shellcheck disable=SC2046
    instr[$name]=$(instructions "${command[$name]}" $(arguments_of "$name"))
    # shellcheck disable=SC2046
    loop+=("$name" "${command[$name]}" $(arguments_of "$name") --)
done
while read -r name ns kib; do
    wall[$name]=$ns
    peak[$name]=$kib
done < <("$work/spawn_loop" "$runs" "${loop[@]:0:${#loop[@]}-1}")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Start-up cost per run of 'torvelin 12345-6789 00 >/dev/null', $runs runs each"
printf '%-36s %12s %7s %8s %10s %7s %9s %7s\n' command instructions /true /floor \
    "wall (us)" /true "peak KiB" /true
for name in "${names[@]}"; do
    to_floor=-
    [ -n "${floor_of[$name]:-}" ] && to_floor=$(ratio "${instr[$name]}" "${instr[${floor_of[$name]}]}")
    printf '%-36s %12s %7s %8s %10s %7s %9s %7s\n' "${label[$name]}" \
        "${instr[$name]}" "$(ratio "${instr[$name]}" "${instr[true]}")" "$to_floor" \
        "$(awk -v n="${wall[$name]}" 'BEGIN { printf "%.1f", n / 1000 }')" \
        "$(ratio "${wall[$name]}" "${wall[true]}")" \
        "${peak[$name]}" "$(ratio "${peak[$name]}" "${peak[true]}")"
done
echo "the package's program needs: $(echo $needed)"
echo "target: each torvelin at most 1.25 times its own floor in instructions"

# The Intelligent Mail barcode: a run of --imb beside a run of a ZIP code, of the same program.
imb_arguments=(--imb 01234567094987654321-01234567891)
for name in static dynamic; do
    zip_instr=${instr[$name]}
    imb_instr=$(instructions "${command[$name]}" "${imb_arguments[@]}")
    printf '%-36s %12s instructions for --imb, %s times the ZIP-code run\n' "${label[$name]}" \
        "$imb_instr" "$(ratio "$imb_instr" "$zip_instr")"
done
echo "target: an --imb run at most 1.25 times the instructions of a ZIP-code run"
