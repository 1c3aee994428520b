#!/usr/bin/env bash
# Tries the project as a new user of a Debian release meets it: a fresh minimal system
# (debootstrap --variant=minbase, with git and nothing else) gets a clone of this commit and
# runs the README's two commands, builds the Debian packages there and checks them, and
# installs the packages built here. Runs as root (CI does); the folder is removed afterwards, and
# only once nothing is mounted below it: the host's /dev is bound into it.
#
# The whole check runs in a mount namespace of its own, with private propagation, and each step,
# debootstrap's included, in a PID namespace of its own that ends when the check does: whatever
# it mounts is seen by it alone and is gone when it ends, and whatever a step starts ends with
# it, however the check ends (SIGKILL too), so that the host's /dev, /proc and /sys are never
# left bound below a folder that the host might delete. What it writes or mounts into the fresh
# system from this machine goes through no symbolic link there (tests/no_links.sh).
#
# usage: tests/release_check.sh RELEASE [DEBS-DIR]    (RELEASE: bookworm or trixie; DEBS-DIR
#        holds the packages built on this machine, to install on that release)
set -euo pipefail
# unshare without --fork keeps this process, now in its new mount namespace: a signal to it
# still reaches the script's traps.
if [ "${TORVELIN_RELEASE_NAMESPACE:-}" != "$$" ]; then
    TORVELIN_RELEASE_NAMESPACE=$$ exec unshare --mount --propagation private -- \
        bash "${BASH_SOURCE[0]}" "$@"
fi
release=$1
debs=${2:-}
top=$(cd "$(dirname "$0")/.." && pwd)
# What it runs, and what it binds into the fresh system: the machine's own, unless a test of
# this script's cleanup puts stand-ins in their place (tests/release_cleanup_check.sh).
debootstrap=${TORVELIN_DEBOOTSTRAP:-debootstrap}
chroot=${TORVELIN_CHROOT:-chroot}
decoys=${TORVELIN_DECOY_SYSTEM:-}
# refuse_links: a path into the fresh system with no symbolic link in it.
source "$top/tests/no_links.sh"

# Everything of the run, the log included, is in one scratch folder, named by its real path.
# A path with a control character in it (a line end, say) is refused: nothing that names the
# folder may be split or misread.
scratch=${TMPDIR:-/tmp}
if [[ $scratch == *[[:cntrl:]]* ]]; then
    echo "release_check: TMPDIR holds a control character; give it a plain path" >&2
    exit 2
fi
# An earlier run that was killed leaves its folder (its mounts went with it): say so, and leave
# it, since a run still going has one too.
for earlier in "$scratch"/torvelin-*.??????; do
    [ -f "$earlier/pid" ] || continue
    owner=$(cat "$earlier/pid")
    if ! kill -0 "$owner" 2>/dev/null; then
        echo "release_check: $earlier is left from an earlier run (process $owner, ended);" \
            "nothing is mounted there: remove it" >&2
    fi
done
work=$(realpath "$(mktemp -d "$scratch/torvelin-$release.XXXXXX")")
echo $$ >"$work/pid"
root=$work/root
mkdir "$root"

