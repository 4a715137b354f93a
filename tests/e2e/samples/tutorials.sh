#!/usr/bin/env bash
# Plays each sample's tutorial headless to its end through scripted input, and checks the tutorial log,
# the score, the stored progress, and that a second run with the same data directory replays what was
# stored. Also the menu, bad command lines and bad scene data.
# Arguments: the samples executable, the asset folder.
set -uo pipefail
samples="$1"
assets="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/expect.sh
source "$here/../tools/expect.sh"
# shellcheck source=plan.sh
source "$here/plan.sh"
unset DISPLAY WAYLAND_DISPLAY

run() {  # run DATA-DIR SCENE ARGS...: a headless run of the scene at 0.02 s a frame
    local data="$1" scene="$2"
    shift 2
    timeout 120 "$samples" --headless --fixed-dt 0.02 --seed 5 --assets "$assets" --data-dir "$data" --scene "$scene" "$@" 2>&1
}
log_of() { grep -E '^(Stage|Tutorial|All)' | sed 's/  \[.*\]$//'; }
stored() {  # stored DATA-DIR KEY: an integer of the stored settings
    python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['values'].get(sys.argv[2], 'absent'))" \
        "$1/settings.json" "$2"
}

# --- The candy board ------------------------------------------------------------------------------
# The tutorials played by a plan that waits for each stage instead of counting frames and checks the
# hints, the score and the stored progress on the way (candy.plan); the run ends once it is done.
out="$(run "$work/candy" CandySample --plan "$here/candy.plan")"
rc=$?
wanted="Stage: Welcome started
Stage: Welcome completed
Stage: Watch the swipe started
Stage: Watch the swipe completed
Tutorial: Swipe completed
Stage: Make a line started
Stage: Make a line completed
Stage: One more line started
Stage: One more line completed
Tutorial: Match completed
All tutorials completed!"
[[ "$rc" -eq 0 && "$(log_of <<<"$out")" == "$wanted" ]]
verdict candy-tutorial-log $? "exit $rc; $(diff <(echo "$wanted") <(log_of <<<"$out"))
$(grep -v QUORVANT <<<"$out" | tail -n 20)"
scores="$(grep '^text Score: ' <<<"$out")"
[[ "$scores" == "text Score: Your score: 10
text Score: Your score: 20" ]]
verdict candy-score-text $? "$scores"
[[ "$(stored "$work/candy" qv_tutorialManagerCompleted_CandySample)" == 1 &&
    "$(stored "$work/candy" qv_savedTutorialIndex_CandySample)" == 1 &&
    "$(stored "$work/candy" qv_savedStageIndex_1_CandySample)" == 1 ]]
verdict candy-progress-stored $? "$(cat "$work/candy/settings.json")"
# Finished tutorials are not shown again: the same data directory starts with no tutorial at all.
again="$(run "$work/candy" CandySample --frames 120)"
[[ -z "$(log_of <<<"$again")" ]] && ! grep -q "Welcome PopUp" <<<"$again"
verdict candy-done-stays-done $? "$again"

# Coming back after both tutorials: the replay of the first tutorial's stages leaves no hint of theirs
# behind (each stage clears the hint at its end), and the board is not held.
back="$(run "$work/candy" CandySample --frames 120 --pointer-down 40:world:-2,-6,1 --pointer-up 46:world:-2,-10,1)"
[[ "$(grep -E '^text Hint: ' <<<"$back" | tail -n 1)" == "text Hint: " &&
    "$(grep '^text Score: ' <<<"$back")" == "text Score: Your score: 10" && -z "$(log_of <<<"$back")" ]]
verdict candy-come-back-shows-no-old-hint $? "$back"

# A player who does not follow: each plan is the whole tutorial's plan with a move out of turn. The board
# is held while the first tutorial shows (the pop-up and the swipe shown to the player), so a line tried
# then is not made; a first line that takes the purples leaves the second stage true. In each, the
# tutorial runs as written, the arrow never loses its candy and every hint is true when it shows.
hints_wanted="text Hint: Welcome to the candy board!
text Hint: 
text Hint: Watch: a swipe swaps a candy with its neighbour.
text Hint: 
text Hint: Swipe the blue candy down to line up three blues.
text Hint: 
text Hint: Now make one more line of three.
text Hint: 
text Hint: All tutorials completed. Keep matching!"
off_plan() {  # off_plan NAME PLAN...: the candy board under PLAN, checked as above
    local name="$1" out first_score line_stage
    shift
    out="$(run "$work/$name" CandySample --frames "$candy_frames" "$@")"
    first_score="$(grep -n -m1 '^text Score: ' <<<"$out" | cut -d: -f1)"
    line_stage="$(grep -n -m1 '^Stage: Make a line started' <<<"$out" | cut -d: -f1)"
    [[ "$(log_of <<<"$out")" == "$wanted" && "$(grep -E '^text Hint: ' <<<"$out")" == "$hints_wanted" &&
        "$(grep '^text Score: ' <<<"$out")" == "text Score: Your score: 10
text Score: Your score: 20" && "${first_score:-0}" -gt "${line_stage:-0}" ]] &&
        ! grep -q -e "Follow Target is null" -e "Point is not set" <<<"$out"
    verdict "candy-$name" $? "$(grep -c 'Follow Target is null' <<<"$out") arrow errors;
$(grep -v -e 'Follow Target is null' -e 'QUORVANT' <<<"$out")"
}
off_plan line-before-the-arrow --pointer-down 30:world:-2,-6,1 --pointer-up 36:world:-2,-10,1 "${candy_plan[@]}"
off_plan swipe-while-watching "${candy_plan[@]}" --pointer-down 120:world:-2,-6,1 --pointer-up 126:world:-2,-10,1
off_plan purple-line-first --pointer-down 60:360,510 --pointer-up 62 \
    --pointer-down 240:world:10,6,1 --pointer-up 246:world:10,2,1 \
    --pointer-down 300:world:-2,-6,1 --pointer-up 306:world:-2,-10,1

# Stopped in the middle (the first line to make), the next run replays the finished tutorial's events
# (its hints come up again at once) and goes on at the stage it stopped at.
plan() {  # plan NAME: writes standard input to the plan file NAME in the work folder and names it
    cat >"$work/$1.plan"
    echo "$work/$1.plan"
}
half="$(run "$work/half" CandySample --plan "$(plan half <<'PLAN'
when stage "Welcome" started: press "Welcome PopUp OK"
when stage "Make a line" started: quit
PLAN
)")"
[[ "$(log_of <<<"$half" | tail -n 1)" == "Stage: Make a line started" &&
    "$(stored "$work/half" qv_savedTutorialIndex_CandySample)" == 1 &&
    "$(stored "$work/half" qv_savedStageIndex_1_CandySample)" == 0 ]]
verdict candy-stopped-halfway $? "$half"
resumed="$(run "$work/half" CandySample --plan "$(plan resumed <<'PLAN'
when stage "Make a line" started: pointer down world -2,-6,1
after 6 frames: pointer up world -2,-10,1
when stage "One more line" started: quit
PLAN
)")"
hints="$(grep -E '^text Hint: ' <<<"$resumed" | head -n 5)"
[[ "$hints" == "text Hint: Welcome to the candy board!
text Hint: 
text Hint: Watch: a swipe swaps a candy with its neighbour.
text Hint: 
text Hint: Swipe the blue candy down to line up three blues." ]] &&
    [[ "$(log_of <<<"$resumed")" == "Stage: Make a line started
Stage: Make a line completed
Stage: One more line started" ]]
verdict candy-progress-replayed $? "$resumed"

# --- The walking player ---------------------------------------------------------------------------
# Played by a plan that waits for each stage (player.plan), checking the hints and the stored progress.
out="$(run "$work/player" PlayerSample --plan "$here/player.plan" --dump "$work/player.json")"
rc=$?
wanted="Stage: Start walking started
Stage: Start walking completed
Stage: Reach the flag started
Stage: Reach the flag completed
Stage: Well done started
Stage: Well done completed
Tutorial: Walk completed
All tutorials completed!"
[[ "$rc" -eq 0 && "$(log_of <<<"$out")" == "$wanted" ]]
verdict player-tutorial-log $? "exit $rc; $(diff <(echo "$wanted") <(log_of <<<"$out"))
$(grep -v QUORVANT <<<"$out" | tail -n 20)"
[[ "$(stored "$work/player" qv_tutorialManagerCompleted_PlayerSample)" == 1 &&
    "$(stored "$work/player" qv_savedStageIndex_0_PlayerSample)" == 2 ]]
verdict player-progress-stored $? "$(cat "$work/player/settings.json")"
# The pop-up's OK faced the player forward again (ResetRotation, bound in the scene), by the flag.
python3 - "$work/player.json" <<'PY'
import json, math, sys
objects = {o["name"]: o for o in json.load(open(sys.argv[1]))["objects"]}
t = objects["Player"]["worldTransform"]
x, _, z = t["position"]
sys.exit(0 if t["rotation"] == [0, 0, 0] and math.hypot(x - 8, z - 14) < 3 else 1)
PY
verdict player-reached-the-flag-and-faces-forward $? "$(grep -A8 '"name": "Player"' "$work/player.json" | head -20)"
again="$(run "$work/player" PlayerSample --frames 60 --axis 5:Vertical=1)"
[[ -z "$(log_of <<<"$again")" ]]
verdict player-done-stays-done $? "$again"
# A stick pushed half way walks at half the speed: 50 frames of 0.02 s at 7 units a second times 0.5.
out="$(run "$work/half-push" PlayerSample --frames 50 --axis 1:Vertical=0.5 --dump "$work/half-push.json")"
python3 - "$work/half-push.json" <<'PY'
import json, sys
objects = {o["name"]: o for o in json.load(open(sys.argv[1]))["objects"]}
x, _, z = objects["Player"]["worldTransform"]["position"]
print(f"walked to x {x}, z {z}")
sys.exit(0 if abs(x) < 1e-3 and abs(z - 3.5) < 0.01 else 1)
PY
verdict player-half-push-walks-half-as-far $? "$out"
# A player who walks before the first stage shows (its start delay is 0.3 s) completes it early: the
# stage's late start still logs, but the hint goes on naming the flag, not the step already made.
out="$(run "$work/early-walk" PlayerSample --frames 100 --axis 1:Vertical=1 --axis 10:Vertical=0)"
[[ "$(grep '^text Hint:' <<<"$out" | tail -1)" == "text Hint: Turn with A/D or arrows; go to the flag." ]] &&
    grep -q '^Stage: Start walking started' <<<"$out"
verdict player-walks-before-the-first-stage-shows $? "$out"

# --- The menu, the command line and bad scene data -----------------------------------------------
out="$(timeout 60 "$samples" --headless --fixed-dt 0.02 --frames 40 --assets "$assets" --data-dir "$work/menu" \
    --press "Candy Sample" 2>&1)"
grep -q '^press Candy Sample' <<<"$out" && grep -q '^Stage: Welcome started' <<<"$out"
verdict menu-opens-the-candy-board $? "$out"
expect help 0 "--pointer-down STEP" -- "$samples" --help
expect bad-axis 2 '--axis "10:Vertical": expected FRAME:NAME=VALUE' -- "$samples" --headless --axis 10:Vertical
expect bad-pointer 2 '--pointer-down "0:1,2": expected FRAME:X,Y' -- "$samples" --headless --pointer-down 0:1,2
expect bad-size 2 '--size: expected WIDTHxHEIGHT, each 64 to 16384 pixels, got "9x9"' -- "$samples" --headless --size 9x9
expect missing-scene 1 "Scenes/Nope.json.*missing" -- "$samples" --headless --frames 1 --data-dir "$work/x" --scene Nope
cp -r "$assets" "$work/wip"
python3 - "$work/wip/Scenes/CandySample.json" "$work/wip/Scenes/PlayerSample.json" <<'PY'
import json, sys
def edit(path, change):
    doc = json.load(open(path))
    for o in doc["objects"]:
        for c in o.get("components", []):
            change(c)
    json.dump(doc, open(path, "w"), indent=1)
edit(sys.argv[1], lambda c: c.update(Candies=[]) if c["type"] == "CandyManager" else None)
edit(sys.argv[2], lambda c: c.update(MyTutorialEventTrigger=None) if c["type"] == "Player" else None)
PY
expect empty-candies 0 "CandyManager on 'Candy Manager': Candies is empty" -- \
    "$samples" --headless --frames 5 --data-dir "$work/y" --assets "$work/wip" --scene CandySample
expect player-without-trigger 0 "Player on 'Player': MyTutorialEventTrigger is not set" -- \
    "$samples" --headless --frames 5 --data-dir "$work/y" --assets "$work/wip" --scene PlayerSample

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
