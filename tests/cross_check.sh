# What the cross checks of MS-DOS, Windows and aarch64 share: their options, the
# command tails they run the program on, the Linux program's output to compare with, and how a
# failure is counted.
# Sourced by the checks in tests/dos, tests/windows and tests/qemu, whose arguments are
# CHECK --name VALUE ...: it sets `check` and one variable per option (--work DIR sets
# work=DIR).

# The options any of the checks takes; any other name is a mistake in the caller.
readonly KNOWN_OPTIONS=" work program linux golden helpers dosbox wine tmux launcher qemu "

check=$1
shift
while [ $# -gt 0 ]; do
    case $1 in
    --[a-z]*)
        if [[ $KNOWN_OPTIONS != *" ${1#--} "* ]]; then
            echo "unknown option $1" >&2
            exit 2
        fi
        [ $# -ge 2 ] || { echo "option $1 needs a value" >&2; exit 2; }
        printf -v "${1#--}" '%s' "$2"
        ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done

# How a failure is counted and reported, and how a file is compared.
source "$(dirname "${BASH_SOURCE[0]}")/failures.sh"

# The command tails' reader.
source "$(dirname "${BASH_SOURCE[0]}")/tails.sh"

# The command tails every check shares (tests/command_tails.txt), and those of the Intelligent
# Mail barcode (tests/imb_tails.txt), which the builds that have it are checked on.
readonly TAILS_FILE="$(dirname "${BASH_SOURCE[0]}")/command_tails.txt"
readonly IMB_TAILS_FILE="$(dirname "${BASH_SOURCE[0]}")/imb_tails.txt"
mapfile -t TAILS < <(read_tails "$TAILS_FILE")
mapfile -t IMB_TAILS < <(read_tails "$IMB_TAILS_FILE")
readonly TAILS IMB_TAILS

# Runs the program under test on every command tail, through `RUN TAIL OUTPUT-FILE`, and
# compares its output and exit status with the Linux program's: compare_tails RUN. The files
# go to $dir.
compare_tails() {
    compare_each "$1" no "${TAILS[@]}"
    echo "${#TAILS[@]} command tails compared"
}

# The same for the Intelligent Mail barcode's tails, standard error included (its line ends
# taken as the platform writes them, CR LF or LF): compare_imb_tails RUN, where RUN TAIL OUTPUT
# ERRORS writes standard error to the file ERRORS as well.
compare_imb_tails() {
    compare_each "$1" yes "${IMB_TAILS[@]}"
    echo "${#IMB_TAILS[@]} IMb command tails compared"
}

# compare_each RUN ERRORS TAIL...: the comparison of both, standard error too where ERRORS is yes.
compare_each() {
    local run=$1 errors=$2 index=0 tail status linux_status
    shift 2
    for tail; do
        status=0 linux_status=0
        if [ "$errors" = yes ]; then
            "$run" "$tail" "$dir/$index.out" "$dir/$index.errors" || status=$?
            linux_output "$linux" "$tail" >"$dir/$index.expected" \
                2>"$dir/$index.expected-errors" || linux_status=$?
            tr -d '\r' <"$dir/$index.errors" >"$dir/$index.errors-lf"
            expect_file "$dir/$index.errors-lf" "$dir/$index.expected-errors" \
                "tail '$tail': standard error"
        else
            "$run" "$tail" "$dir/$index.out" || status=$?
            linux_output "$linux" "$tail" >"$dir/$index.expected" || linux_status=$?
        fi
        expect_file "$dir/$index.out" "$dir/$index.expected" "tail '$tail'"
        [ "$status" = "$linux_status" ] ||
            fail "tail '$tail': exit status $status, the Linux program's $linux_status"
        index=$((index + 1))
    done
}

# Every write fails: on a full device and with standard output closed, after a result and after
# the usage screen. `write_errors RUN CHECK` runs `RUN ARGUMENT` with standard output so and its
# standard error in $dir/errors, expects status 1, and has `CHECK WHAT ARGUMENT` judge the
# message in $dir/errors.
write_errors() {
    local run=$1 check_message=$2 output arguments status what
    for output in full closed; do
        for arguments in '12345-6789' '?'; do
            status=0
            if [ "$output" = full ]; then
                "$run" "$arguments" >/dev/full 2>"$dir/errors" || status=$?
            else
                "$run" "$arguments" >&- 2>"$dir/errors" || status=$?
            fi
            what="'$arguments', standard output $output"
            [ "$status" = 1 ] || fail "$what: exit status $status"
            "$check_message" "$what" "$arguments"
        done
    done
}

# The Linux program's output for a tail: linux_output PROGRAM TAIL.
linux_output() {
    local tail
    tail=$(printf '%b' "$2")
    if [ -z "$tail" ]; then
        "$1"
    else
        "$1" "${tail# }"
    fi
}
