#!/usr/bin/env bash
# The second half of CI, run after ./test.sh (which installs what the build
# needs): one clang build folder, build-asan/, with AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole tree and the libFuzzer targets
# beside the tests. The tests run there first, then every fuzz target for
# 60 s, two at a time. Any sanitizer report fails.
#   scripts/sanitize_and_fuzz.sh [FUZZ_SECONDS]
# One folder serves both because the core compiled with the sanitizers is
# the bulk of the build: a second folder would compile it twice. -O1 and
# -g1 compile much faster than -O2 -g and still give stacks with lines.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_ASAN_BUILD:-$root/build-asan}"
seconds="${1:-${CORVANE_CI_FUZZ_SECONDS:-60}}"

stage() { echo "== $(date -u +%H:%M:%S) $*"; }

stage "configure $build (clang, ASan + UBSan + libFuzzer)"
started=$SECONDS
# The compiler is fixed when a folder is made; naming it again on an
# existing folder would make cmake throw the cache away.
compiler=()
[ -f "$build/CMakeCache.txt" ] || compiler=(-DCMAKE_CXX_COMPILER=clang++)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" "${compiler[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCORVANE_FUZZ=ON -DCORVANE_WERROR=OFF -DCORVANE_BUILD_TESTS=ON -DCORVANE_BUILD_BENCH=OFF >/dev/null

stage "build (tests and fuzz targets)"
cmake --build "$build" -j"$(nproc)"
build_seconds=$((SECONDS - started))

stage "tests with ASan + UBSan"
started=$SECONDS
failed=()
(
    cd "$build"
    # Qt keeps allocations until exit that are not ours to chase, so leaks
    # are left to the fuzzers (which check each input); any other report
    # stops the test that met it and fails it.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 900
) || failed+=("tests")
test_seconds=$((SECONDS - started))

# The fuzzers run even after a failed test: each stage's findings are
# reported in one CI run.
stage "fuzzing, $seconds s per target"
started=$SECONDS
CORVANE_FUZZ_BUILD="$build" "$root/fuzz/run.sh" "$seconds" || failed+=("fuzzing")
fuzz_seconds=$((SECONDS - started))

echo "sanitizer build ${build_seconds} s, sanitizer tests ${test_seconds} s, fuzzing ${fuzz_seconds} s"
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
