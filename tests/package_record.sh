# shellcheck shell=bash
# What tests/package_check.sh installs, as its own apt transaction records it, and how it removes
# exactly that. Sourced, after `as_root` (runs a command as root) and `scratch` (the check's
# own folder) are set.
#
# The check's apt run keeps its history in a file of its own in the scratch folder, so the record
# is that one transaction and nothing else: no other process's install, no earlier run's. apt
# writes a transaction's Install: line before dpkg unpacks anything, so the record names what
# the run installs from the moment anything of it can be on the machine.

package_record=${scratch:?}/apt-history.log

# apt-get with the check's own history file: apt_recorded ARGUMENT...
apt_recorded() {
    as_root apt-get -o Dir::Log::History="$package_record" "$@"
}

# The packages that the record's Install: lines name, one a line, sorted; the machine's own
# architecture and :all left off. Nothing where there is no record yet.
recorded_installs() {
    local native
    native=$(dpkg --print-architecture)
    { as_root cat "$package_record" 2>/dev/null || true; } |
        sed -n 's/^Install: //p' | sed 's/ ([^)]*)//g' | tr ',' '\n' |
        sed 's/^ *//; s/ *$//' | sed "s/:$native\$//; s/:all\$//" | grep -v '^$' | sort -u || true
}

# A package's state as dpkg has it ("installed", "half-configured", ...); empty where dpkg does
# not know it.
package_state() {
    dpkg-query -W -f '${db:Status-Status}' "$1" 2>/dev/null || true
}

# Whether a package is on the machine in any way, part-way included.
package_present() {
    case $(package_state "$1") in
    "" | not-installed | config-files) return 1 ;;
    esac
}

# The packages dpkg holds part-way (unpacked, half-installed, half-configured, triggers-pending,
# triggers-awaited), as "name (state)", one a line.
partway_packages() {
    dpkg-query -W -f '${db:Status-Status} ${Package}\n' 2>/dev/null |
        awk '$1 != "installed" && $1 != "not-installed" && $1 != "config-files" {
            print $2 " (" $1 ")" }' | sort
}

# Purges what the record names and nothing else, and says what it did not remove. A package
# part-way installed that the record does not name is not the check's: it is named and left
# alone. The purge is simulated first: where it would take any other package along (one that
# came to depend on a recorded one), nothing is purged, and what remains is named. Signals are
# ignored meanwhile, by apt and dpkg too, so that the purge is not cut short. Returns 1 where
# anything the record names is still on the machine.
remove_recorded() {
    local ours present="" package remains="" others simulated extra="" failed=""
    trap '' INT TERM HUP
    ours=$(recorded_installs)
    for package in $ours; do
        package_present "$package" && present="$present $package"
    done
    others=$(partway_packages | while read -r name state; do
        grep -qx "$name" <<<"$ours" || echo "$name $state"
    done)
    if [ -n "$others" ]; then
        echo "package_check: left alone, not installed by this check:" \
            "$(paste -sd ',' <<<"$others" | sed 's/,/, /g') (dpkg --configure -a finishes them)" >&2
    fi
    if [ -n "$present" ]; then
        # shellcheck disable=SC2086
        simulated=$(as_root apt-get -s purge $present 2>/dev/null | sed -n 's/^Purg \([^ ]*\).*/\1/p' |
            sed 's/:.*$//') || failed="the simulated purge failed"
        for package in $simulated; do
            grep -qx "$package" <<<"$ours" || extra="$extra $package"
        done
        if [ -n "$extra" ]; then
            failed="purging them would also remove:$extra"
        elif [ -z "$failed" ]; then
            # shellcheck disable=SC2086
            as_root apt-get purge -y $present >/dev/null || failed="the purge failed"
        fi
        for package in $present; do
            package_present "$package" && remains="$remains $package ($(package_state "$package"))"
        done
    fi
    if [ -n "$remains" ]; then
        echo "package_check: still installed by this check:$remains${failed:+; $failed}" >&2
        return 1
    fi
}
