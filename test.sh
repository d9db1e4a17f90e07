#!/usr/bin/env bash
# Builds Corvane (installing what it needs) and runs every test headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"
corvane_install_packages chromium
corvane_build
cd "$CORVANE_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
