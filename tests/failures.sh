# What every check script shares: failures are counted, each with a line that says what
# failed, and the script ends with status 1 when there was any. Sourced, not run.

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Compares a file with the expected bytes, and shows the start of what differs.
expect_file() {
    local actual=$1 expected=$2 what=$3
    if [ ! -f "$actual" ]; then
        fail "$what: no output file"
    elif ! cmp -s "$actual" "$expected"; then
        fail "$what differs"
        cmp "$actual" "$expected" || true
        od -c "$actual" | head -20
    fi
}

# Ends the check: status 1 when anything failed.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "ok"
}
