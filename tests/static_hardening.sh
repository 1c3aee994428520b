#!/usr/bin/env bash
# The standalone program's hardening, read from the ELF file: hardening-check cannot judge a
# statically linked program, so each property is checked directly.
#
# usage: static_hardening.sh PROGRAM
set -euo pipefail
export LC_ALL=C
program=$1
source "$(dirname "$0")/failures.sh"

header=$(readelf -hW "$program")
segments=$(readelf -lW "$program")
dynamic=$(readelf -dW "$program")
symbols=$(readelf -sW "$program")

grep -q 'Type: *DYN' <<<"$header" || fail "ELF type is not DYN (position-independent)"
# A static-pie program has no interpreter and no shared library, yet relocates itself.
grep -q 'INTERP' <<<"$segments" && fail "it asks for a dynamic loader: not statically linked"
grep -q '(NEEDED)' <<<"$dynamic" && fail "it needs a shared library: not statically linked"
grep -q 'GNU_RELRO' <<<"$segments" || fail "no GNU_RELRO segment"
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "no BIND_NOW"
grep -Eq 'GNU_STACK.* RW  ' <<<"$segments" || fail "the stack is executable or unmarked"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no __stack_chk_fail: stack protector missing"

echo "static-pie, RELRO, BIND_NOW, non-executable stack, stack protector:"
finish
