#!/usr/bin/env bash
# Checks that tests/release_check.sh cleans up safely, as root: with decoy folders bound where
# the host's /proc, /sys and /dev would be (the /dev decoy a shared mount with a mount inside,
# as systemd's /dev and /dev/pts are), stand-ins for debootstrap and chroot, and a TMPDIR that
# holds a blank and a [, a step that fails, a run ended by SIGTERM, SIGHUP or SIGINT while a
# step runs, and one whose step has a process that chroots further in, must each leave every
# decoy file in place, nothing mounted, no process of the run behind and no scratch file. A
# TMPDIR with a line end in it is refused before anything is made; a run ended by SIGKILL leaves
# nothing mounted and no process, and the next run names the folder it left.
#
# usage: tests/release_cleanup_check.sh   (as root)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tests/failures.sh"
[ "$(id -u)" = 0 ] || { echo "release_cleanup_check: run it as root" >&2; exit 2; }

scratch=$(realpath "$(mktemp -d "/tmp/torvelin cleanup [check].XXXXXX")")
trap 'umount -R "$scratch"/tmp/*/root/* 2>/dev/null || true
    umount -R "$scratch/decoys/dev" 2>/dev/null || true
    rm -rf --one-file-system "$scratch"' EXIT
mkdir -p "$scratch/tmp" "$scratch/bin"
mkdir -p "$scratch/decoys/dev"
mount -t tmpfs decoy-dev "$scratch/decoys/dev"
mkdir "$scratch/decoys/dev/pts"
mount -t tmpfs decoy-pts "$scratch/decoys/dev/pts"
mount --make-rshared "$scratch/decoys/dev"
echo pts >"$scratch/decoys/dev/pts/keep"
for part in proc sys dev; do
    mkdir -p "$scratch/decoys/$part/inner"
    echo "$part" >"$scratch/decoys/$part/inner/keep"
done
# A program that waits for ever, with no library to load: what runs in a chroot further in.
printf '#include <unistd.h>\nint main(void) { for (;;) pause(); }\n' |
    gcc -static -O2 -x c - -o "$scratch/bin/sleeper"

# debootstrap: a system of empty folders. chroot: as asked by the test, fail at once, or stay
# until it is ended, saying where it runs.
cat >"$scratch/bin/debootstrap" <<'STANDIN'
#!/bin/sh
# The target folder is the one argument that is an absolute path.
for argument; do case $argument in /*) root=$argument ;; esac; done
mkdir -p "$root/proc" "$root/sys" "$root/dev" "$root/etc/apt/sources.list.d" "$root/root"
STANDIN
# The step runs in a PID namespace of its own, where its process numbers are not the host's: it
# says that it has started, and the check finds it by its sleep's unusual length.
cat >"$scratch/bin/chroot" <<'STANDIN'
#!/bin/sh
case $CLEANUP_MODE in
fail) exit 1 ;;
stay) echo started >"$CLEANUP_STARTED"; exec sleep "$CLEANUP_SLEEP" ;;
nested)
    mkdir -p "$1/deeper"
    cp "$CLEANUP_SLEEPER" "$1/deeper/sleeper"
    /usr/sbin/chroot "$1/deeper" /sleeper &
    echo started >"$CLEANUP_STARTED"
    exec sleep "$CLEANUP_SLEEP" ;;
esac
STANDIN
chmod +x "$scratch/bin/debootstrap" "$scratch/bin/chroot"

sleep=300.$$
# The host's number of the step's process: the sleep of that length.
step_process() {
    local entry
    for entry in /proc/[0-9]*; do
        [ "$(tr '\0' ' ' <"$entry/cmdline" 2>/dev/null)" = "sleep $sleep " ] && echo "${entry#/proc/}"
    done
    return 0
}

# The check with the stand-ins, as one command: started in the background, its process is the
# script's own, which the signal goes to. A background job of a script starts with SIGINT
# ignored, which no trap can then take: env gives it back its default, as a terminal's
# foreground job has it.
check_command=(env --default-signal=INT TMPDIR="$scratch/tmp" TORVELIN_DEBOOTSTRAP="$scratch/bin/debootstrap"
    TORVELIN_CHROOT="$scratch/bin/chroot" TORVELIN_DECOY_SYSTEM="$scratch/decoys"
    CLEANUP_STARTED="$scratch/started" CLEANUP_SLEEP="$sleep" CLEANUP_SLEEPER="$scratch/bin/sleeper"
    bash "$top/tests/release_check.sh" trixie)

# The processes whose root or working folder is below the scratch folder.
processes_below() {
    local entry link
    for entry in /proc/[0-9]*; do
        for link in root cwd; do
            [[ "$(readlink "$entry/$link" 2>/dev/null)" == "$scratch"/tmp/* ]] &&
                echo "${entry#/proc/}" && break
        done
    done
    return 0
}

# After each run: the decoys whole, nothing mounted, running or left below the scratch TMPDIR.
expect_clean() {
    local what=$1 part mounted before=$failures
    for part in proc sys dev; do
        [ "$(cat "$scratch/decoys/$part/inner/keep" 2>/dev/null)" = "$part" ] ||
            fail "$what: the decoy $part lost its files"
    done
    mountpoint -q "$scratch/decoys/dev/pts" && [ "$(cat "$scratch/decoys/dev/pts/keep")" = pts ] ||
        fail "$what: the decoy /dev/pts was unmounted or emptied"
    [ -z "$(processes_below)" ] || fail "$what: processes run on below the folder: $(processes_below)"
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

# A line end in TMPDIR: refused before anything is made or mounted.
lined="$scratch/tmp/line
end"
mkdir "$lined"
status=0
CLEANUP_MODE=fail "${check_command[@]/#TMPDIR=*/TMPDIR=$lined}" >"$scratch/log" 2>&1 ||
    status=$?
