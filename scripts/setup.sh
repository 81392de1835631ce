#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian packages that are missing (only then does
# it touch apt), configures build/ with Ninja once and builds incrementally.
set -euo pipefail

RW_PACKAGES=(g++ cmake ninja-build ccache pkg-config zlib1g-dev qt6-base-dev libgl1-mesa-dev
             libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev xvfb xauth
             python3 unzip libxml2-utils dpkg-dev file sox mediainfo)
                                           # the audio and ZIP tests read the outputs with Python's wave/zipfile
                                           # and unzip -t; the Nuendo XML tests check archives with xmllint;
                                           # dpkg-dev and file let CPack find the package's dependencies; the
                                           # splitter's tests read its files with sox and mediainfo

rw_install_missing() {
    local missing=()
    for p in "${RW_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}" >&2
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

# Configures the build folder once (arguments go to CMake); sets RW_BUILD to its path.
rw_configure() {
    local root build
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    build="${RW_BUILD_DIR:-$root/build}"
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    # Paths relative to the checkout, so that a fresh clone elsewhere still hits the cache.
    export CCACHE_BASEDIR="$root"
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >&2
    fi
    RW_BUILD="$build"
}

# Builds everything: the programs, the tests and the benchmarks.
rw_build() {
    rw_configure "$@"
    cmake --build "$RW_BUILD" -- -j"$(nproc)" >&2
}

# Builds only the two programs (the desktop program when it is configured), not the tests.
rw_build_programs() {
    local targets=(reelwrangler-cli)
    rw_configure "$@"
    if ninja -C "$RW_BUILD" -t targets all 2>/dev/null | grep -q '^reelwrangler:'; then targets+=(reelwrangler); fi
    cmake --build "$RW_BUILD" --target "${targets[@]}" -- -j"$(nproc)" >&2
}
