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
