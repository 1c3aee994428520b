#!/bin/sh
# The page is the same bytes when it is built again, twice, from a copy of its sources in
# another folder (deeper, with a blank in its name), under another umask, time zone and locale:
# the bundles of its modules hold no path, time or order of the machine's.
#
# usage: bundle_check.sh PAGE.html PYTHON
# PAGE.html is the page as the build wrote it, with the builder's arguments beside it in
# PAGE.html.args; PYTHON the Python that has fontTools.
set -eu
page=$(realpath "$1") python=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/another folder/deeper/torvelin"
mkdir -p "$copy/cmake"
cp -R "$root/web" "$copy/web"
cp "$root/cmake/web_page.py" "$copy/cmake/"
for run in 1 2; do
    (cd "$work" && umask 077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 "$python" \
        "$copy/cmake/web_page.py" "@$page.args" --sources "$copy/web" \
        --page "$copy/web/page.html" --style "$copy/web/page.css" --output "$work/page-$run.html")
    if ! cmp "$page" "$work/page-$run.html"; then
        echo "FAIL: the page built again ($run) from $copy differs from $page"
        exit 1
    fi
done
echo "the page: the same $(stat -c %s "$page") bytes built twice more, from another folder"
