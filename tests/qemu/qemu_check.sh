#!/usr/bin/env bash
# Runs the cross-built Linux program under qemu and checks what it wrote against the machine's
# own Linux program.
#
#   qemu_check.sh CHECK --work DIR --qemu QEMU --program TORVELIN --linux TORVELIN
#
# CHECK is one of: redirected, imb, write_error, scan.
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

scan)
    # The image decoders linked in for arm64: image files read, and damaged ones refused, as the
    # machine's own program reads and refuses them, standard error and status compared too.
    /usr/bin/python3 "$(dirname "$0")/../scan/file_check.py" files "$dir/files"
    for path in "$dir"/files/*; do
        name=files/$(basename "$path")
        status=0 native_status=0
        (cd "$dir" && emulated --scan "$name") >"$dir/scan.out" 2>"$dir/scan.errors" || status=$?
        (cd "$dir" && "$linux" --scan "$name") >"$dir/expected.out" 2>"$dir/expected.errors" ||
            native_status=$?
        expect_file "$dir/scan.out" "$dir/expected.out" "$name"
        expect_file "$dir/scan.errors" "$dir/expected.errors" "$name: standard error"
        [ "$status" = "$native_status" ] ||
            fail "$name: exit status $status, the machine's own program's $native_status"
    done
    ;;

*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

finish
