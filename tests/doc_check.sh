#!/usr/bin/env bash
# Runs the README's command blocks as it prints them, in a scratch folder, with the built
# program first on the PATH, and checks that they do what the text says; then their script
# part on fixture files that hold the hard cases.
#
# usage: tests/doc_check.sh CHECK TORVELIN   (CHECK: mail-merge, imb-mail-merge or font-install;
#        font-install takes the fonts from the folder that holds TORVELIN)
set -euo pipefail
check=$1
program=$(realpath "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tests/failures.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/torvelin"
export PATH="$work/bin:$PATH" LC_ALL=C

block=$(/usr/bin/python3 "$top/tests/doc_commands.py" "$top/README.md" "$check")
# Runs a script in a fresh folder of its own; its standard error and status are kept.
run_in() {
    local folder=$work/$1
    mkdir -p "$folder"
    status=0
    (cd "$folder" && bash -c "$2") 2>"$folder/errors" || status=$?
}

# The POSTNET font strings, from the published rule: s, the digits, the check digit, s.
case $check in
mail-merge)
    run_in printed "$block"
    expect_file "$work/printed/merge.csv" <(printf '%s\n' name,zip,barcode Ann,12345,s123455s \
        Bob,12345-6789,s1234567895s Cy,1234, "Dee,12345-6789 00,s123456789005s") \
        "merge.csv as printed"
    [ "$status" = 1 ] || fail "as printed: exit status $status, not 1"
    [ "$(cat "$work/printed/errors")" = "row 'Cy,1234': not a ZIP code" ] ||
        fail "as printed: standard error says $(cat "$work/printed/errors")"

    # The script without its sample line, on a file with CR LF line ends, no line end after
    # its last row, and a ZIP code with a wildcard beside a file it would match.
    script=$(tail -n +2 <<<"$block")
    mkdir -p "$work/fixture"
    printf 'name,zip\r\nAnn,12345\r\nEd,1234?\r\nFay,97410' >"$work/fixture/addresses.csv"
    touch "$work/fixture/12345"
    run_in fixture "$script"
    expect_file "$work/fixture/merge.csv" <(printf '%s\n' name,zip,barcode Ann,12345,s123455s \
        'Ed,1234?,' Fay,97410,s974109s) "merge.csv from a CR LF file without a last line end"
    [ "$status" = 1 ] || fail "fixture: exit status $status, not 1"
    [ "$(cat "$work/fixture/errors")" = "row 'Ed,1234?': not a ZIP code" ] ||
        fail "fixture: standard error says $(cat "$work/fixture/errors")"
    ;;
imb-mail-merge)
    # A CR LF file with a header, whose last line has no line end, a refused ZIP code, a row
    # without one, beside the POSTNET recipe's addresses.csv, which it must not read; the
    # serials count on from the kept one and skip the refused row.
    letters_of() { torvelin --imb "$1" | sed -n 7p | tr -d ' \r'; }
    mkdir -p "$work/imb"
    printf 'name,zip\r\nAnn,01234-5678 91\r\nBob,1234\r\nCy,\r\nDee,12345' \
        >"$work/imb/imb-addresses.csv"
    printf 'name,zip\nZed,99999\n' >"$work/imb/addresses.csv"
    echo 7 >"$work/imb/imb-next-serial"
    run_in imb "$block"
    [ "$status" = 1 ] || fail "imb: exit status $status, not 1"
    expect_file "$work/imb/imb-merge.csv" <(printf '%s\n' name,zip,serial,imb \
        "Ann,01234-5678 91,000000007,$(letters_of 00270123456000000007-01234-5678-91)" \
        "Bob,1234,," \
        "Cy,,000000008,$(letters_of 00270123456000000008)" \
        "Dee,12345,000000009,$(letters_of 00270123456000000009-12345)") \
        "the IMb imb-merge.csv"
    [ "$(cat "$work/imb/imb-next-serial")" = 10 ] ||
        fail "imb: imb-next-serial is $(cat "$work/imb/imb-next-serial")"
    expect_file "$work/imb/errors" <(printf '%s\n' \
        "torvelin: --imb: 24 digits: give the 20-digit tracking code, then a routing code of 0, 5, 9 or 11 digits (20, 25, 29 or 31 in all)" \
        "line 3 'Bob,1234': refused") "the IMb recipe's standard error"

    # Stopped while it runs the program for its second row (killed, as by a power cut): the
    # first row's serial reached imb-merge.csv and is counted past, and the next run goes on
    # from the serial after it.
    mkdir -p "$work/stop/bin"
    printf '#!/bin/sh\nif [ -e "%s/ran" ]; then kill -KILL $PPID; exit 1; fi\n: >"%s/ran"\nexec "%s" "$@"\n' \
        "$work/stop" "$work/stop" "$program" >"$work/stop/bin/torvelin"
    chmod +x "$work/stop/bin/torvelin"
    cp "$work/imb/imb-addresses.csv" "$work/stop/"
    echo 7 >"$work/stop/imb-next-serial"
    (cd "$work/stop" && PATH="$work/stop/bin:$PATH" bash -c "$block") 2>/dev/null || true
    expect_file "$work/stop/imb-merge.csv" <(printf '%s\n' name,zip,serial,imb \
        "Ann,01234-5678 91,000000007,$(letters_of 00270123456000000007-01234-5678-91)") \
        "imb-merge.csv of a stopped run"
    [ "$(cat "$work/stop/imb-next-serial")" = 8 ] ||
        fail "stopped: imb-next-serial is $(cat "$work/stop/imb-next-serial")"
    run_in stop "$block"
    [ "$(sed -n 2p "$work/stop/imb-merge.csv" | cut -d, -f3)" = 000000008 ] ||
        fail "after the stop the first serial is not 000000008"
    ;;
font-install)
    # In a fresh home, whose fonts folder does not exist yet, from a folder with the fonts.
    mkdir -p "$work/home" "$work/fonts"
    cp "$(dirname "$program")"/Torvelin*.ttf "$work/fonts/"
    listed=$(cd "$work/fonts" && env -u XDG_DATA_HOME HOME="$work/home" XDG_CACHE_HOME="$work/cache" \
        bash -ec "$block") || fail "the font install failed"
    for family in 'Torvelin POSTNET' 'Torvelin IMb'; do
        for style in Regular Bold Italic 'Bold Italic'; do
            grep -q "$family:style=$style\$" <<<"$listed" ||
                fail "fc-list does not show $family $style after the install"
        done
    done
    [ "$(ls "$work/home/.local/share/fonts" | wc -l)" = 8 ] || fail "not eight fonts installed"
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
finish
