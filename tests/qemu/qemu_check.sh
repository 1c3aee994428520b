#!/usr/bin/env bash
# Runs the cross-built Linux program under qemu and checks what it wrote against the machine's
# own Linux program.
#
#   qemu_check.sh CHECK --work DIR --qemu QEMU --program TORVELIN --linux TORVELIN
#
# CHECK is one of: redirected, imb, write_error.
set -euo pipefail
export LC_ALL=C

# The options, the shared command tails and checks.
source "$(dirname "$0")/../cross_check.sh"

# The program under test, run as linux_output runs a program.
emulated() { "$qemu" "$program" "$@"; }

dir=$work/$check
rm -rf "$dir"
mkdir -p "$dir"

case $check in
redirected)
    run_tail() { linux_output emulated "$1" >"$2"; }
    compare_tails run_tail
    ;;

imb)
    run_tail() { linux_output emulated "$1" >"$2" 2>"$3"; }
    compare_imb_tails run_tail
    ;;

write_error)
    # The message is the native program's.
    native_message() {
        local native_status=0
        if [[ $1 == *full ]]; then
            "$linux" "$2" >/dev/full 2>"$dir/expected" || native_status=$?
        else
            "$linux" "$2" >&- 2>"$dir/expected" || native_status=$?
        fi
        [ "$native_status" = 1 ] || fail "$1: the native program's exit status $native_status"
        expect_file "$dir/errors" "$dir/expected" "$1: standard error"
        echo "$1: $(cat "$dir/errors")"
    }
    write_errors emulated native_message
    ;;

*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

finish
