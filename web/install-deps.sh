#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need, if any are missing: emscripten (the
# compiler, with Node.js), ccache (which keeps its compiles between runs), brotli (the pre-compressed
# copies of the page's files beside gzip's) and Chromium (the test's
# browser).
set -euo pipefail
# shellcheck source=../scripts/install-packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/install-packages.sh"
install_packages "browser build" emscripten ccache brotli chromium
