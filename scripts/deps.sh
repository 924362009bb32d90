#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need, when any is missing.
# Sourced by scripts/test, scripts/run and scripts/bench.
WB_PACKAGES=(g++ cmake ninja-build qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
             libasound2-dev fonts-thai-tlwg xvfb xauth poppler-utils socat sqlite3
             python3 python3-dbf python3-dbfread dpkg-dev file
             clang libclang-rt-dev strace
             libfuse3-dev fuse3 pkg-config)

wb_install_deps() {
    local missing=()
    for p in "${WB_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

wb_build() {
    local dir="$1"; shift
    cmake -S "$WB_ROOT" -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir"
}
