# Sourced by the window tests: `display COMMAND...` runs a command under a virtual display with software
# OpenGL, portrait 720x1280 unless the script sets `screen` (WIDTHxHEIGHT) before sourcing this (the
# script exits with 77, a skip, where none can be made); the counted checks come from tools/checks.sh.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skip: xvfb-run is not installed (Debian package xvfb), so no virtual display can be made"
    exit 77
fi
display() {
    # In a sanitizer build the leak check is left to the headless runs: the display drivers unload before
    # it and leave blocks that no stack can name.
    xvfb-run -a -s "-screen 0 ${screen:-720x1280}x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"
}
if ! display true >/dev/null 2>&1; then
    echo "skip: xvfb-run cannot start a virtual display here"
    exit 77
fi

# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
