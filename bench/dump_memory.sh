#!/bin/sh
# Peak memory and time of `corvane-cli dump` on a generated catalog of
# 100,000 clients, next to the size of its decoded stream.
# Usage: bench/dump_memory.sh <build folder>
set -e
build=${1:-build}
catalog=$(mktemp --suffix=.crvn)
trap 'rm -f "$catalog"' EXIT
CORVANE_BENCH_KEEP_CATALOG="$catalog" "$build/bench/corvane_bench" \
    --benchmark_filter='readCatalog/100000' --benchmark_counters_tabular=true
/usr/bin/time -f 'dump: peak %M KB, %e s' "$build/src/cli/corvane-cli" dump "$catalog" > /dev/null
ls -l "$catalog"
