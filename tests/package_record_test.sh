#!/usr/bin/env bash
# Checks tests/package_record.sh, the removal of what tests/package_check.sh installed, against
# stand-ins for apt-get, dpkg and dpkg-query that keep a package list of their own in a scratch
# folder: nothing is installed or removed on this machine, and nothing runs as root. The check
# purges what its own transaction's record names and nothing else, leaves another package that
# is part-way installed alone and names it, names what it could not remove, takes no other
# package along, and does the same when a signal ends it after or during the install.
#
# usage: tests/package_record_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The stand-ins: dpkg's package states in $FAKE/status ("state name" a line), each purge's
# packages in $FAKE/purged, the history option apt-get was given in $FAKE/history-option.
mkdir "$work/bin"
cat >"$work/bin/dpkg" <<'EOF'
#!/usr/bin/env bash
[ "$1" = --print-architecture ] && { echo amd64; exit 0; }
exit 2
EOF
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# dpkg-query -W -f FORMAT [PACKAGE]: the state alone for one package, "state name" for all.
if [ $# -ge 4 ]; then
    state=$(awk -v name="$4" '$2 == name { print $1 }' "$FAKE/status")
    [ -n "$state" ] || exit 1
    printf '%s' "$state"
else
    cat "$FAKE/status"
fi
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
# apt-get [-o Dir::Log::History=FILE] [-y] [-s] install|purge PACKAGE...
history="" simulate=no command="" packages=()
while [ $# -gt 0 ]; do
    case $1 in
    -o) history=${2#Dir::Log::History=}; shift ;;
    -y) ;;
    -s) simulate=yes ;;
    install | purge) command=$1 ;;
    *) packages+=("$1") ;;
    esac
    shift
done
set_state() {
    awk -v name="$1" '$2 != name' "$FAKE/status" >"$FAKE/status.new"
    echo "$2 $1" >>"$FAKE/status.new"
    mv "$FAKE/status.new" "$FAKE/status"
}
case $command in
install)
    echo "$history" >"$FAKE/history-option"
    # A signal that ends apt too, before it has written anything.
    [ "${FAKE_SIGNAL:-}" = before-record ] && { kill -TERM "$PPID"; exit 100; }
    # As apt does: the transaction's lines before dpkg unpacks anything.
    printf '\nStart-Date: 2027-01-03  12:00:00\nCommandline: apt-get install\n' >>"$history"
    echo "Install: torvelin:amd64 (1.1.0), fonts-torvelin:all (1.1.0), libfoo:amd64 (1.0, automatic)" >>"$history"
    for package in torvelin fonts-torvelin libfoo; do
        set_state "$package" "${FAKE_INSTALLED_AS:-installed}"
    done
    [ -n "${FAKE_MEANWHILE:-}" ] && set_state "$FAKE_MEANWHILE" half-configured
    [ "${FAKE_SIGNAL:-}" = after-install ] && kill -TERM "$PPID"
    printf 'End-Date: 2027-01-03  12:00:01\n' >>"$history"
    ;;
purge)
    if [ "$simulate" = yes ]; then
        for package in "${packages[@]}" ${FAKE_ALSO_PURGED:-}; do
            echo "Purg $package:amd64 [1.0]"
        done
        exit 0
    fi
    echo "${packages[*]}" >>"$FAKE/purged"
    status=0
    for package in "${packages[@]}"; do
        if [ "$package" = "${FAKE_STICKS:-}" ]; then
            set_state "$package" half-installed
            status=100
        else
            set_state "$package" not-installed
        fi
    done
    exit "$status"
    ;;
