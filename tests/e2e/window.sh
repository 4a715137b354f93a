#!/usr/bin/env bash
# The game in a window under a virtual display: the automatic player plays level 1 while screenshots are
# taken at the start, in the middle and at the win, and their pixels are checked. Skips (exit 77) where
# no virtual display can be made.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skip: xvfb-run is not installed (Debian package xvfb), so no virtual display can be made"
    exit 77
fi
display() {  # runs a command under a virtual portrait display with software OpenGL
    # In a sanitizer build the leak check is left to the headless runs: the display drivers unload before
    # it and leave blocks that no stack can name.
    xvfb-run -a -s "-screen 0 720x1280x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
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

shot() {  # shot NAME FRAMES: level 1 under the automatic player, a picture of frame FRAMES
    local out
    out="$(display "$jelly" --autoplay --frames "$2" --screenshot "$work/$1.png" --assets "$assets" 2>&1)"
    if [[ $? -ne 0 || ! -s "$work/$1.png" ]]; then
        fail "screenshot-$1"; echo "$out"; return 1
    fi
    ok "screenshot-$1"
}
share() { python3 "$here/tools/pixels.py" "$@"; }
atLeast() {  # atLeast NAME VALUE MINIMUM
    if python3 -c "import sys; sys.exit(0 if float('$2') >= float('$3') else 1)"; then ok "$1 ($2)"; else fail "$1 ($2 < $3)"; fi
}
atMost() {
    if python3 -c "import sys; sys.exit(0 if float('$2') <= float('$3') else 1)"; then ok "$1 ($2)"; else fail "$1 ($2 > $3)"; fi
}

# Level 1: pipes red, blue, green (red in front); nine jellies of those colours.
red="236,46,56"
blue="41,107,242"
green="51,199,77"
shot start 40 || exit 1
shot middle 200 || exit 1
shot win 445 || exit 1

if [[ "$(share "$work/start.png" size)" == "720 1280" ]]; then ok "size-720x1280"; else fail "size $(share "$work/start.png" size)"; fi

# The play field (the lower half of the screen) shows each of the level's jelly colours.
for colour in red blue green; do
    atLeast "start-field-shows-$colour" "$(share "$work/start.png" share 60 640 660 1180 "${!colour}")" 0.004
done
# The front pipe's colour at its place in the queue (world (0, 5.5, 0): its collar a fifth down the
# screen).
atLeast "start-front-pipe-is-red" "$(share "$work/start.png" share 300 240 420 560 "$red")" 0.03
# Mid-play fewer red jellies remain in the field than at the start.
atMost "middle-field-has-less-red" "$(share "$work/middle.png" share 60 640 660 1180 "$red")" \
    "$(share "$work/start.png" share 60 640 660 1180 "$red")"
# The win panel's white card covers the middle of the screen at the end.
win_white="$(share "$work/win.png" share 160 480 560 800 250,250,250 20)"
mid_white="$(share "$work/middle.png" share 160 480 560 800 250,250,250 20)"
atLeast "win-panel-shows" "$win_white" "$(python3 -c "print(float('$mid_white') + 0.2)")"

# In the window the automatic player keeps to the wall clock, so a person can watch it: 20 frames of
# 0.2 s last at least 4 s. The sound device is the system's own here, and neither it nor the display
# libraries put a complaint on the terminal.
start="$(date +%s.%N)"
out="$(xvfb-run -a -s "-screen 0 720x1280x24" env -u SDL_AUDIODRIVER LIBGL_ALWAYS_SOFTWARE=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$jelly" --autoplay --frames 20 --fixed-dt 0.2 --assets "$assets" 2>&1)"
rc=$?
took="$(python3 -c "print(round($(date +%s.%N) - $start, 2))")"
if [[ "$rc" -eq 0 ]]; then ok "window-autoplay-runs"; else fail "window-autoplay-runs (exit $rc)"; echo "$out"; fi
atLeast "window-autoplay-keeps-to-the-wall-clock" "$took" 4
if grep -qi "error" <<<"$out"; then fail "window-run-is-quiet"; echo "$out"; else ok "window-run-is-quiet"; fi

cp "$work"/*.png "${JELLY_SCREENSHOT_DIR:-$work}/" 2>/dev/null || true
echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
