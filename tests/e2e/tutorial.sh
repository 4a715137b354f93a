#!/usr/bin/env bash
# Runs the tutorial demonstration scene headless, as a newcomer would, and checks its log: both
# tutorials run their stages in order on automatic, button, collision, distance and event triggers, and
# the scene ends the program itself once all are done, leaving the completion on the screen for a while.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"

# No frame limit: the scene ends the program itself (the time limit only keeps a broken run from hanging).
demo=(timeout 300 "$jelly" --headless --fixed-dt 0.02 --assets "$assets" --data-dir "$work/data"
    --scene TutorialDemo)

out="$("${demo[@]}" --press OkButton --press LampSwitch 2>&1)"
rc=$?
order="$(grep -E '^(Stage|Tutorial|All|Added|press)' <<<"$out" | sed 's/  \[.*\]$//')"
wanted="Stage: Welcome started
Stage: Welcome completed
Stage: Press OK started
press OkButton
Stage: Press OK completed
Added rigidbody to Target Collider(name:Floor) in stage 'Drop the ball'
Stage: Drop the ball started
Stage: Drop the ball completed
Tutorial: Basics completed
Stage: Crate on the pad started
Stage: Crate on the pad completed
Stage: Switch off the lamp started
press LampSwitch
Stage: Switch off the lamp completed
Tutorial: Explore completed
All tutorials completed!"
[[ "$rc" -eq 0 && "$order" == "$wanted" ]]
verdict demo-log-order $? "exit $rc; $(diff <(echo "$wanted") <(echo "$order"))"
# The last words can be read: the hint shows the completion, the manager logs it, and only then does the
# program quit.
ending="$(grep -E '^(text Hint: |All tutorials|the scene asks the program to quit)' <<<"$out" | tail -n 3 |
    sed -E 's/  \[.*\]$//; s/ \(frame .*//')"
wanted_ending="text Hint: All tutorials completed.
All tutorials completed!
the scene asks the program to quit"
[[ "$ending" == "$wanted_ending" ]]
verdict demo-completes-then-quits $? "$(diff <(echo "$wanted_ending") <(echo "$ending"))"
# ... and they stay on the screen: 2.8 s of game time before the quit, the completion is already shown.
quit_frame="$(sed -nE 's/^the scene asks the program to quit \(frame ([0-9]+),.*/\1/p' <<<"$out")"
early="$("${demo[@]}" --frames "$((${quit_frame:-0} - 140))" --press OkButton --press LampSwitch 2>&1)"
[[ -n "$quit_frame" ]] && grep -q "^text Hint: All tutorials completed.$" <<<"$early" &&
    grep -q "^All tutorials completed!" <<<"$early" && ! grep -q "asks the program to quit" <<<"$early"
verdict demo-last-words-stay-on-screen $? "quit at frame ${quit_frame:-none}; $early"

# Every tutorial line carries the system's banner.
lines="$(grep -cE '^(Stage|Tutorial|All|Added)' <<<"$out")"
[[ "$(grep -c '^QUORVANT TUTORIAL SYSTEM:$' <<<"$out")" -eq "$lines" && "$lines" -gt 0 ]]
verdict demo-banner $? "$out"

# Without the second press the demonstration waits at the lamp; the program ending there completes
# nothing.
cat >"$work/lamp.plan" <<'PLAN'
press "OkButton"
when stage "Switch off the lamp" started: expect text "Hint" reads "Press Lamp off to switch off the lamp."
after 100 frames: quit
PLAN
out="$("$jelly" --headless --fixed-dt 0.02 --assets "$assets" --data-dir "$work/data" \
    --scene TutorialDemo --plan "$work/lamp.plan" 2>&1)"
rc=$?
[[ "$rc" -eq 0 ]] && ! grep -qE "lamp completed|Explore completed|All tutorials" <<<"$out"
verdict demo-exit-completes-nothing $? "$out"

# The scenes that hold tutorials pass the manager's check of their data at its first frame: no warning or
# error about a stage or tutorial (the first level's hint comes with the game scene).
for scene in TutorialDemo ModulesDemo VideoDemo Game; do
    out="$("$jelly" --headless --fixed-dt 0.02 --frames 5 --assets "$assets" --data-dir "$work/check-$scene" \
        --scene "$scene" 2>&1)"
    ! grep -E '^(error|warning): Tutorial' <<<"$out"
    verdict "scene-check-$scene" $? "$out"
done
# A stage whose end button was left out is reported once at the first frame, naming the stage's object
# and the field, even with the tutorial log switched off; the log's own lines stay off.
cp -r "$assets" "$work/broken"
python3 - "$work/broken/Scenes/TutorialDemo.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
def walk(o):
    for c in o.get("components", []):
        if c["type"] == "TutorialManager":
            c["DebugMode"] = False
        if c["type"] == "TutorialStage" and c.get("TutorialStageName") == "Press OK":
            del c["EndButtonTarget"]
    for child in o.get("children", []):
        walk(child)
for o in scene["objects"]:
    walk(o)
json.dump(scene, open(path, "w"))
PY
out="$("$jelly" --headless --fixed-dt 0.02 --frames 300 --assets "$work/broken" --data-dir "$work/broken-data" \
    --scene TutorialDemo --press OkButton 2>&1)"
reports="$(grep -E '^(error|warning): ' <<<"$out")"
[[ "$reports" == 'error: Tutorial stage "Press OK" (object "Stage Press OK"): StageEndTrigger is ButtonClick but EndButtonTarget is not set, so the stage can never complete  [Stage Press OK]' ]] &&
    ! grep -q 'QUORVANT TUTORIAL SYSTEM' <<<"$out"
verdict scene-check-reports-a-missing-button-once $? "$out"

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
