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
    # Every write fails: on a full device and with standard output closed, after a result and
    # after the usage screen; the message is the native program's.
    for output in full closed; do
        for arguments in '12345-6789' '?'; do
            status=0 native_status=0
            if [ "$output" = full ]; then
                "$qemu" "$program" "$arguments" >/dev/full 2>"$dir/errors" || status=$?
                "$linux" "$arguments" >/dev/full 2>"$dir/expected" || native_status=$?
            else
                "$qemu" "$program" "$arguments" >&- 2>"$dir/errors" || status=$?
                "$linux" "$arguments" >&- 2>"$dir/expected" || native_status=$?
            fi
            what="'$arguments', standard output $output"
            [ "$status" = 1 ] || fail "$what: exit status $status"
            [ "$native_status" = 1 ] || fail "$what: the native program's exit status $native_status"
            expect_file "$dir/errors" "$dir/expected" "$what: standard error"
            echo "$what: $(cat "$dir/errors")"
        done
    done
    ;;

*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

finish
