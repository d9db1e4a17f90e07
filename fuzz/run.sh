#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) in
# build-fuzz/ and runs each for the given number of seconds (default 60).
#   fuzz/run.sh [SECONDS] [TARGET...]      targets: catalog_file stream run_length protected_file
# The seeds in fuzz/corpus/<target> are read, never written: new inputs go to
# build-fuzz/corpus/<target>. An input that crashes, hangs or leaks is saved
# as build-fuzz/findings/<target>/crash-… and the script fails; copy it into
# fuzz/corpus/<target>/ so the normal test suite keeps it as a regression case.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(catalog_file stream run_length protected_file)
build="${CORVANE_FUZZ_BUILD:-$root/build-fuzz}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCORVANE_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=0
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$work" "$findings"
    dict=()
    [ "$target" != run_length ] && [ "$target" != protected_file ] && dict=(-dict="$root/fuzz/stream.dict")
    echo "== fuzz_$target: $seconds s"
    if ! "$build/fuzz/fuzz_$target" "$work" "$root/fuzz/corpus/$target" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 2>"$build/fuzz_$target.log"; then
        tail -40 "$build/fuzz_$target.log"
        echo "fuzz_$target found a fault; the input is in $findings/" >&2
        failed=1
    else
        grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/fuzz_$target.log" || true
    fi
done
exit $failed
