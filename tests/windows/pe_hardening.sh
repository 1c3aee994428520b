#!/usr/bin/env bash
# torvelin.exe's hardening, read from the file: address-space layout randomisation with
# high-entropy addresses, data execution prevention, and the stack protector in the program's
# own functions (those of torvelin:: and main call __stack_chk_fail; the library that holds
# that function could be linked in without any of them using it).
#
# usage: pe_hardening.sh PROGRAM.exe
set -euo pipefail
export LC_ALL=C
program=$1
source "$(dirname "$0")/../failures.sh"

headers=$(x86_64-w64-mingw32-objdump -p "$program")
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || fail "no $flag in DllCharacteristics"
done
grep -qi 'DLL Name: libssp' <<<"$headers" && fail "it needs libssp's DLL: not linked statically"

callers=$(x86_64-w64-mingw32-objdump -d --no-show-raw-insn -C "$program" | awk '
    /^[0-9a-f]+ <.*>:$/ {
        name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name)
        own = name ~ /^(void )?torvelin::/ || name == "main"
        next
    }
    own && /<__stack_chk_fail>/ { print name; own = 0 }')
[ -n "$callers" ] ||
    fail "none of the program's own functions calls __stack_chk_fail: stack protector missing"

echo "ASLR with high-entropy addresses, DEP; stack protector in $(grep -c . <<<"$callers" || true) own functions"
finish
