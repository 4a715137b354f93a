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

# A display large enough for every window shape below.
screen=1920x1920
# shellcheck source=tools/display.sh
source "$here/tools/display.sh"

shot() {  # shot NAME WHEN [SIZE]: level 1 under the automatic player, a picture of frame WHEN, or of
    # the first frame on which the scene object WHEN is shown (within a bound, should it never show)
    local when=(--frames "$2") out
    [[ "$2" =~ ^[0-9]+$ ]] || when=(--until "$2" --frames 3000)
    out="$(display "$jelly" --autoplay "${when[@]}" --size "${3:-720x1280}" --screenshot "$work/$1.png" \
        --assets "$assets" 2>&1)"
    if [[ $? -ne 0 || ! -s "$work/$1.png" ]]; then
        fail "screenshot-$1"; echo "$out"; return 1
    fi
    ok "screenshot-$1"
}

# The start: the first jelly in the hand, before the first drop (after it, when the front pipe's glow
# shows again, and at what phase of its pulse, follows how the drops are played).
shot start 30 || exit 1
shot middle 200 || exit 1
# The win card, once it has come in (its title at rest on it).
shot win WinTitle || exit 1
# JELLY_PICTURE_DIR=docs also takes the README's picture of the game (docs/game.png): the first pipe
# filling while the next jelly is dragged over the glowing drop zone.
if [[ -n "${JELLY_PICTURE_DIR:-}" ]]; then
    shot picture 60 && cp "$work/picture.png" "$JELLY_PICTURE_DIR/game.png" && ok "picture-kept-in-$JELLY_PICTURE_DIR"
fi

levelOnePictures "$work"

# Every window shape frames the play field: the picture has the size asked for, the field shows the
# level's colours in the middle of the screen, the front pipe stands in the upper half (left of the field
# in a wide window), and the floor reaches every edge of the screen (the background, bluer at the top and
# pinker at the bottom, shows nowhere at the sides or the bottom).
floor="226,217,244"
for shape in 720x1280 1080x1920 1280x720 1920x1080; do
    w="${shape%x*}"
    h="${shape#*x}"
    # Before the automatic player lifts the first jelly: a jelly in the hand lights the front pipe up.
    shot "shape-$shape" 15 "$shape" || continue
    if [[ "$(share "$work/shape-$shape.png" size)" == "$w $h" ]]; then ok "shape-$shape-size"; else fail "shape-$shape-size"; fi
    box() { python3 -c "w, h = $w, $h; print(*[int(v) for v in ($1)])"; }
    for colour in red blue green; do
        # shellcheck disable=SC2046
        atLeast "shape-$shape-field-shows-$colour" \
            "$(share "$work/shape-$shape.png" share $(box "w*0.3, h*0.5, w*0.7, h*0.95") "${!colour}")" 0.002
    done
    # A tall window has the front pipe over the field's middle, a wide one beside the field, to its left.
    pipeBox="w*0.4, h*0.1, w*0.6, h*0.5"
    if (( w > h )); then pipeBox="w*0.05, h*0.1, w*0.5, h*0.5"; fi
    # shellcheck disable=SC2046
    atLeast "shape-$shape-front-pipe-in-the-upper-half" \
        "$(share "$work/shape-$shape.png" share $(box "$pipeBox") "$red")" 0.004
    for edge in "0, h*0.45, 16, h*0.55" "w-16, h*0.45, w, h*0.55" "w*0.45, h-16, w*0.55, h"; do
        # shellcheck disable=SC2046
        atLeast "shape-$shape-floor-at-edge-($edge)" \
            "$(share "$work/shape-$shape.png" share $(box "$edge") "$floor" 16)" 0.95
    done
done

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
