#!/usr/bin/env bash
# Builds Corvane (installing what it needs) and starts it.
# Usage: ./run.sh [catalog.crvn]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
corvane_install_packages
corvane_build --target corvane corvane-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Corvane: нет графического экрана (DISPLAY не задан); запустите программу так: xvfb-run -a ./run.sh${*:+ $*}" >&2
    exit 1
fi
exec "$CORVANE_BUILD/src/app/corvane" "$@"
