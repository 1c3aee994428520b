#!/usr/bin/env bash
# Checks the Debian packages, torvelin and fonts-torvelin, as a distribution and a user meet
# them: lintian finds no error or warning, the program is hardened, and both install, the
# program runs and has its manual page, fontconfig finds the font, and both purge without
# leaving a file behind. Installs for real, as root or through sudo (tools/as-root); it refuses
# to run where either package is installed already, and on every way out, a signal's included,
# it purges exactly what its own apt transaction installed (as that transaction's history file
# of its own records it: tests/package_record.sh), the packages that apt brought along included;
# it names a part-way installed package that the record does not name and leaves it alone, and
# it names anything of its own it could not remove, and then fails.
#
# usage: tests/package_check.sh DIR   (DIR holds the .deb and .changes from tools/build-deb)
set -euo pipefail
dir=$1
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls "$dir"/torvelin_*_amd64.deb)
font_deb=$(ls "$dir"/fonts-torvelin_*_all.deb)
changes=$(ls "$dir"/torvelin_*_amd64.changes)
as_root() { "$top/tools/as-root" env DEBIAN_FRONTEND=noninteractive "$@"; }
installed() { dpkg-query -W -f '${db:Status-Status} ${Package}\n' 2>/dev/null |
    sed -n 's/^installed //p' | sort; }

# Each list is read whole before grep looks in it: a grep -q that stops at its first match would
# otherwise end the writer with SIGPIPE, which pipefail reports as a failure.
installed_here=$(installed)
for package in torvelin fonts-torvelin; do
    if grep -qx "$package" <<<"$installed_here"; then
        echo "package_check: $package is installed on this machine; the check would replace it" \
            "and then remove it. Remove it first, or check on another machine." >&2
        exit 2
    fi
done
scratch=$(mktemp -d)
# The check's own apt history, and the purge of what it names.
source "$top/tests/package_record.sh"
# Removes what the check installed, by its own transaction's record, then its scratch folder.
cleanup() {
    local status=0
    remove_recorded || status=1
    rm -rf "$scratch"
    return "$status"
}
trap 'status=$?; cleanup || status=1; exit "$status"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

echo "--- lintian"
# Its temporary files in the check's own folder, which goes at the end.
TMPDIR=$scratch lintian --pedantic -I --fail-on error,warning "$changes"

echo "--- contents"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
# The C library and the image decoders' shared libraries, as dpkg-shlibdeps finds them, and
# nothing else (no C++ runtime, no libgcc_s); Debian 13 names libpng's package for its 64-bit
# time_t.
depends=$(dpkg-deb -f "$deb" Depends | sed 's/ ([^)]*)//g')
printf '%s\n' "$depends" | grep -Eqx 'libc6, libjpeg62-turbo, libpng16-16(t64)?' ||
    { echo "FAIL: the package depends on $depends, not the C library and the decoders"; exit 1; }
dpkg-deb -f "$deb" Recommends | grep -qx 'fonts-torvelin' ||
    { echo "FAIL: torvelin does not recommend fonts-torvelin"; exit 1; }
dpkg-deb -I "$font_deb"
dpkg-deb -c "$font_deb"
[ "$(dpkg-deb -f "$font_deb" Architecture Multi-Arch Section | tr '\n' ' ')" = \
    "Architecture: all Multi-Arch: foreign Section: fonts " ] ||
    { echo "FAIL: fonts-torvelin is not an all-architecture, foreign font package"; exit 1; }
font_files=$(dpkg-deb -c "$font_deb")
for family in TorvelinPOSTNET TorvelinIMb; do
    for ending in "" -Bold -Italic -BoldItalic; do
        grep -q " \./usr/share/fonts/truetype/torvelin/$family$ending\.ttf\$" <<<"$font_files" ||
            { echo "FAIL: fonts-torvelin does not hold $family$ending.ttf"; exit 1; }
    done
done

echo "--- hardening"
root=$scratch/root
mkdir "$root"
dpkg -x "$deb" "$root"
# Debian 12's own C start files lack the control-flow marks, so that one check cannot pass.
# The program's own fortifiable call is poll, on a one-element array of one descriptor: glibc's
# fortified poll proves that safe while compiling and calls plain poll, which hardening-check
# then lists as unprotected. The scanner adds fread, which fills the image file's buffer up to
# the room it counts, and memcpy, memmove and memset on memory sized by the image at run time
# (the file's bytes, the rows the decoders hand over, the search's tables): glibc cannot know
# those sizes while compiling, so it calls the plain functions. So every other property must
# hold, and those alone may be listed: any other function (a string copy, a printf) fails the
# check.
# Newer hardening-check (Debian 13's) also asks for branch protection, which on amd64 no Debian
# program has, /usr/bin/ls included, as Debian's C library carries no control-flow marks there:
# it cannot be asked of this one either. The option is passed only where it exists (the script
# names it; its --help does not list its options).
skip=(--nocfprotection)
if grep -q nobranchprotection "$(command -v hardening-check)"; then
    skip+=(--nobranchprotection)
fi
hardening-check "${skip[@]}" --nofortify "$root/usr/bin/torvelin"
unprotected=$({ hardening-check --verbose "${skip[@]}" "$root/usr/bin/torvelin" || true; } |
    sed -n 's/^\tunprotected: //p' | sort -u | tr '\n' ' ')
allowed=" fread memcpy memmove memset poll "
for function in $unprotected; do
    case $allowed in
    *" $function "*) ;;
    *) unexpected="${unexpected:-}$function " ;;
    esac
done
if [ -n "${unexpected:-}" ]; then
    echo "FAIL: unprotected fortifiable functions: $unexpected"
    exit 1
fi

echo "--- install, run, purge"
apt_recorded install -y "$(realpath "$deb")" "$(realpath "$font_deb")"
ours=$(recorded_installs)
for package in torvelin fonts-torvelin; do
    grep -qx "$package" <<<"$ours" ||
        { echo "FAIL: apt's history does not record that this check installed $package"; exit 1; }
done
torvelin 12345-6789 | cmp - "$top/tests/golden/result_12345-6789.out"
man -w torvelin
# fontconfig's own trigger has registered the fonts: no maintainer script of ours does it.
for family in 'Torvelin POSTNET' 'Torvelin IMb'; do
    fc-list | grep -F "$family" ||
        { echo "FAIL: fontconfig does not find $family"; exit 1; }
done
files=$(dpkg -L torvelin fonts-torvelin)
as_root apt-get purge -y torvelin fonts-torvelin
left=0
while read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then
        echo "FAIL: $path is left after the purge"
        left=1
    fi
done <<<"$files"
for folder in /usr/share/doc/torvelin /usr/share/doc/fonts-torvelin \
    /usr/share/fonts/truetype/torvelin; do
    [ -e "$folder" ] && { echo "FAIL: $folder is left"; left=1; }
done
fc-list | grep -F 'Torvelin' && { echo "FAIL: fontconfig still lists the fonts"; left=1; }
[ "$left" = 0 ]
echo "packages: $(basename "$deb") and $(basename "$font_deb") pass lintian, install, run," \
    "and purge cleanly"
