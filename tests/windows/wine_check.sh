#!/usr/bin/env bash
# Runs torvelin.exe under wine and checks what it wrote against the Linux program.
#
#   wine_check.sh CHECK --work DIR --wine WINE --tmux TMUX --program torvelin.exe
#                       --launcher launch.exe --linux TORVELIN --golden DIR
#
# CHECK is one of: redirected, imb, command_lines, write_error, console_80, console_40,
# console_refusal, scan_file_names, scan_decoders.
# wine runs in the prefix that WINEPREFIX names (made beforehand, as .ci/run does), else in
# its default one.
set -euo pipefail
export LC_ALL=C
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
# Debian 13's wine (10.0) aborts at start, "free(): invalid pointer", whenever TMPDIR is set,
# even to /tmp: it runs without it.
unset TMPDIR

# The options, the shared command tails and checks.
source "$(dirname "$0")/../cross_check.sh"

dir=$work/$check
rm -rf "$dir"
mkdir -p "$dir"
# A desktop session has a runtime folder; where there is none (a bare system, a CI job), newer
# wine's Wayland driver says so on standard error, which would spoil the checks of what the
# program writes there. The checks run without a display either way.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$dir/runtime
    mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
fi
# The launcher finds torvelin.exe as Windows finds a command: in the current folder.
cd "$(dirname "$program")"

# Runs torvelin.exe with the exact command line $1 (printf escapes); its output goes to $2, and
# its standard error to $3 where given.
run_line() {
    local hex
    hex=$(printf '%b' "$1" | od -An -v -tx1 | tr -d ' \n')
    if [ $# -ge 3 ]; then
        "$wine" "$launcher" "$hex" >"$2" 2>"$3"
    else
        "$wine" "$launcher" "$hex" >"$2"
    fi
}

# Runs a command line under wine in a tmux pane WIDTH columns wide, as a person at a Windows
# console does (wine gives a program there a real console): what the pane showed, from the top
# of its history, is in $dir/pane.utf8, and wine's exit status in $status. in_pane WIDTH LINE,
# LINE quoted for the pane's shell, the program and its arguments after "wine".
in_pane() {
    local width=$1 line=$2
    socket=$dir/tmux.socket
    printf 'set -g remain-on-exit on\nset -g history-limit 1000\n' >"$dir/tmux.conf"
    # The shell in the pane writes wine's exit status to a file once wine has really ended:
    # tmux can mark a pane dead when its terminal closes, before the process is gone.
    rm -f "$dir/status"
    LC_ALL=C.UTF-8 "$tmux" -S "$socket" -f "$dir/tmux.conf" new-session -d -s console \
        -x "$width" -y 40 \
        "env LC_ALL=C.UTF-8 WINEDEBUG=-all '$wine' $line; echo \$? >'$dir/status'"
    for _ in $(seq 600); do
        [ -s "$dir/status" ] &&
            [ "$("$tmux" -S "$socket" display-message -p -t console '#{pane_dead}')" = 1 ] && break
        sleep 0.1
    done
    status=$(cat "$dir/status" 2>/dev/null || true)
    # The pane may still be taking in the last output when the program has ended: wait until
    # it shows its closing message and has stopped changing. From the top of the history:
    # wine leaves the cursor on the last row, and the closing message then scrolls the first
    # row out of view.
    : >"$dir/pane.utf8"
    for _ in $(seq 50); do
        sleep 0.2
        "$tmux" -S "$socket" capture-pane -p -S - -t console >"$dir/pane.next"
        if grep -q '^Pane is dead' "$dir/pane.next" && cmp -s "$dir/pane.next" "$dir/pane.utf8"; then
            break
        fi
        mv "$dir/pane.next" "$dir/pane.utf8"
    done
    "$tmux" -S "$socket" kill-server || true
}

case $check in
redirected)
    run_tail() { run_line "torvelin.exe$1" "$2"; }
    compare_tails run_tail
    ;;

imb)
    run_tail() { run_line "torvelin.exe$1" "$2" "$3"; }
    compare_imb_tails run_tail
    ;;

