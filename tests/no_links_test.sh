#!/usr/bin/env bash
# Checks refuse_links (tests/no_links.sh), which keeps tests/release_check.sh's writes into the
# fresh system inside it: a link at any part of the path, the last one included, to a folder
# or a file, inside or outside the system, is refused; a path of plain folders and parts not
# made yet is not; nothing is written either way.
#
# usage: tests/no_links_test.sh
set -euo pipefail
source "$(dirname "$0")/no_links.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
root=$work/root
outside=$work/outside
mkdir -p "$root/etc" "$root/root" "$root/run" "$outside"
echo host >"$outside/resolv.conf"
ln -s "$outside/resolv.conf" "$root/etc/resolv.conf"
ln -s "$outside" "$root/linked"
ln -s ../run "$root/var"
ln -s "$outside/nowhere" "$root/dangling"

for row in "etc/resolv.conf refused: a link to a file outside" \
    "linked/torvelin refused: a folder that is a link, the clone below it" \
    "var/lib/x refused: a relative link inside the system" \
    "dangling refused: a link to nothing, which a write would create outside" \
    "root/../../outside/x refused: a way out by .." \
    "root/torvelin taken: a plain folder and a part not made yet" \
    "etc/apt/sources.list.d/security.list taken: parts not made yet" \
    "root//./debs taken: empty and . parts"; do
    read -r path outcome why <<<"$row"
    status=0
    refuse_links "$root" "$path" 2>"$work/errors" || status=$?
    if [ "$outcome" = refused: ]; then
        [ "$status" = 1 ] || fail "$path ($why): taken"
        grep -q '^release_check: .* in the fresh system is a symbolic link or leads out of it' \
            "$work/errors" || fail "$path: $(cat "$work/errors")"
    else
        [ "$status" = 0 ] || fail "$path ($why): refused: $(cat "$work/errors")"
    fi
done
if [ "$(cat "$outside/resolv.conf")" != host ] || [ "$(ls "$outside")" != resolv.conf ]; then
    fail "something was written outside"
fi
[ "$failures" = 0 ] || exit 1
echo "refuse_links: every link and way out refused, plain paths taken"
