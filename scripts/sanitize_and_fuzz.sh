#!/usr/bin/env bash
# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-asan), then every fuzz target for a minute; any sanitizer report
# fails. Run after ./test.sh (it installs what the build needs).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
started=$SECONDS


echo "== tests with ASan + UBSan (build-asan)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
cmake --build build-asan -j"$(nproc)"
(
    cd build-asan
    # Qt's own allocations at exit are not ours to chase; any other report
    # stops the test that met it.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 900
)

echo "== fuzzing, 60 s per target"
fuzz/run.sh "${CORVANE_CI_FUZZ_SECONDS:-60}"
echo "CI done in $((SECONDS - started)) s"
