#!/bin/sh
# The print checks again in the release's own Chromium, where the installed one is a later
# update (Debian 12: 150 beside the security suite's 156): the sheets must lay out the same in
# both. The release's chromium, chromium-common and chromium-driver are fetched and unpacked
# beside the installed one, which stays as it is; a release with one version only skips this.
#
# usage: other_chromium.sh PAGE.html LINUX-REFERENCE
set -eu
page=$(realpath "$1") linux=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
installed=$(dpkg-query -W -f '${Version}' chromium)
other=$(apt-cache madison chromium | awk -v installed="$installed" '$3 != installed { print $3; exit }')
if [ -z "$other" ]; then
    echo "other Chromium: the release has none but $installed; skipped"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download -q "chromium=$other" "chromium-common=$other" "chromium-driver=$other" 2>&1 |
    grep -v "couldn't be accessed by user '_apt'" || true
for deb in ./*.deb; do
    dpkg-deb -x "$deb" unpacked
done
for check in print_layouts print_while_preview print_preview_agrees print_read_area; do
    /usr/bin/python3 "$root/tests/web/page_check.py" "$check" --page "$page" --linux "$linux" \
        --tails "$root/tests/command_tails.txt" --golden "$root/tests/golden" \
        --chromium "$work/unpacked/usr/lib/chromium/chromium" \
        --chromedriver "$work/unpacked/usr/bin/chromedriver"
done
echo "other Chromium: $other lays the sheets out as $installed does"
