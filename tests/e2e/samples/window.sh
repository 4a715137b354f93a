#!/usr/bin/env bash
# Each sample in a window under a virtual display, played by the scripted plan while screenshots are taken,
# and their pixels checked: the candy board in its four colours with the score text and a tutorial arrow;
# the player on its floor, followed by the camera, with the flag's arrow. Skips (exit 77) where no virtual
# display can be made.
# Arguments: the samples executable, the asset folder.
set -uo pipefail
samples="$1"
assets="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=plan.sh
source "$here/plan.sh"

# shellcheck source=../tools/display.sh
source "$here/../tools/display.sh"

shot() {  # shot NAME SCENE FRAMES PLAN...: a picture of frame FRAMES of the scene under the plan
    local name="$1" scene="$2" frames="$3" out
    shift 3
    out="$(display "$samples" --fixed-dt 0.02 --seed 5 --assets "$assets" --data-dir "$work/$name" --scene "$scene" \
        --frames "$frames" --screenshot "$work/$name.png" "$@" 2>&1)"
    if [[ $? -ne 0 || ! -s "$work/$name.png" ]]; then
        fail "screenshot-$name"; echo "$out"; return 1
    fi
    ok "screenshot-$name"
}

# The candy board while its first tutorial shows the swipe (the pop-up closed), and after both lines.
shot candy CandySample 150 "${candy_plan[@]}" || exit 1
shot candy-end CandySample 330 "${candy_plan[@]}" || exit 1
# The board fills the middle of the screen (orthographic camera, 23 units up and down): each colour
# covers a good part of it.
for colour in 41,107,242 237,46,56 51,199,77 153,64,209; do
    atLeast "candy-board-shows-$colour" "$(share "$work/candy.png" share 12 380 708 1070 "$colour")" 0.04
done
# The score text in the top middle, dark on the light sky, and the arrow on the blue candy to swipe
# (world (-2, -6): about 304 pixels across and 890 down).
ink=51,41,89
atLeast "candy-score-text" "$(share "$work/candy.png" share 200 30 520 100 "$ink" 40)" 0.04
atLeast "candy-arrow-on-the-candy" "$(share "$work/candy.png" share 250 830 360 950 255,178,38 40)" 0.05
# The 3D text of the swipe stage under the board.
atLeast "candy-swipe-text" "$(share "$work/candy.png" share 150 1100 570 1190 "$ink" 40)" 0.04
# After the two lines the score says 20, which is wider than the 0 at the start.
end_ink="$(share "$work/candy-end.png" share 470 30 560 100 "$ink" 40)"
start_ink="$(share "$work/candy.png" share 470 30 560 100 "$ink" 40)"
atLeast "candy-score-grew" "$end_ink" "$(python3 -c "print(float('$start_ink') + 0.02)")"

# The player walking to the flag, and near it: the blue capsule stays in view as the camera follows, on
# the light floor, with the flag's arrow above the flag; at the flag, the closing pop-up.
shot player PlayerSample 150 "${player_plan[@]}" || exit 1
shot player-near PlayerSample 175 "${player_plan[@]}" || exit 1
shot player-done PlayerSample 240 "${player_plan[@]}" || exit 1
for picture in player player-near; do
    atLeast "$picture-shows-the-player" "$(share "$work/$picture.png" share 0 300 720 1280 41,107,242 40)" 0.002
    atLeast "$picture-shows-the-floor" "$(share "$work/$picture.png" share 0 640 720 1280 237,237,250 30)" 0.3
    atLeast "$picture-shows-the-arrow" "$(share "$work/$picture.png" share 0 120 720 900 255,178,38 40)" 0.001
done

atLeast "player-done-shows-the-pop-up" "$(share "$work/player-done.png" share 100 480 620 700 250,250,250 12)" 0.5

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
