#!/usr/bin/env bash
# Installs the Debian packages needed to build and test the game, if any are missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Everything the build needs. Add new dependencies here.
PACKAGES=(
    cmake
    g++
    make
    nlohmann-json3-dev
    libglm-dev
    libcli11-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libstb-dev
    libbullet-dev
    libbox2d-dev
    # The window, its drawing, sound and font
    libsdl2-dev
    libsdl2-mixer-dev
    libepoxy-dev
    fonts-dejavu-core
    # Video clips: FFmpeg's libraries decode them, its ffmpeg tool makes the demonstration clip
    libavformat-dev
    libavcodec-dev
    libswscale-dev
    libavutil-dev
    ffmpeg
    # The window test: a virtual display with software OpenGL
    xvfb
    xauth
    libgl1-mesa-dri
    # ./check keeps the sources in the format of .clang-format, and builds them with clang as well
    clang-format
    clang
    # The kill test reads the settings and report files
    jq
    # The fuzz targets (fuzz/run): clang's libFuzzer runtime, libclang_rt.fuzzer-x86_64.a
    libclang-rt-14-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "==> dependencies: all ${#PACKAGES[@]} packages are installed"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
if [[ "$(id -u)" -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo --preserve-env=DEBIAN_FRONTEND)
else
    echo "==> dependencies: missing ${missing[*]}; run as root:" >&2
    echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "==> dependencies: installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
