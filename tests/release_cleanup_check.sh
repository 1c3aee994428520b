#!/usr/bin/env bash
# Checks that tests/release_check.sh cleans up safely, as root: with decoy folders bound where
# the host's /proc, /sys and /dev would be, stand-ins for debootstrap and chroot, and a TMPDIR
# that holds a blank and a [, a step that fails and a run ended by SIGTERM, SIGHUP or SIGINT
# while a step runs must each leave every decoy file in place, nothing mounted, no process of
# the run behind and no scratch file.
#
# usage: tests/release_cleanup_check.sh   (as root)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tests/failures.sh"
[ "$(id -u)" = 0 ] || { echo "release_cleanup_check: run it as root" >&2; exit 2; }

scratch=$(realpath "$(mktemp -d "/tmp/torvelin cleanup [check].XXXXXX")")
trap 'umount -R "$scratch"/tmp/*/root/* 2>/dev/null || true; rm -rf --one-file-system "$scratch"' EXIT
mkdir -p "$scratch/tmp" "$scratch/bin"
for part in proc sys dev; do
    mkdir -p "$scratch/decoys/$part/inner"
    echo "$part" >"$scratch/decoys/$part/inner/keep"
done

# debootstrap: a system of empty folders. chroot: as asked by the test, fail at once, or stay
# until it is ended, saying where it runs.
cat >"$scratch/bin/debootstrap" <<'STANDIN'
#!/bin/sh
# The target folder is the one argument that is an absolute path.
for argument; do case $argument in /*) root=$argument ;; esac; done
mkdir -p "$root/proc" "$root/sys" "$root/dev" "$root/etc/apt/sources.list.d" "$root/root"
STANDIN
cat >"$scratch/bin/chroot" <<'STANDIN'
#!/bin/sh
case $CLEANUP_MODE in
fail) exit 1 ;;
stay) echo $$ >"$CLEANUP_PID"; exec sleep 300 ;;
esac
STANDIN
chmod +x "$scratch/bin/debootstrap" "$scratch/bin/chroot"

# The check with the stand-ins, as one command: started in the background, its process is the
# script's own, which the signal goes to. A background job of a script starts with SIGINT
# ignored, which no trap can then take: env gives it back its default, as a terminal's
# foreground job has it.
check_command=(env --default-signal=INT TMPDIR="$scratch/tmp" TORVELIN_DEBOOTSTRAP="$scratch/bin/debootstrap"
    TORVELIN_CHROOT="$scratch/bin/chroot" TORVELIN_DECOY_SYSTEM="$scratch/decoys"
    CLEANUP_PID="$scratch/pid" bash "$top/tests/release_check.sh" trixie)

# After each run: the decoys whole, nothing mounted or left below the scratch TMPDIR.
expect_clean() {
    local what=$1 part mounted before=$failures
    for part in proc sys dev; do
        [ "$(cat "$scratch/decoys/$part/inner/keep" 2>/dev/null)" = "$part" ] ||
            fail "$what: the decoy $part lost its files"
    done
    mounted=$(awk '{ print $5 }' /proc/self/mountinfo | while read -r target; do
        target=$(printf '%b' "$target")
        [[ $target == "$scratch"/tmp/* ]] && echo "$target"; done || true)
    [ -z "$mounted" ] || fail "$what: still mounted: $mounted"
    [ -z "$(ls -A "$scratch/tmp")" ] || fail "$what: left behind: $(ls -A "$scratch/tmp")"
    [ "$failures" != "$before" ] || echo "$what: decoys whole, nothing mounted, nothing left"
}

status=0
CLEANUP_MODE=fail "${check_command[@]}" >"$scratch/log" 2>&1 || status=$?
[ "$status" != 0 ] || fail "a failing step: release_check.sh exited with 0"
expect_clean "a failing step"

for signal in TERM HUP INT; do
    rm -f "$scratch/pid"
    CLEANUP_MODE=stay "${check_command[@]}" >"$scratch/log" 2>&1 &
    check=$!
    for _ in $(seq 1 100); do
        [ -s "$scratch/pid" ] && break
        sleep 0.1
    done
    [ -s "$scratch/pid" ] || { cat "$scratch/log"; fail "SIG$signal: the step never started"; }
    step=$(cat "$scratch/pid")
    kill -s "$signal" "$check"
    status=0
    wait "$check" || status=$?
    [ "$status" != 0 ] || fail "SIG$signal: release_check.sh exited with 0"
    kill -0 "$step" 2>/dev/null && { fail "SIG$signal: the step runs on"; kill -9 "$step"; }
    expect_clean "SIG$signal while a step runs"
done
finish
