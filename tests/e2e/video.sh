#!/usr/bin/env bash
# The video demonstration scene. Headless: the stage runs, the OK button is pressed once it shows and
# the tutorial completes. In a window under a virtual display: screenshots along the way show the clip's
# frames changing (each second of the generated clip has its own flat colour), the time bar growing and
# the OK button appearing when it is full. The window part skips (exit 77) where no virtual display can
# be made.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$here/tools/expect.sh"

out="$(timeout 120 "$jelly" --headless --fixed-dt 0.02 --assets "$assets" --scene VideoDemo \
    --press VideoOkButton 2>&1)"
rc=$?
order="$(grep -E '^(Stage|Tutorial|All|press|the scene asks)' <<<"$out" | sed -E 's/  \[.*\]$//; s/ \(frame .*//')"
wanted="Stage: Watch the video started
press VideoOkButton
Stage: Watch the video completed
Tutorial: Video completed
All tutorials completed!
the scene asks the program to quit"
[[ "$rc" -eq 0 && "$order" == "$wanted" ]]
verdict headless-video-stage-completes $? "exit $rc; $(diff <(echo "$wanted") <(echo "$order"))"
# The button shows when the bar is full: 4 s after the stage's start (0.5 s), so the press comes at the
# 226th frame or just after, never before.
pressed="$(timeout 120 "$jelly" --headless --fixed-dt 0.02 --frames 225 --assets "$assets" --scene VideoDemo \
    --press VideoOkButton 2>&1)"
grep -q "Stage: Watch the video started" <<<"$pressed" && ! grep -q "^press VideoOkButton" <<<"$pressed"
verdict headless-no-button-before-the-bar-is-full $? "$pressed"
if grep -qi "error" <<<"$out"; then verdict headless-quiet 1 "$out"; else verdict headless-quiet 0; fi
# Without FFmpeg's libraries (JELLY_NO_FFMPEG_DIR: a stand-in for the demuxer library that holds none of
# its functions) the program starts and the stage still runs; opening the clip says once why it cannot
# be played.
if [[ -n "${JELLY_NO_FFMPEG_DIR:-}" ]]; then
    bare="$(LD_LIBRARY_PATH="$JELLY_NO_FFMPEG_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" timeout 120 "$jelly" \
        --headless --fixed-dt 0.02 --assets "$assets" --scene VideoDemo --press VideoOkButton 2>&1)"
    rc=$?
    order="$(grep -E '^(Stage|Tutorial|All|press|the scene asks)' <<<"$bare" | sed -E 's/  \[.*\]$//; s/ \(frame .*//')"
    said="$(grep -c "Demo.webm: video clips cannot be played: FFmpeg's libraries are not all there (avformat_" <<<"$bare")"
    [[ "$rc" -eq 0 && "$order" == "$wanted" && "$said" -eq 1 ]]
    verdict headless-without-ffmpeg-says-so-once-and-runs $? "exit $rc; said $said times; $bare"
else
    echo "note: JELLY_NO_FFMPEG_DIR is not set, so the run without FFmpeg is left out"
fi
if [[ "$failures" -ne 0 ]]; then
    echo "$passes passed, $failures failed"
    exit 1
fi

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skip: xvfb-run is not installed (Debian package xvfb), so no virtual display can be made"
    exit 77
fi
display() {  # as in window.sh: a portrait virtual display with software OpenGL, leak check left out
    xvfb-run -a -s "-screen 0 720x1280x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"
}
if ! display true >/dev/null 2>&1; then
    echo "skip: xvfb-run cannot start a virtual display here"
    exit 77
fi

shot() {  # shot FRAMES: the scene in the window at that frame, 0.02 s a frame
    local log
    log="$(display timeout 120 "$jelly" --fixed-dt 0.02 --frames "$1" --screenshot "$work/$1.png" \
        --assets "$assets" --scene VideoDemo 2>&1)"
    [[ $? -eq 0 && -s "$work/$1.png" ]]
    verdict "screenshot-at-frame-$1" $? "$log"
}
share() { python3 "$here/tools/pixels.py" "$@"; }
more() { python3 -c "import sys; sys.exit(0 if float('$1') > float('$2') else 1)"; }

# The panel shows from 0.5 s on, so frame n shows the clip at about 0.02 n - 0.5 s: the clip's first,
# second, third and fourth seconds, then its first again, looping.
red="220,40,40"
green="40,180,70"
blue="40,90,220"
yellow="240,200,40"
frames=(60 110 160 210 260)
colours=(red green blue yellow red)
for n in "${frames[@]}"; do shot "$n"; done

# The clip fills the middle of the screen (its picture is 360 x 640 at the screen's centre, a little up).
video=(220 340 500 900)
for i in "${!frames[@]}"; do
    n="${frames[$i]}"
    colour="${colours[$i]}"
    got="$(share "$work/$n.png" share "${video[@]}" "${!colour}" 30)"
    more "$got" 0.9
    verdict "frame-$n-shows-the-clip-in-$colour ($got)" $?
done

# The clip is upright: the white square that crosses each second runs along its bottom, not its top.
white="255,255,255"
bottom="$(share "$work/60.png" share 200 842 520 882 "$white" 30)"
top="$(share "$work/60.png" share 200 346 520 386 "$white" 30)"
more "$bottom" 0.05 && more 0.01 "$top"
verdict "the-clip-is-upright (square: $bottom along the bottom, $top along the top)" $?

# The bar (400 x 28 at a fifth of the height from the bottom) fills from the left over four seconds.
orange="255,153,51"
previous=0
for n in 60 110 160 210; do
    got="$(share "$work/$n.png" share 160 1012 560 1036 "$orange" 30)"
    more "$got" "$previous"
    verdict "bar-grows-at-frame-$n ($got)" $?
    previous="$got"
done
full="$(share "$work/260.png" share 160 1012 560 1036 "$orange" 30)"
more "$full" 0.97
verdict "bar-full-at-frame-260 ($full)" $?

# The OK button (green, below the bar) shows once the bar is full, not before.
button=(230 1110 490 1190)
okGreen="80,200,90"
before="$(share "$work/210.png" share "${button[@]}" "$okGreen" 40)"
after="$(share "$work/260.png" share "${button[@]}" "$okGreen" 40)"
more 0.01 "$before"
verdict "no-ok-button-while-the-bar-fills ($before)" $?
more "$after" 0.5
verdict "ok-button-shows-when-the-bar-is-full ($after)" $?

cp "$work"/*.png "${JELLY_SCREENSHOT_DIR:-$work}/" 2>/dev/null || true
echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
