#!/usr/bin/env bash
# The desktop program opening a large catalog given on the command line,
# against corvane-cli check of the same file, in one run (best of three):
#   open:   corvane FILE until idle with the tree shown   against  check FILE
#   memory: peak of the desktop open                       against  the stream
#   bench/desktop_open.sh [CLIENTS]     (default 100000, a file of about 300 MB)
# The program runs offscreen with CORVANE_QUIT_WHEN_IDLE=1, and with its own
# data and settings folders in a scratch folder (the open writes a
# checkpoint there). Needs the build in build/; builds what it runs. Scratch
# files go to ${TMPDIR:-/var/tmp} and are removed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_BUILD:-$root/build}"
clients="${1:-100000}"
cmake --build "$build" --target corvane corvane-cli corvane_make_catalog >/dev/null
cli="$build/src/cli/corvane-cli"
desktop="$build/src/app/corvane"
work="$(mktemp -d "${TMPDIR:-/var/tmp}/corvane-desktop.XXXXXX")"
trap 'rm -rf "$work"' EXIT
file="$work/catalog.crvn"
stream_bytes="$("$build/bench/corvane_make_catalog" "$file" "$clients")"

run_desktop() {
    rm -rf "$work/home"
    mkdir -p "$work/home"
    HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
        QT_QPA_PLATFORM=offscreen CORVANE_QUIT_WHEN_IDLE=1 "$@" "$desktop" --no-splash "$file"
}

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

# Seconds from the start of the program until it prints "idle" (the tree
# is shown and nothing is left to do), best of three. The program may go on
# finishing a checkpoint behind the window after that; it is not waited for.
best_idle() {
    local best_time=""
    for _ in 1 2 3; do
        local start
        start=$(date +%s.%N)
        run_desktop 2>/dev/null | {
            while read -r line && [ "$line" != idle ]; do :; done
            date +%s.%N >"$work/idle"
            cat >/dev/null
        }
        best_time=$(awk -v s="$start" -v e="$(cat "$work/idle")" -v b="$best_time" \
            'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    echo "$best_time"
}

cat "$file" >/dev/null # into the page cache
t_check=$(best "$cli" check "$file")
t_desktop=$(best_idle)
peak_kb=$(run_desktop /usr/bin/time -f %M 2>&1 >/dev/null | tail -1)

awk -v clients="$clients" -v sb="$stream_bytes" -v check="$t_check" -v desktop="$t_desktop" -v peak="$peak_kb" 'BEGIN {
    printf "catalog: %d clients, stream %.0f MB\n", clients, sb / 1e6
    printf "desktop open: %.3f s, check %.3f s   ratio %.2f (goal 1.5)\n", desktop, check, desktop / check
    printf "memory: peak of the desktop open %.0f MB, %.2f x the stream (goal 2.5)\n", peak / 1024, peak * 1024 / sb
}'
