#!/usr/bin/env bash
# Runs the tutorial modules' demonstration headless and checks that each module's stage starts and
# completes in order as the buttons are pressed; then dumps the scene in the middle of a
# stage, opens the dump from an asset folder of its own and plays it through again.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"

presses=(--press "Next Scale" --press "Next Fade" --press "Next SlideToBottom" --press "Next SlideToTop"
    --press "Next None" --press "Tap Here" --press "Only Me" --press VideoOkButton)
wanted="Stage: Pop-up Scale started
press Next Scale
Stage: Pop-up Scale completed
Stage: Pop-up Fade started
press Next Fade
Stage: Pop-up Fade completed
Stage: Pop-up SlideToBottom started
press Next SlideToBottom
Stage: Pop-up SlideToBottom completed
Stage: Pop-up SlideToTop started
press Next SlideToTop
Stage: Pop-up SlideToTop completed
Stage: Pop-up None started
press Next None
Stage: Pop-up None completed
Stage: Arrow and label started
Stage: Arrow and label completed
Stage: Pointing hand started
press Tap Here
Stage: Pointing hand completed
Stage: Cut-out mask started
press Only Me
Stage: Cut-out mask completed
Stage: Quest marker started
Stage: Quest marker completed
Stage: Watch the video started
press VideoOkButton
Stage: Watch the video completed
Tutorial: Modules completed
All tutorials completed!"

# The log's order of stages and presses, without the context names.
stage_order() {
    grep -E '^(Stage|Tutorial|All|press)' <<<"$1" | sed 's/  \[.*\]$//'
}

run=(timeout 300 "$jelly" --headless --fixed-dt 0.02 --data-dir "$work/data")
out="$("${run[@]}" --assets "$assets" --scene ModulesDemo "${presses[@]}" 2>&1)"
rc=$?
order="$(stage_order "$out")"
[[ "$rc" -eq 0 && "$order" == "$wanted" ]]
verdict modules-demo-order $? "exit $rc; $(diff <(echo "$wanted") <(echo "$order"))"
! grep -qE 'FF4058|error|Error' <<<"$out"
verdict modules-demo-no-errors $? "$(grep -E 'FF4058|error|Error' <<<"$out")"

# A press on another button under the cut-out mask, as soon as it shows and while the hole is still
# closing in, goes where a person's would: to one of the mask's blockers. The run says so, the button
# does nothing, and the tutorial goes on.
not_me=("${presses[@]:0:12}" --press "Not Me" "${presses[@]:12}")
out="$("${run[@]}" --assets "$assets" --scene ModulesDemo "${not_me[@]}" 2>&1)"
rc=$?
order="$(stage_order "$out" | grep -v '^press Not Me')"
[[ "$rc" -eq 0 && "$order" == "$wanted" ]] &&
    grep -qE '^press Not Me: not pressed: "Blocker (below|above|right|left)" took the press at \([0-9]+, [0-9]+\)$' <<<"$out" &&
    ! grep -q "Not that one" <<<"$out"
verdict modules-mask-stops-other-presses $? "exit $rc; $(diff <(echo "$wanted") <(echo "$order")); $(grep -E '^(press|text Hint)' <<<"$out")"

# Dumped in the first stage, with its pop-up open, the scene loads back and plays through.
cat >"$work/dump.plan" <<'PLAN'
when stage "Pop-up Scale" started: expect text "PopUp Scale Message" reads "A pop-up can grow in from nothing."
after 30 frames: quit
PLAN
dumped="$("${run[@]}" --assets "$assets" --scene ModulesDemo --plan "$work/dump.plan" --dump "$work/dump.json" 2>&1)"
rc=$?
[[ "$rc" -eq 0 && -s "$work/dump.json" ]] && ! grep -q "Pop-up Scale completed" <<<"$dumped"
verdict modules-dumped-in-the-first-stage $? "exit $rc; $dumped"
cp -r "$assets" "$work/wip"
cp "$work/dump.json" "$work/wip/Scenes/DumpedModules.json"
out="$("${run[@]}" --assets "$work/wip" --scene DumpedModules "${presses[@]}" 2>&1)"
rc=$?
order="$(stage_order "$out")"
[[ "$rc" -eq 0 && "$order" == "$wanted" ]]
verdict modules-dump-plays-through $? "exit $rc; $(diff <(echo "$wanted") <(echo "$order")); $out"

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
