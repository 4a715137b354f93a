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

# shellcheck source=install-packages.sh
source scripts/install-packages.sh
install_packages dependencies "${PACKAGES[@]}"
