#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) and runs each
# for the given number of seconds (default 60), as many at a time as there
# are cores.
#   fuzz/run.sh [SECONDS] [TARGET...]
#   targets: catalog_file stream run_length protected_file payload csv quillon vcard
# The build folder is build-asan/ (the one scripts/sanitize_and_fuzz.sh makes
# with the tests in it), or CORVANE_FUZZ_BUILD. The seeds in
# fuzz/corpus/<target> are read, never written: new inputs go to
# <build>/corpus/<target>. An input that crashes, hangs or leaks is saved as
# <build>/findings/<target>/crash-… and the script fails; copy it into
# fuzz/corpus/<target>/ so the normal test suite keeps it as a regression case.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(catalog_file stream run_length protected_file payload csv quillon vcard)
build="${CORVANE_FUZZ_BUILD:-$root/build-asan}"
jobs="${CORVANE_FUZZ_JOBS:-$(nproc)}"

# A folder made elsewhere keeps its own settings (the tests in it stay);
# a new one gets only what the fuzzers need.
if [ ! -f "$build/CMakeCache.txt" ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCORVANE_FUZZ=ON -DCORVANE_WERROR=OFF -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

dictionary() {
    case "$1" in
    catalog_file | stream) echo "$root/fuzz/stream.dict" ;;
    *) [ -f "$root/fuzz/$1.dict" ] && echo "$root/fuzz/$1.dict" ;;
    esac
    return 0
}

# One target; its whole output goes to <build>/fuzz_<target>.log.
fuzz_one() {
    local target="$1"
    local work="$build/corpus/$target" findings="$build/findings/$target" log="$build/fuzz_$target.log"
    mkdir -p "$work" "$findings"
    local dict=()
    local file
    file="$(dictionary "$target")"
    [ -n "$file" ] && dict=(-dict="$file")
    # Run from the build folder: whatever a target writes by a relative name
    # stays out of the source tree.
    cd "$build"
    "$build/fuzz/fuzz_$target" "$work" "$root/fuzz/corpus/$target" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1
}

report() {
    local target="$1" status="$2" log="$build/fuzz_$1.log"
    if [ "$status" -ne 0 ]; then
        tail -40 "$log"
        echo "fuzz_$target found a fault (exit $status); the input is in $build/findings/$target/" >&2
        failed=1
    else
        echo "fuzz_$target: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs," \
            "$(grep -E '^stat::new_units_added' "$log" | awk '{print $2}') new inputs"
    fi
}

echo "fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
failed=0
declare -A running=()
# Waits for any one fuzzer to end and reports it.
reap() {
    local finished="" status=0
    wait -n -p finished "${!running[@]}" || status=$?
    report "${running[$finished]}" "$status"
    unset "running[$finished]"
}
for target in "${targets[@]}"; do
    while [ ${#running[@]} -ge "$jobs" ]; do reap; done
    fuzz_one "$target" &
    running[$!]="$target"
done
while [ ${#running[@]} -gt 0 ]; do reap; done
exit $failed
