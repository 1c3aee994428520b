#!/usr/bin/env bash
# Checks the release files that tools/dist made: the checksums, exactly the listed files in
# each archive, DOS names and texts in the FreeDOS package, CR LF and plain text in the Windows
# guide, the font in every desktop archive, and the standalone programs' screens.
#
# usage: tests/dist_check.sh DIST-DIR
set -euo pipefail
export LC_ALL=C
dist=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
name=torvelin-$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$top/tests/failures.sh"

# The fonts: both families, four faces each.
FONTS=()
for family in TorvelinPOSTNET TorvelinIMb; do
    for ending in "" -Bold -Italic -BoldItalic; do
        FONTS+=("$family$ending.ttf")
    done
done
readonly FONTS

# Whether a listing matches the expected names, one a line.
expect_list() {
    local what=$1 actual=$2 expected=$3
    if [ "$actual" != "$expected" ]; then
        fail "$what differs from what it should hold (- expected, + found):"
        diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | tail -n +3 || true
    fi
}

# Whether every line of a file ends with CR LF.
expect_crlf() {
    if [ "$(grep -c $'\r$' "$1")" != "$(wc -l <"$1")" ] || [ ! -s "$1" ]; then
        fail "$2: not every line ends with CR LF"
    fi
}

(cd "$dist" && sha256sum -c --strict SHA256SUMS) || fail "the checksums do not match"
expect_list "SHA256SUMS" "$(cut -c 67- "$dist/SHA256SUMS")" "$(
    printf '%s\n' "$name-freedos.zip" "$name-linux-aarch64.tar.xz" "$name-linux-x86_64.tar.xz" \
        "$name-windows-x86_64.zip" "$name.tar.xz" "fonts-torvelin_${name#torvelin-}_all.deb" \
        "torvelin_${name#torvelin-}_amd64.deb" | sort)"

expect_list "the source" "$(tar -tJf "$dist/$name.tar.xz" | sort)" \
    "$(git -C "$top" ls-files | sed "s|^|$name/|" | sort -u | cat - <(
        git -C "$top" ls-files | sed "s|^|$name/|" | while read -r path; do
            dir=$(dirname "$path")
            while [ "$dir" != . ]; do echo "$dir/"; dir=$(dirname "$dir"); done
        done) | sort -u)"

for arch in x86_64 aarch64; do
    tarball=$dist/$name-linux-$arch.tar.xz
    expect_list "the $arch tarball" "$(tar -tJf "$tarball")" "$(
        printf '%s\n' "$name/" "$name/LICENSE" "$name/README.md" "${FONTS[@]/#/$name/}" \
            "$name/torvelin" "$name/torvelin.1" "$name/licences/" "$name/licences/libpng" \
            "$name/licences/libjpeg-turbo" "$name/licences/zlib" | sort)"
    mkdir -p "$work/$arch"
    tar -xJf "$tarball" -C "$work/$arch"
    runner=()
    [ "$arch" = aarch64 ] && runner=(qemu-aarch64)
    "${runner[@]}" "$work/$arch/$name/torvelin" 12345-6789 |
        cmp - "$top/tests/golden/result_12345-6789.out" || fail "the $arch program's screen"
done

unzip -Z1 "$dist/$name-windows-x86_64.zip" >"$work/windows.list"
expect_list "the Windows zip" "$(cat "$work/windows.list")" \
    "$(printf '%s\n' LICENSE.txt README.txt "${FONTS[@]}" torvelin.exe | LC_ALL=C sort)"
unzip -q "$dist/$name-windows-x86_64.zip" -d "$work/windows"
expect_crlf "$work/windows/README.txt" README.txt
expect_crlf "$work/windows/LICENSE.txt" LICENSE.txt
# The Windows guide is plain text for Windows users: no Markdown, nothing about apt or building,
# and what a user needs, the untested PowerShell line said to be untested.
guide=$(tr -d '\r' <"$work/windows/README.txt")
grep -Eq '^#|```|\*\*|\]\(' <<<"$guide" && fail "README.txt holds Markdown"
grep -Eiq 'apt|cmake|debian|build' <<<"$guide" && fail "README.txt talks of apt or building"
for topic in 'Command Prompt' PowerShell 'Install' '12 pt' 'has not been tested' 'MIT'; do
    grep -q "$topic" <<<"$guide" || fail "README.txt does not cover: $topic"
done
LC_ALL=C grep -q $'[\x80-\xff]' "$work/windows/README.txt" && fail "README.txt is not plain text"
# The same fonts in every archive and in the font package, each face named as its file says.
font_deb=$dist/fonts-torvelin_${name#torvelin-}_all.deb
dpkg-deb -x "$font_deb" "$work/font-deb"
for face in "${FONTS[@]}"; do
    packaged=$work/font-deb/usr/share/fonts/truetype/torvelin/$face
    for font in "$work/x86_64/$name/$face" "$work/aarch64/$name/$face" "$work/windows/$face"; do
        cmp -s "$font" "$packaged" || fail "$font is not the packaged $face"
    done
    /usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont
name = TTFont(sys.argv[1])["name"].getDebugName(6)
sys.exit(0 if name == sys.argv[2] else "font named %r" % name)' "$packaged" \
        "$(sed -E 's/\.ttf$//; /-/!s/$/-Regular/' <<<"$face")" || fail "$face is misnamed"
done

freedos=$dist/$name-freedos.zip
expect_list "the FreeDOS zip" "$(unzip -Z1 "$freedos")" "$(printf '%s\n' \
    APPINFO/TORVELIN.LSM BIN/TORVELIN.COM DOC/TORVELIN/LICENSE.TXT DOC/TORVELIN/TORVELIN.TXT)"
unzip -Z1 "$freedos" | tr '/' '\n' | grep -Evx '[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?' &&
    fail "a FreeDOS name is not 8.3"
for zip in "$freedos" "$dist/$name-windows-x86_64.zip"; do
    unzip -v "$zip" | awk 'NR > 3 && $2 != "" && $2 !~ /^Defl/ && $1 !~ /^-/ && NF == 8' |
        grep . && fail "$(basename "$zip"): an entry is not deflated"
done
unzip -q "$freedos" -d "$work/freedos"
for text in APPINFO/TORVELIN.LSM DOC/TORVELIN/TORVELIN.TXT DOC/TORVELIN/LICENSE.TXT; do
    expect_crlf "$work/freedos/$text" "$text"
    awk '{ sub(/\r$/, ""); if (length($0) > 80) bad = 1 } END { exit bad }' \
        "$work/freedos/$text" || fail "$text has a line over 80 columns"
    LC_ALL=C grep -q $'[\x80-\xff]' "$work/freedos/$text" && fail "$text is not plain text"
done
lsm=$(tr -d '\r' <"$work/freedos/APPINFO/TORVELIN.LSM")
for field in Title Version Entered-date Description Summary Keywords Author Maintained-by \
    Primary-site Platforms Copying-policy; do
    grep -q "^$field: " <<<"$lsm" || fail "the LSM has no $field"
done
[ "$(head -n 1 <<<"$lsm")" = Begin3 ] && [ "$(tail -n 1 <<<"$lsm")" = End ] ||
    fail "the LSM is not a Begin3 ... End record"
grep -q '^Platforms: *DOS, FreeDOS$' <<<"$lsm" || fail "the LSM's platforms"

echo "release files:"
finish
