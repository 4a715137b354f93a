# Sourced by the window tests: `display COMMAND...` runs a command under a virtual display with software
# OpenGL, portrait 720x1280 unless the script sets `screen` (WIDTHxHEIGHT) before sourcing this (the
# script exits with 77, a skip, where none can be made); `ok`, `fail`, `atLeast` and
# `atMost` count checks; `share` asks tools/pixels.py about a screenshot's pixels.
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

failures=0
passes=0
ok() { echo "ok   $1"; passes=$((passes + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
share() { python3 "$(dirname "${BASH_SOURCE[0]}")/pixels.py" "$@"; }
atLeast() {  # atLeast NAME VALUE MINIMUM
    if python3 -c "import sys; sys.exit(0 if float('$2') >= float('$3') else 1)"; then ok "$1 ($2)"; else fail "$1 ($2 < $3)"; fi
}
atMost() {  # atMost NAME VALUE MAXIMUM
    if python3 -c "import sys; sys.exit(0 if float('$2') <= float('$3') else 1)"; then ok "$1 ($2)"; else fail "$1 ($2 > $3)"; fi
}
