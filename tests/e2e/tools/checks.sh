# Sourced by the whole-program tests that count their checks: `ok` and `fail` count one, `atLeast` and
# `atMost` compare two numbers; `share` asks tools/pixels.py about a screenshot's pixels;
# `levelOnePictures FOLDER` checks the pictures start.png, middle.png and win.png of level 1 under the
# automatic player (720x1280), the same in the window and in the browser.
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

# Level 1: pipes red, blue, green (red in front); nine jellies of those colours.
red="236,46,56"
blue="41,107,242"
green="51,199,77"
levelOnePictures() {
    local dir="$1"
    if [[ "$(share "$dir/start.png" size)" == "720 1280" ]]; then ok "size-720x1280"; else fail "size $(share "$dir/start.png" size)"; fi
    # The play field (the lower half of the screen) shows each of the level's jelly colours.
    local colour
    for colour in red blue green; do
        atLeast "start-field-shows-$colour" "$(share "$dir/start.png" share 60 640 660 1180 "${!colour}")" 0.004
    done
    # The front pipe's colour at its place in the queue (world (0, 5.5, 0): its collar a third down the
    # screen).
    atLeast "start-front-pipe-is-red" "$(share "$dir/start.png" share 300 380 420 520 "$red")" 0.03
    # Mid-play fewer red jellies remain in the field than at the start.
    atMost "middle-field-has-less-red" "$(share "$dir/middle.png" share 60 640 660 1180 "$red")" \
        "$(share "$dir/start.png" share 60 640 660 1180 "$red")"
    # The win panel's white card covers the middle of the screen at the end.
    local win_white mid_white
    win_white="$(share "$dir/win.png" share 160 480 560 800 250,250,250 20)"
    mid_white="$(share "$dir/middle.png" share 160 480 560 800 250,250,250 20)"
    atLeast "win-panel-shows" "$win_white" "$(python3 -c "print(float('$mid_white') + 0.2)")"
}
