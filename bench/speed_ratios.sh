#!/usr/bin/env bash
# Opening and saving a large catalog against what the machine can do, as
# ratios measured in one run (best of three each):
#   open:  corvane-cli check FILE            against  cat FILE > /dev/null,
#          and against reading the file into one buffer (dd bs=FILE), the
#          least a program that holds the catalog in memory must do
#   save:  (corvane-cli rekey FILE OUT) - check  against  dd … conv=fdatasync
# and the peak memory of a save against the size of the stream.
#   bench/speed_ratios.sh [CLIENTS]     (default 100000, a file of about 300 MB)
# Needs the build in build/ (configured as the README says); builds the two
# programs it runs. Scratch files go to ${TMPDIR:-/var/tmp} and are removed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_BUILD:-$root/build}"
clients="${1:-100000}"
cmake --build "$build" --target corvane-cli corvane_make_catalog >/dev/null
cli="$build/src/cli/corvane-cli"
work="$(mktemp -d "${TMPDIR:-/var/tmp}/corvane-speed.XXXXXX")"
trap 'rm -rf "$work"' EXIT
file="$work/catalog.crvn"
out="$work/out.crvn"

stream_bytes="$("$build/bench/corvane_make_catalog" "$file" "$clients")"
file_bytes="$(stat -c %s "$file")"

# Seconds of the best of three runs of a command.
best() {
    local best_time=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best_time=$(awk -v s="$start" -v e="$end" -v b="$best_time" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    echo "$best_time"
}

cat "$file" >/dev/null # into the page cache
t_cat=$(best sh -c "cat '$file' >/dev/null")
# The least any program that holds the catalog in memory must do: read the
# whole file into one buffer of fresh memory (cat reuses one small buffer,
# so it never pays for the pages a catalog of this size occupies).
t_hold=$(best dd if="$file" of=/dev/null bs="$file_bytes" count=1)
t_check=$(best "$cli" check "$file")
t_dd=$(best dd if="$file" of="$out" bs=1M conv=fdatasync)
rm -f "$out"
t_rekey=$(best "$cli" rekey "$file" "$out" --code "${CORVANE_DEFAULT_CODE:-CRVN}" --new-code "${CORVANE_DEFAULT_CODE:-CRVN}")
peak_kb=$(/usr/bin/time -f %M "$cli" rekey "$file" "$out" --code "${CORVANE_DEFAULT_CODE:-CRVN}" \
    --new-code "${CORVANE_DEFAULT_CODE:-CRVN}" 2>&1 >/dev/null | tail -1)
open_peak_kb=$(/usr/bin/time -f %M "$cli" check "$file" 2>&1 >/dev/null | tail -1)

awk -v clients="$clients" -v sb="$stream_bytes" -v fb="$file_bytes" -v cat="$t_cat" -v check="$t_check" -v hold="$t_hold" \
    -v dd="$t_dd" -v rekey="$t_rekey" -v peak="$peak_kb" -v openpeak="$open_peak_kb" 'BEGIN {
    save = rekey - check
    printf "catalog: %d clients, stream %.0f MB, file %.0f MB\n", clients, sb / 1e6, fb / 1e6
    printf "open:  check %.3f s, cat %.3f s      ratio %.2f (goal 3.0)\n", check, cat, check / cat
    printf "       file read into memory (dd bs=file) %.3f s = %.2f x cat; check = %.2f x that\n", hold, hold / cat, check / hold
    printf "save:  %.3f s (rekey %.3f s - check), dd %.3f s  ratio %.2f (goal 1.3)\n", save, rekey, dd, save / dd
    printf "memory: peak of open + save %.0f MB, %.2f x the stream; of the open alone %.0f MB\n", peak / 1024, peak * 1024 / sb, openpeak / 1024
    printf "        the save adds %.0f MB to the open, %.2f x the stream\n", (peak - openpeak) / 1024, (peak - openpeak) * 1024 / sb
}'