[ "$status" = 2 ] || fail "a line end in TMPDIR: exit status $status, not 2"
grep -q 'TMPDIR holds a control character' "$scratch/log" || fail "a line end in TMPDIR: $(cat "$scratch/log")"
[ -z "$(ls -A "$lined")" ] || fail "a line end in TMPDIR: made $(ls -A "$lined")"
rmdir "$lined"
expect_clean "a line end in TMPDIR"

# Whether the step found by start_staying still runs (never true where none was found).
runs_on() { [ -n "$step" ] && kill -0 "$step" 2>/dev/null; }

# Starts the check with its step staying until it is ended; sets check (its process) and step.
start_staying() {
    rm -f "$scratch/started"
    CLEANUP_MODE=$1 "${check_command[@]}" >"$scratch/log" 2>&1 &
    check=$!
    step=""
    for _ in $(seq 1 100); do
        [ -s "$scratch/started" ] && step=$(step_process) && [ -n "$step" ] && break
        sleep 0.1
    done
    [ -n "$step" ] || { cat "$scratch/log"; fail "$1: the step never started"; }
}

# A process in the fresh system that chroots further in, below its folder, ends with the run.
start_staying nested
kill -s TERM "$check"
status=0
wait "$check" || status=$?
[ "$status" != 0 ] || fail "nested: release_check.sh exited with 0"
expect_clean "SIGTERM while a step runs, a process chrooted further in"

# SIGKILL: no trap runs, yet nothing stays mounted and the step ends with the check; the
# folder stays, and the next run names it.
start_staying stay
kill -s KILL "$check"
wait "$check" || true
for _ in $(seq 1 50); do
    runs_on || break
    sleep 0.1
done
runs_on && { fail "SIGKILL: the step runs on"; kill -9 "$step"; }
left=$(ls -A "$scratch/tmp")
[ -n "$left" ] || fail "SIGKILL: no folder was left to name"
status=0
CLEANUP_MODE=fail "${check_command[@]}" >"$scratch/log" 2>&1 || status=$?
grep -qF "$scratch/tmp/$left is left from an earlier run" "$scratch/log" ||
    fail "after SIGKILL the next run does not name $left: $(cat "$scratch/log")"
rm -rf --one-file-system "${scratch:?}/tmp/$left"
expect_clean "SIGKILL while a step runs, then a run"

for signal in TERM HUP INT; do
    start_staying stay
    kill -s "$signal" "$check"
    status=0
    wait "$check" || status=$?
    [ "$status" != 0 ] || fail "SIG$signal: release_check.sh exited with 0"
    runs_on && { fail "SIG$signal: the step runs on"; kill -9 "$step"; }
    expect_clean "SIG$signal while a step runs"
done
finish
