#!/usr/bin/env bash
# The standalone program's hardening, read from the file: hardening-check cannot judge a
# statically linked program, so each property is checked directly, and the program's own
# code, not the C library linked into it, must carry it.
#
# usage: static_hardening.sh PROGRAM
#
# What holds, and is checked here:
# - static-pie: position-independent, no dynamic loader, no shared library; RELRO, BIND_NOW
#   and a non-executable stack;
# - the stack protector: the program's own functions (those of torvelin:: and main) call
#   __stack_chk_fail. The static C library holds that function whether or not the program
#   was built with the protector, so its mere presence proves nothing;
# - x86_64: the program's own functions start with endbr64 (built with -fcf-protection; local
#   functions whose address is never taken need none), but
#   the file carries no IBT or SHSTK property, because Debian 12's static C library has none
#   and the linker keeps a mark only when every object has it; so Linux does not enforce
#   control-flow protection for this program;
# - aarch64: the program's own functions sign their return address (paciasp, built with
#   -mbranch-protection=standard). Whether the file carries the BTI property follows from the
#   static C library, as for x86_64: Debian 12's has none, so neither has the program built
#   there (the release files); Debian 13's is marked, and so is the program built there, whose
#   own functions then must all start with a landing pad.
set -euo pipefail
export LC_ALL=C
program=$1
source "$(dirname "$0")/failures.sh"

header=$(readelf -hW "$program")
segments=$(readelf -lW "$program")
dynamic=$(readelf -dW "$program")
notes=$(readelf -nW "$program")

case $(grep -o 'Machine: *.*' <<<"$header") in
*X86-64*) machine=x86_64 objdump=objdump ;;
*AArch64*) machine=aarch64 objdump=aarch64-linux-gnu-objdump ;;
*) echo "unknown machine: $header" >&2; exit 2 ;;
esac

grep -q 'Type: *DYN' <<<"$header" || fail "ELF type is not DYN (position-independent)"
# A static-pie program has no interpreter and no shared library, yet relocates itself.
grep -q 'INTERP' <<<"$segments" && fail "it asks for a dynamic loader: not statically linked"
grep -q '(NEEDED)' <<<"$dynamic" && fail "it needs a shared library: not statically linked"
grep -q 'GNU_RELRO' <<<"$segments" || fail "no GNU_RELRO segment"
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "no BIND_NOW"
grep -Eq 'GNU_STACK.* RW  ' <<<"$segments" || fail "the stack is executable or unmarked"

# The program's own functions, each as "NAME<TAB>FIRST INSTRUCTION<TAB>CALLS STACK CHECK".
own=$("$objdump" -d --no-show-raw-insn -C "$program" | awk '
    function flush() { if (name != "") print name "\t" first "\t" checked }
    /^[0-9a-f]+ <.*>:$/ {
        flush()
        name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name)
        first = ""; checked = "no"
        if (name !~ /^torvelin::/ && name !~ /^void torvelin::/ && name != "main") name = ""
        next
    }
    name != "" && first == "" && /^ *[0-9a-f]+:/ { first = $2 }
    name != "" && /<__stack_chk_fail>/ { checked = "yes" }
    END { flush() }')
[ -n "$own" ] || fail "none of the program's own functions found: is it stripped?"
callers=$(awk -F '\t' '$3 == "yes" { print $1 }' <<<"$own")
[ -n "$callers" ] ||
    fail "none of the program's own functions calls __stack_chk_fail: stack protector missing"

case $machine in
x86_64)
    # A function that cannot be reached through a pointer (a local one whose address is never
    # taken, or a part the compiler split off a function, "[clone .part.0]") needs no landing
    # mark, and the compiler leaves it out.
    unmarked=$(awk -F '\t' '$2 != "endbr64" && $1 !~ /anonymous namespace|\[clone \./ { print $1 }' <<<"$own")
    [ -z "$unmarked" ] || fail "functions that do not start with endbr64: $unmarked"
    grep -Eq 'x86 feature: .*(IBT|SHSTK)' <<<"$notes" &&
        fail "the file now carries IBT or SHSTK: the README and this check need updating"
    cf="endbr64 in every own function but local ones, no IBT/SHSTK property (not enforced)"
    ;;
aarch64)
    signing=$(awk -F '\t' '$2 == "paciasp"' <<<"$own")
    [ -n "$signing" ] || fail "no own function signs its return address (paciasp)"
    cf="paciasp in $(grep -c . <<<"$signing") of $(grep -c . <<<"$own") own functions (leaf"
    cf="$cf functions need no signing)"
    if grep -q 'AArch64 feature: .*BTI' <<<"$notes"; then
        # Built where the static C library is marked (Debian 13): then every own function
        # that can be reached through a pointer starts with a landing pad (paciasp is one).
        unmarked=$(awk -F '\t' '$2 != "paciasp" && $2 != "bti" && $1 !~ /anonymous namespace/ {
            print $1 }' <<<"$own")
        [ -z "$unmarked" ] || fail "BTI is marked, but these start with no landing pad: $unmarked"
        cf="$cf; the BTI property, with a landing pad in every own function"
    else
        cf="$cf; no BTI property (the static C library has none), so BTI is not enforced"
    fi
    ;;
esac

echo "static-pie, RELRO, BIND_NOW, non-executable stack;"
echo "stack protector in $(grep -c . <<<"$callers" || true) own functions; $cf"
finish