esac
EOF
chmod +x "$work/bin"/*

# One case in a fresh folder: its own machine (status file), its own scratch folder. The
# machine starts with man-db installed and fontconfig's triggers pending from another run.
start_case() {
    export FAKE=$work/$1
    mkdir -p "$FAKE/scratch"
    printf 'installed man-db\ntriggers-pending fontconfig\n' >"$FAKE/status"
    : >"$FAKE/purged"
}
state_of() { awk -v name="$1" '$2 == name { print $1 }' "$FAKE/status"; }

# The check's own structure around the install: the library, the traps, the recorded install.
cat >"$work/check.sh" <<EOF
#!/usr/bin/env bash
set -euo pipefail
as_root() { "\$@"; }
scratch=\$FAKE/scratch
source "$here/package_record.sh"
trap 'status=\$?; remove_recorded || status=1; exit "\$status"' EXIT
trap 'exit 143' TERM
apt_recorded install -y torvelin.deb fonts-torvelin.deb
echo "installed"
EOF

export PATH=$work/bin:$PATH

# What the record names is purged, nothing else: the other run's fontconfig and a package
# another process left half-configured meanwhile stay, named.
start_case record
status=0
FAKE_MEANWHILE=libbar bash "$work/check.sh" >"$FAKE/out" 2>"$FAKE/errors" || status=$?
[ "$status" = 0 ] || fail "record: exit status $status: $(cat "$FAKE/errors")"
[ "$(cat "$FAKE/history-option")" = "$FAKE/scratch/apt-history.log" ] ||
    fail "record: apt's history went to $(cat "$FAKE/history-option"), not the scratch folder"
[ "$(tr ' ' '\n' <"$FAKE/purged" | sort | tr '\n' ' ')" = "fonts-torvelin libfoo torvelin " ] ||
    fail "record: purged '$(cat "$FAKE/purged")'"
[ "$(state_of fontconfig) $(state_of libbar) $(state_of man-db)" = \
    "triggers-pending half-configured installed" ] || fail "record: others' states changed"
grep -qxF "package_check: left alone, not installed by this check: fontconfig (triggers-pending), libbar (half-configured) (dpkg --configure -a finishes them)" \
    "$FAKE/errors" || fail "record: the others are not named: $(cat "$FAKE/errors")"

# A package the purge leaves behind is named with its state, and the check fails.
start_case sticks
status=0
FAKE_STICKS=libfoo bash "$work/check.sh" >"$FAKE/out" 2>"$FAKE/errors" || status=$?
[ "$status" = 1 ] || fail "sticks: exit status $status"
grep -qxF "package_check: still installed by this check: libfoo (half-installed); the purge failed" \
    "$FAKE/errors" || fail "sticks: $(cat "$FAKE/errors")"

# A purge that would take another package along (one that came to depend on a recorded one) is
# not run; what remains is named.
start_case along
status=0
FAKE_ALSO_PURGED=chromium bash "$work/check.sh" >"$FAKE/out" 2>"$FAKE/errors" || status=$?
[ "$status" = 1 ] || fail "along: exit status $status"
[ ! -s "$FAKE/purged" ] || fail "along: purged '$(cat "$FAKE/purged")'"
grep -qxF "package_check: still installed by this check: fonts-torvelin (installed) libfoo (installed) torvelin (installed); purging them would also remove: chromium" \
    "$FAKE/errors" || fail "along: $(cat "$FAKE/errors")"

# A signal: after the install, before the check has read anything; during it, with the packages
# half-installed; before apt has written the record, when nothing is on the machine yet.
for row in "after-install installed" "after-install half-installed" "before-record installed"; do
    read -r signal installed_as <<<"$row"
    start_case "signal-$signal-$installed_as"
    status=0
    FAKE_SIGNAL=$signal FAKE_INSTALLED_AS=$installed_as bash "$work/check.sh" >"$FAKE/out" \
        2>"$FAKE/errors" || status=$?
    what="SIGTERM $signal ($installed_as)"
    [ "$status" = 143 ] || fail "$what: exit status $status"
    grep -q installed "$FAKE/out" && fail "$what: the check went on"
    if [ "$signal" = before-record ]; then
        [ ! -s "$FAKE/purged" ] || fail "$what: purged '$(cat "$FAKE/purged")'"
    else
        for package in torvelin fonts-torvelin libfoo; do
            [ "$(state_of "$package")" = not-installed ] || fail "$what: $package is left"
        done
    fi
    [ "$(state_of fontconfig)" = triggers-pending ] || fail "$what: fontconfig was touched"
done

[ "$failures" = 0 ] || exit 1
echo "package record: purges what its own transaction installed, and nothing else"