# The mount points below the folder, from the kernel's own table, each ended by a NUL. Its
# fields escape a blank, a tab, a line end and a backslash as octal (\040); they are decoded
# and compared as text, never read as a pattern.
mounts_below() {
    local target
    while read -r _ _ _ _ target _; do
        target=$(printf '%b' "$target")
        if [[ $target == "$work" || $target == "$work"/* ]]; then
            printf '%s\0' "$target"
        fi
    done </proc/self/mountinfo
}

# The processes that run inside the fresh system: those whose root is its folder or a folder
# below it (a process there may chroot further in).
processes_inside() {
    local entry found
    for entry in /proc/[0-9]*; do
        found=$(readlink "$entry/root" 2>/dev/null) || continue
        [[ $found == "$root" || $found == "$root"/* ]] && echo "${entry#/proc/}"
    done
    return 0
}

# Ends what runs inside, then unmounts everything below the folder, retrying while a process
# still holds a mount, before anything is deleted; and deletes the folder only when nothing is
# mounted below it, and then on its own file system only.
cleanup() {
    local try pids
    trap - EXIT INT TERM HUP
    for signal in TERM KILL; do
        pids=$(processes_inside)
        if [ -n "$inside" ] && kill -0 "$inside" 2>/dev/null; then
            pids="$pids $inside"
        fi
        [ -z "${pids// /}" ] && break
        # shellcheck disable=SC2086
        kill -s "$signal" $pids 2>/dev/null || true
        sleep 1
    done
    for try in $(seq 1 20); do
        if [ "$(mounts_below | wc -c)" = 0 ]; then
            rm -rf --one-file-system "$work"
            return 0
        fi
        # Deepest first.
        mounts_below | sort -rz | while IFS= read -r -d '' target; do
            umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || true
        done
        sleep 1
    done
    echo "release_check: $work is still mounted; it is left in place" >&2
    return 1
}
on_signal() {
    cleanup || true
    exit "$1"
}
trap cleanup EXIT
trap 'on_signal 130' INT
trap 'on_signal 143' TERM
trap 'on_signal 129' HUP

step() { echo "=== $release: $*"; }
# A clean environment, as a new user's shell has. Where this machine gives Node.js an extra
# certificate authority (NODE_EXTRA_CA_CERTS, for a proxy on the way to the npm registry), the
# fresh system gets the same, so that npm reaches the registry there too.
extra_ca=()
# A step runs in the background and is waited for, so that a signal to this script is taken at
# once (bash takes a trapped signal only after a foreground command ends) and the cleanup ends
# it. It runs as the first process of a PID namespace: when that process ends, everything started
# in the namespace ends too. unshare, which starts it, is killed when this script ends in any way
# (its parent-death signal), and kills it in turn. The namespace's own /proc is mounted at PROC,
# in a mount namespace of the step's own: its processes find themselves there under their own
# numbers (LeakSanitizer, for one, reads its threads from /proc). run_step PROC COMMAND...
inside=""
run_step() {
    local proc=$1
    shift
    setpriv --pdeathsig KILL unshare --pid --kill-child=KILL --mount-proc="$proc" -- "$@" &
    inside=$!
    wait "$inside"
}
# A step in the fresh system: run_step with the namespace's /proc over the system's.
in_root() {
    run_step "$root/proc" "$chroot" "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=xterm "${extra_ca[@]}" bash -c "$1"
}

step "a fresh minimal system"
# The machine's own Debian mirror where its apt sources name one, else debootstrap's default.
# The machine's Debian mirrors, as its apt sources name them: the archive's, and the security
# updates' (its URI names "security").
mirrors=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p; s/^deb  *\(\[[^]]*\] *\)\{0,1\}\(http[^ ]*\) .*/\2/p' \
    /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
mirror=$(printf '%s\n' "$mirrors" | grep -v security | head -n 1 || true)
security=$(printf '%s\n' "$mirrors" | grep security | head -n 1 || true)
# debootstrap runs on this machine, as a step: what it starts (dpkg, the packages' scripts in
# the new system) and what it mounts there end with it, or with the check.
run_step /proc "$debootstrap" --variant=minbase --include=git "$release" "$root" \
    ${mirror:+"$mirror"} >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; exit 1; }
# What is written or mounted into the fresh system from here: its paths hold no link.
for path in proc sys dev etc/resolv.conf etc/apt/sources.list.d/security.list root/torvelin \
    root/extra-ca.crt root/debs; do
    refuse_links "$root" "$path" || exit 1
done
if [ "$release" = bookworm ] || [ "$release" = trixie ]; then
    # The security updates, as an installed system has them, from the machine's own security
    # mirror; where its sources name none, there is no host to take them from.
    if [ -n "$security" ]; then
        echo "deb $security $release-security main" >"$root/etc/apt/sources.list.d/security.list"
    else
        echo "release_check: this machine's apt sources name no security mirror: the fresh" \
            "system goes without the security updates" >&2
    fi
fi
if [ -n "$decoys" ]; then
    mount --bind "$decoys/proc" "$root/proc"
    mount --bind "$decoys/sys" "$root/sys"
else
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
fi
# Recursively, so that /dev/pts and /dev/shm are there for the terminal, wine and Chromium; a
# slave of the host's in the same command, so that no signal can come between the two and have
# the cleanup's unmounts reach the host's /dev where mounts are shared.
mount --rbind --make-rslave "${decoys:+$decoys}/dev" "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
    cp "$NODE_EXTRA_CA_CERTS" "$root/root/extra-ca.crt"
    extra_ca=(NODE_EXTRA_CA_CERTS=/root/extra-ca.crt)
fi
git clone -q "$top" "$root/root/torvelin"

if [ -n "$debs" ]; then
    step "the packages built here install and run"
    mkdir -p "$root/root/debs"
    cp "$debs"/torvelin_*_amd64.deb "$debs"/fonts-torvelin_*_all.deb "$root/root/debs/"
    in_root 'set -e; apt-get update -q >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./root/debs/*.deb >/dev/null
        torvelin 12345-6789 | cmp - /root/torvelin/tests/golden/result_12345-6789.out
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q torvelin fonts-torvelin >/dev/null
        echo "the packages install, run and purge"'
fi

# The README's two commands, taken from it as it prints them.
readme_command() { /usr/bin/python3 "$top/tests/doc_commands.py" "$top/README.md" "$1"; }
build_command=$(readme_command quick-start-build)
test_command=$(readme_command quick-start-test)

step "the README's first command: build and run"
in_root "set -e; cd /root/torvelin; $build_command"

step "the README's second command: every test"
in_root "set -e; cd /root/torvelin; $test_command"

step "the Debian packages: build, lintian, hardening, install, purge, autopkgtest"
in_root 'set -e; cd /root/torvelin
    tools/install-deps deb && tools/build-deb build/deb && tests/package_check.sh build/deb
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends autopkgtest >/dev/null
    source=$(mktemp -d); git archive HEAD | tar -x -C "$source"
    autopkgtest build/deb/torvelin_*_amd64.deb build/deb/fonts-torvelin_*_all.deb "$source/" -- null'
step "passed"
