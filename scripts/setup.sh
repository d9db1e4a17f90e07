#!/usr/bin/env bash
# Installs the Debian packages Corvane builds with (only those missing) and
# configures and builds the tree in build/. Sourced by run.sh and test.sh.
set -euo pipefail

CORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CORVANE_BUILD="${CORVANE_BUILD:-$CORVANE_ROOT/build}"

corvane_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libvulkan-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libsodium-dev
    clang
    xvfb xauth
)

# Extra package names may follow (the test command adds the browser that
# renders the reports).
corvane_install_packages() {
    local missing=()
    for package in "${corvane_packages[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Устанавливаются пакеты: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

corvane_build() {
    cmake -S "$CORVANE_ROOT" -B "$CORVANE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$CORVANE_BUILD" -j"$(nproc)" "$@"
}
