#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need, if any are missing: emscripten (the
# compiler, with Node.js), ccache (which keeps its compiles between runs), and Chromium (the test's
# browser).
set -euo pipefail
PACKAGES=(emscripten ccache chromium)
missing=()
for package in "${PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
    echo "==> browser build: all ${#PACKAGES[@]} packages are installed"
    exit 0
fi
export DEBIAN_FRONTEND=noninteractive
if [[ "$(id -u)" -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "==> missing packages: ${missing[*]}; install them as root (apt-get install ${missing[*]})" >&2
    exit 1
fi
echo "==> installing ${missing[*]}"
"${as_root[@]}" apt-get install -y "${missing[@]}"
