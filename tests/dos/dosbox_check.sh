#!/usr/bin/env bash
# Runs TORVELIN.COM in DOSBox, headless, and checks what it wrote against the Linux program.
#
#   dosbox_check.sh CHECK --work DIR --dosbox DOSBOX --program TORVELIN.COM --helpers DIR
#                         --linux TORVELIN --golden DIR
#
# CHECK is one of: size, redirected, columns_40, screen_80, screen_40, write_error.
set -euo pipefail
export LC_ALL=C

# The options, the shared command tails and checks.
source "$(dirname "$0")/../cross_check.sh"

readonly SIZE_BUDGET=4096

drive=$work/$check
rm -rf "$drive"
mkdir -p "$drive"
batch=$drive/RUN.BAT

# Adds lines to the batch file that DOSBox runs, with DOS's CR LF line ends.
batch_line() {
    printf '%s\r\n' "$@" >>"$batch"
}

# Writes a command tail for RUNTAIL.COM: NAME.TAI holds its exact bytes.
write_tail() {
    printf '%b' "$2" >"$drive/$1.TAI"
}

run_dosbox() {
    cp "$program" "$helpers"/RUNTAIL.COM "$helpers"/SETMODE.COM "$helpers"/SCRDUMP.COM "$drive"/
    cat >"$work/$check.conf" <<EOF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=4
[cpu]
core=normal
cputype=386
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$drive"
c:
call RUN.BAT
exit
EOF
    # DOSBox keeps a configuration of its own under HOME: give it the work folder.
    if ! HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 120 "$dosbox" -conf "$work/$check.conf" -exit >"$work/$check.log" 2>&1; then
        cat "$work/$check.log"
        fail "DOSBox did not finish"
    fi
}

# The rows that a console of `width` columns shows for the output in file $1: each line
# continues on the next row when it is wider than the screen, trailing blanks are not seen,
# and the cursor waits on the row below the last line. When the rows run past the 25th the
# screen has scrolled up, so the last 24 rows are seen above the cursor's.
screen_rows() {
    local file=$1 width=$2
    tr -d '\r' <"$file" | fold -b -w "$width" | sed 's/ *$//' | awk '
        { row[NR] = $0 }
        END {
            first = NR > 24 ? NR - 23 : 1
            for (i = first; i <= NR; ++i) printf "%s\r\n", row[i]
            for (i = NR - first + 1; i < 25; ++i) printf "\r\n"
        }'
}


expect_status() {
    local file=$1 expected=$2 what=$3
    if [ "$(tr -d '\r\n' <"$file" 2>/dev/null)" != "$expected" ]; then
        fail "$what: exit status $(cat "$file" 2>/dev/null || echo missing), expected $expected"
    fi
}

case $check in
size)
    size=$(stat -c %s "$program")
    echo "TORVELIN.COM: $size bytes (budget $SIZE_BUDGET)"
    [ "$size" -le "$SIZE_BUDGET" ] || fail "TORVELIN.COM is $size bytes, over $SIZE_BUDGET"
    ;;

redirected)
    batch_line '@ECHO OFF'
    for index in "${!TAILS[@]}"; do
        write_tail "T$index" "${TAILS[$index]}"
        batch_line "RUNTAIL T$index>T$index.OUT"
    done
    # The Intelligent Mail barcode is not in the MS-DOS program: --imb is a text like any other.
    for index in "${!IMB_TAILS[@]}"; do
        write_tail "I$index" "${IMB_TAILS[$index]}"
        batch_line "RUNTAIL I$index>I$index.OUT"
    done
    # Typed at the prompt, without the launcher: the status is ERRORLEVEL.
    batch_line 'TORVELIN 12345-6789>TYPED.OUT' 'IF ERRORLEVEL 1 GOTO BAD' 'ECHO 0>TYPED.STA' \
        'GOTO DONE' ':BAD' 'ECHO 1>TYPED.STA' ':DONE'
    run_dosbox
    for index in "${!TAILS[@]}"; do
        what="tail '${TAILS[$index]}'"
        status=0
        linux_output "$linux" "${TAILS[$index]}" >"$drive/T$index.EXP" || status=$?
        expect_file "$drive/T$index.OUT" "$drive/T$index.EXP" "$what"
        expect_status "$drive/T$index.STA" "$status" "$what"
        [ "$status" = 0 ] || fail "$what: the Linux program exited with $status"
    done
    for index in "${!IMB_TAILS[@]}"; do
        what="IMb tail '${IMB_TAILS[$index]}'"
        expect_file "$drive/I$index.OUT" "$golden/usage.out" "$what: the usage screen"
        expect_status "$drive/I$index.STA" 0 "$what"
    done
    linux_output "$linux" ' 12345-6789' >"$drive/TYPED.EXP"
    expect_file "$drive/TYPED.OUT" "$drive/TYPED.EXP" "typed at the prompt"
    expect_status "$drive/TYPED.STA" 0 "typed at the prompt"
    echo "${#TAILS[@]} command tails compared, ${#IMB_TAILS[@]} IMb tails gave the usage screen"
    ;;