command_lines)
    # Whole command lines, and the Linux words they stand for ("-" for none). The program
    # name ends at its closing quote or at the first blank or tab; quotes after it are
    # ordinary characters; characters outside ASCII are never digits.
    # One row a case: the command line, "|", the Linux words ("-" for none).
    rows=(
        'torvelin.exe   12345|12345'
        'torvelin.exe 12345-6789 00|12345-6789 00'
        'torvelin.exe 12345-6789  00|12345-6789  00'
        '"torvelin.exe" 12345-6789 00|12345-6789 00'
        '"torvelin.exe"12345|12345'
        '"torvelin.exe"|-'
        'torvelin.exe\t12345|\t12345'
        'torvelin.exe "12345"|"12345"'
        'torvelin.exe "12345-6789 00"|"12345-6789 00"'
        'torvelin.exe 12345-6789 "0|12345-6789 "0'
        'torvelin.exe 1234\xd9\xa5|1234\xd9\xa5'
        'torvelin.exe \xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94\xef\xbc\x95|\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94\xef\xbc\x95'
        'torvelin.exe 1234\xf0\x9f\x98\x80|1234\xf0\x9f\x98\x80'
        'torvelin.exe 12345-6789\xc2\xa000|12345-6789\xc2\xa000'
    )
    for index in "${!rows[@]}"; do
        line=${rows[$index]%%|*}
        words=${rows[$index]#*|}
        status=0
        run_line "$line" "$dir/$index.out" || status=$?
        if [ "$words" = - ]; then
            "$linux" >"$dir/$index.expected"
        else
            "$linux" "$(printf '%b' "$words")" >"$dir/$index.expected"
        fi
        expect_file "$dir/$index.out" "$dir/$index.expected" "command line '$line'"
        [ "$status" = 0 ] || fail "command line '$line': exit status $status"
    done
    echo "${#rows[@]} command lines compared"
    ;;

write_error)
    # wine's own failures end with status 1 too, so the message is checked as well: the
    # program's own, with Windows' reason, on one line.
    on_wine() { "$wine" "$program" "$@"; }
    windows_message() {
        local message
        message=$(tr -d '\r' <"$dir/errors")
        case $message in
        'torvelin: write error: '?*) echo "$1: $message" ;;
        *) fail "$1: message '$message'" ;;
        esac
        [ "$(wc -l <"$dir/errors")" = 1 ] || fail "$1: more than one line on stderr"
    }
    write_errors on_wine windows_message
    ;;

console_80 | console_40)
    # A real console: wine gives one to a program in a tmux pane. The pane shows the glyphs
    # as Unicode characters; at 40 columns, the early line end of the first result line, and
    # lines wider than the pane continuing on the next row.
    if [ "$check" = console_80 ]; then
        width=80 expected=$golden/result_12345-6789_00.out
    else
        width=40 expected=$golden/result_12345-6789_00_40.out
    fi
    in_pane "$width" "'$program' 12345-6789 00"
    [ "$status" = 0 ] || fail "exit status '$status' in the console"

    # What the pane shows: the lines the program wrote, each continuing on the next row where
    # it is wider than the pane, trailing blanks not seen; then empty rows.
    tr -d '\r' <"$expected" | fold -b -w "$width" | iconv -f CP437 -t UTF-8 |
        sed 's/ *$//' >"$dir/expected.utf8"
    sed 's/ *$//' "$dir/pane.utf8" | awk '/^Pane is dead/ { exit } { print }' |
        sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$dir/shown.utf8"
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$dir/expected.utf8" >"$dir/expected-rows.utf8"
    expect_file "$dir/shown.utf8" "$dir/expected-rows.utf8" "$width-column console"
    if [ "$failures" -gt 0 ]; then
        echo "the pane showed:"
        cat "$dir/pane.utf8"
    fi
    ;;

console_refusal)
    # A refused ZIP code at a console, as a Windows user meets it: with the screen redirected
    # to a file, the pane shows the reason's line (for a near miss of an option, what it
    # probably meant; Windows hands over an em dash as one character); with the screen in the
    # pane too, the usage screen and no line. --help asks for the usage screen: no line.
    for row in "1234|torvelin: 4 digits: a ZIP code that lost its leading zero? Try 01234" \
        "-imb 01234567094987654321|torvelin: the option is --imb, with two hyphens: torvelin --imb DATA" \
        "—imb 01234567094987654321|torvelin: the option is --imb, with two hyphens, not an em dash (—): torvelin --imb DATA" \
        "--dpi 600 x.png|torvelin: --dpi goes after --scan, before the file: torvelin --scan --dpi 600 FILE"; do
        words=${row%%|*} line=${row#*|}
        in_pane 100 "'$program' $words >'$dir/screen.out'"
        [ "$status" = 0 ] || fail "$words: exit status '$status'"
        grep -qxF "$line" "$dir/pane.utf8" || fail "$words: the pane lacks '$line'"
        expect_file "$dir/screen.out" "$golden/usage.out" "$words: the redirected screen"
    done
    in_pane 100 "'$program' --help >'$dir/screen.out'"
    grep -q '^torvelin:' "$dir/pane.utf8" && fail "--help: a reason's line"
    expect_file "$dir/screen.out" "$golden/usage.out" "--help: the redirected screen"
    in_pane 100 "'$program' 1234"
    grep -q '^torvelin:' "$dir/pane.utf8" && fail "1234 on the console: a reason's line too"
    grep -q 'ZIP' "$dir/pane.utf8" || fail "1234 on the console: no usage screen"
    [ "$failures" -gt 0 ] && cat "$dir/pane.utf8"
    ;;

scan_file_names)
    # An image whose name has blanks and letters outside ASCII, which Windows opens by its
    # UTF-16 name: read as the Linux program reads it, with or without quotes around the name.
    name="scan été $$.png"
    # wine maps Unix file names to Windows' through the locale's character set: UTF-8 here.
    export LC_ALL=C.UTF-8
    /usr/bin/python3 -c "
