# What the cross checks (MS-DOS, Windows, aarch64, the web page) share: their options, the
# command tails they run the program on, the Linux program's output to compare with, and how a
# failure is counted.
# Sourced by the checks in tests/dos, tests/windows and tests/qemu, whose arguments are
# CHECK --name VALUE ...: it sets `check` and one variable per option (--work DIR sets
# work=DIR).

check=$1
shift
while [ $# -gt 0 ]; do
    case $1 in
    --[a-z]*) printf -v "${1#--}" '%s' "$2" ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done

# How a failure is counted and reported, and how a file is compared.
source "$(dirname "${BASH_SOURCE[0]}")/failures.sh"

# Command tails that the MS-DOS and Windows builds are run on and compared with the Linux
# program, written as printf escapes: all that follows the program name on the command line,
# the blank that separates it included. The Linux program gets the same text, less that
# blank, as its one word.
readonly TAILS=(
    ''
    ' ?'
    ' 12345'
    '    12345'
    ' 12345 '
    ' 1234'
    ' 123456789'
    ' 12345-6789'
    ' 12345 6789'
    ' 1234-56789'
    ' 1-345-6789'
    ' 12345-6-89'
    ' 12345-678'
    ' 12345-67890'
    ' 12345-6789 0'
    ' 12345-6789 00'
    ' 12345-6789-00'
    ' 12345-678 900'
    ' 12345-6789\t00'
    ' 12345-6789  00'
    ' 12345-6789 0-'
    ' abcde'
    ' 00000'
    ' 99999-9999 99'
    ' 97410'
    '   97410'
    ' 97410-0000'
    ' 97410-1234'
    ' 1234/'
    ' 1234:'
    ' 1234A'
    ' 12345-6789 0a'
    ' \t12345'
    ' 1234\xdd'
    ' 123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123'
)

# Runs the program under test on every command tail, through `RUN TAIL OUTPUT-FILE`, and
# compares its output and exit status with the Linux program's: compare_tails RUN. The files
# go to $dir.
compare_tails() {
    local run=$1 index tail status linux_status
    for index in "${!TAILS[@]}"; do
        tail=${TAILS[$index]}
        status=0
        "$run" "$tail" "$dir/$index.out" || status=$?
        linux_status=0
        linux_output "$linux" "$tail" >"$dir/$index.expected" || linux_status=$?
        expect_file "$dir/$index.out" "$dir/$index.expected" "tail '$tail'"
        [ "$status" = "$linux_status" ] ||
            fail "tail '$tail': exit status $status, the Linux program's $linux_status"
    done
    echo "${#TAILS[@]} command tails compared"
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