columns_40)
    # In a 40-column text mode, redirected output follows the 40-column layout too.
    batch_line '@ECHO OFF' 'SETMODE 1'
    # Every 40-column golden file, its ZIP code read from its name (result_12345-6789_00_40.out
    # is 12345-6789 00), and the usage screen, the same at any width.
    declare -A GOLDEN=([C0]=usage.out)
    write_tail C0 ' ?'
    names=(C0)
    for file in "$golden"/*_40.out; do
        zip=$(basename "$file" _40.out)
        zip=${zip#result_}
        zip=${zip#hidden_note_}
        name=C${#names[@]}
        GOLDEN[$name]=$(basename "$file")
        write_tail "$name" " ${zip//_/ }"
        names+=("$name")
    done
    for name in "${names[@]}"; do
        batch_line "RUNTAIL $name>$name.OUT"
    done
    batch_line 'SETMODE 3'
    run_dosbox
    for name in "${names[@]}"; do
        expect_file "$drive/$name.OUT" "$golden/${GOLDEN[$name]}" "40 columns, ${GOLDEN[$name]}"
        expect_status "$drive/$name.STA" 0 "40 columns, ${GOLDEN[$name]}"
    done
    ;;

screen_80 | screen_40)
    # The program writes to the screen; SCRDUMP then reads the rows back from video memory.
    if [ "$check" = screen_80 ]; then
        width=80 mode=3 suffix=.out
    else
        width=40 mode=1 suffix=_40.out
    fi
    names=(S1 S2 S3)
    files=(result_12345-6789_00 hidden_note_97410 usage)
    write_tail S1 ' 12345-6789 00'
    write_tail S2 ' 97410'
    write_tail S3 ' ?'
    batch_line '@ECHO OFF'
    for name in "${names[@]}"; do
        batch_line "SETMODE $mode" "RUNTAIL $name" "SCRDUMP>$name.SCR"
    done
    batch_line 'SETMODE 3'
    run_dosbox
    for index in "${!names[@]}"; do
        name=${names[$index]}
        expected=$golden/${files[$index]}$suffix
        [ -f "$expected" ] || expected=$golden/${files[$index]}.out
        screen_rows "$expected" "$width" >"$drive/$name.EXP"
        expect_file "$drive/$name.SCR" "$drive/$name.EXP" "$width-column screen, ${files[$index]}"
        expect_status "$drive/$name.STA" 0 "$width-column screen, ${files[$index]}"
    done
    ;;

write_error)
    # Every write to standard output fails, with a result and with the usage screen: with
    # the handle closed (an error from DOS), and on a full disk (no error, no byte written).
    write_tail E1 ' 12345-6789'
    write_tail E2 ' ?'
    write_tail F1 ' 12345-6789'
    write_tail F2 ' ?'
    batch_line '@ECHO OFF' 'RUNTAIL /C E1' 'RUNTAIL /C E2' 'RUNTAIL /F F1>F1.OUT' \
        'RUNTAIL /F F2>F2.OUT'
    run_dosbox
    printf 'torvelin: write error\r\n' >"$drive/ERROR.EXP"
    for name in E1 E2 F1 F2; do
        expect_file "$drive/$name.ERR" "$drive/ERROR.EXP" "failed writes, $name"
        expect_status "$drive/$name.STA" 1 "failed writes, $name"
    done
    for name in F1 F2; do
        [ ! -s "$drive/$name.OUT" ] || fail "full disk, $name: bytes reached the file"
    done
    ;;

*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

finish
