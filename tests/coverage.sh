#!/usr/bin/env bash
# Line and branch coverage of the core and the Linux layer, by the test suite and by the fuzz
# corpus, as a report (llvm-cov): the tests run once in an instrumented build, the fuzz
# target runs once over every input of the corpora, and the profiles are merged.
#
# usage: tests/coverage.sh [CORPUS...]     (the seeds in tests/fuzz/corpus are always run)
set -euo pipefail
cd "$(dirname "$0")/.."

# LLVM's tools of the same version as the clang that built the code.
version=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -n 1)
tool() {
    local name
    for name in "$1-$version" "$1"; do
        command -v "$name" && return
    done
    echo "coverage: no $1 (Debian: llvm-$version)" >&2
    exit 1
}
profdata=$(tool llvm-profdata)
cov=$(tool llvm-cov)

build=build/coverage
profiles=$build/profiles
cmake --preset coverage >/dev/null
cmake --build --preset coverage >/dev/null
rm -rf "$profiles"
mkdir -p "$profiles"
# %p: one profile a process, since the program tests start the program many times.
LLVM_PROFILE_FILE=$PWD/$profiles/test-%p.profraw ctest --test-dir "$build" -j "$(nproc)" \
    --output-on-failure >"$build/ctest.log" || { tail -n 40 "$build/ctest.log"; exit 1; }
corpora=(tests/fuzz/corpus "$@")
LLVM_PROFILE_FILE=$PWD/$profiles/fuzz-%p.profraw "$build/tests/torvelin_fuzz" -runs=0 \
    "${corpora[@]}" >"$build/fuzz.log" 2>&1 || { tail -n 20 "$build/fuzz.log"; exit 1; }
"$profdata" merge -sparse "$profiles"/*.profraw -o "$build/all.profdata"

# The scope: the core and the Linux layer. The tests' own files, the system's headers and the
# other platforms' layers are left out of the report.
ignore='(^|/)tests/|^/usr/|src/platform/(windows|dos|web|freestanding)'
objects=("$build/torvelin" -object "$build/tests/torvelin_core_tests"
    -object "$build/tests/torvelin_fuzz")
echo "Coverage by the test suite and the fuzz corpus ($(find "${corpora[@]}" -type f | wc -l) inputs):"
"$cov" report -show-branch-summary "${objects[@]}" -instr-profile="$build/all.profdata" \
    -ignore-filename-regex="$ignore"
# The lines that nothing reached, if any.
unreached=$("$cov" show "${objects[@]}" -instr-profile="$build/all.profdata" \
    -ignore-filename-regex="$ignore" -compilation-dir=. -show-line-counts -use-color=false |
    awk '/^[^ |]+:$/ { file = $0 } /^ *[0-9]+\| *0\|/ { print file " " $0 }')
echo "${unreached:-every line reached}"