import sys
sys.path.insert(0, sys.argv[1])
from draw_codes import Sheet
sheet = Sheet(4, 1.5, 300)
sheet.postnet(0.5, 0.5, '123456789005')
sheet.image.save(sys.argv[2], dpi=(300, 300))" "$(dirname "$0")/../scan" "$name"
    status=0
    "$linux" --scan "$name" >"$dir/expected.out" || status=$?
    [ "$status" = 0 ] || fail "the Linux program reads the image with status $status"
    for line in "torvelin.exe --scan $name" "torvelin.exe --scan \"$name\"" \
        "torvelin.exe --SCAN  --dpi 300 $name"; do
        status=0
        run_line "$line" "$dir/scan.out" "$dir/scan.errors" || status=$?
        expect_file "$dir/scan.out" "$dir/expected.out" "command line '$line'"
        [ "$status" = 0 ] || fail "command line '$line': exit status $status: $(cat "$dir/scan.errors")"
    done
    rm -f "$name"
    ;;

scan_decoders)
    # The Windows Imaging Component's decoding beside libpng's and libjpeg-turbo's: transparent
    # PNG files, a resolution across unlike the one down, turned JPEG files, each read as the
    # Linux program reads it; damaged and cut-short files refused with a reason; no file at all
    # (a device, a folder) and a file over 256 MiB refused in the Linux program's words.
    /usr/bin/python3 "$(dirname "$0")/../scan/file_check.py" files "$dir/files"
    for path in "$dir"/files/read-*; do
        name=files/$(basename "$path")
        status=0
        (cd "$dir" && "$linux" --scan "$name") >"$dir/expected.out" || status=$?
        [ "$status" = 0 ] || fail "the Linux program reads $name with status $status"
        status=0
        (cd "$dir" && "$wine" "$program" --scan "$name") >"$dir/scan.out" 2>"$dir/scan.errors" ||
            status=$?
        expect_file "$dir/scan.out" "$dir/expected.out" "$name"
        [ "$status" = 0 ] || fail "$name: exit status $status: $(cat "$dir/scan.errors")"
    done
    for path in "$dir"/files/refused-*; do
        name=files/$(basename "$path")
        status=0
        (cd "$dir" && "$wine" "$program" --scan "$name") >"$dir/scan.out" 2>"$dir/scan.errors" ||
            status=$?
        [ "$status" = 2 ] && [ ! -s "$dir/scan.out" ] &&
            [ "$(wc -l <"$dir/scan.errors")" = 1 ] &&
            grep -q "^torvelin: --scan: $name cannot be decoded: ..*(Windows Imaging Component)" \
                "$dir/scan.errors" ||
            fail "$name: status $status, $(cat "$dir/scan.out" "$dir/scan.errors")"
    done
    printf '\x89PNG\r\n\x1a\n' >"$dir/large.png"
    truncate -s 900000000 "$dir/large.png"
    for name in NUL files large.png; do
        status=0
        (cd "$dir" && "$wine" "$program" --scan "$name") >"$dir/scan.out" 2>"$dir/scan.errors" ||
            status=$?
        case $name in
        NUL) expected="cannot read NUL: it is a device, not a file" ;;
        files) expected="cannot read files: it is a folder, not a file" ;;
        *) expected="cannot read large.png: it is 900,000,000 bytes; an image file is read up to 268,435,456 (256 MiB)" ;;
        esac
        [ "$status" = 2 ] && [ ! -s "$dir/scan.out" ] &&
            [ "$(tr -d '\r' <"$dir/scan.errors")" = "torvelin: --scan: $expected" ] ||
            fail "$name: status $status, $(cat "$dir/scan.out" "$dir/scan.errors")"
    done
    rm -f "$dir/large.png"
    ;;

*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

finish
