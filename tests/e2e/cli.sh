#!/usr/bin/env bash
# Runs the game's executable the way a newcomer or a tool would, and checks what it says and writes.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"
# What the program says without a window; the window has a test of its own.
unset DISPLAY WAYLAND_DISPLAY

data="$work/data"
expect help 0 "--frames N" -- "$jelly" --help

# --help says what each option does: every option has its line with a description of a few words
# (CLI11 puts a description on the next line when the option's column is full), and the footer gives
# the exit statuses.
help="$("$jelly" --help 2>&1)"
described="$(awk '
    /^  -/ { if (option != "") print option "\t" text; option = $1; sub(/^-h,/, "", option)
             text = substr($0, 29, 2) == "  " ? substr($0, 31) : ""; next }
    /^                              / && option != "" { text = text " " substr($0, 31); next }
    { if (option != "") print option "\t" text; option = "" }
    END { if (option != "") print option "\t" text }' <<<"$help")"
missing=""
for option in --help --headless --frames --fixed-dt --scene --data-dir --assets --seed --dump --press \
    --autoplay --careless --until --check-levels --screenshot --size; do
    line="$(grep -P "^\Q$option\E\t" <<<"$described")"
    [[ "$(wc -w <<<"${line#*$'\t'}")" -ge 4 ]] || missing+=" $option"
done
undescribed="$(awk -F'\t' '{ n = split($2, w, " "); if (n < 4) print $1 }' <<<"$described")"
[[ -z "$missing" && -z "$undescribed" ]] && grep -q "^Exit status: 0 " <<<"$help" &&
    grep -- "^--autoplay" <<<"$described" | grep -q "window when there is one"
verdict help-describes-every-option $? "missing or undescribed:$missing $undescribed; $help"
expect unknown-option 2 "not expected: --bogus" -- "$jelly" --bogus
expect bad-frames 2 "frames" -- "$jelly" --frames -3
for size in 720 720x 0x1280 63x1280 720x16385 720x1280x2 axb; do
    expect "bad-size-$size" 2 "--size: expected WIDTHxHEIGHT, each 64 to 16384 pixels, got \"$size\"" -- \
        "$jelly" --headless --frames 1 --size "$size"
done
expect missing-scene 1 "Scenes/Nope.json.*missing" -- "$jelly" --headless --frames 1 --data-dir "$data" --scene Nope
expect not-an-asset-folder 1 "not an asset folder" -- "$jelly" --headless --frames 1 --assets "$work" --data-dir "$data"
expect boot-and-dump 0 "" -- "$jelly" --headless --frames 3 --fixed-dt 0.02 --seed 7 --data-dir "$data" \
    --assets "$assets" --dump "$work/dump.json"

# The dump is scene data: by then the boot scene has handed over to the game scene, whose objects are
# written with their switches, placements and fields, texts included.
grep -q '"name": "Managers"' "$work/dump.json" && grep -q '"worldTransform"' "$work/dump.json" &&
    grep -q '"active": false' "$work/dump.json" && grep -q '"Text": "Level 1"' "$work/dump.json"
verdict dump-content $? "$(cat "$work/dump.json")"

# Headless, --size lays the game out for a screen of that size: a landscape screen puts the framed
# camera elsewhere than the portrait default does.
camera_of() {  # the main camera's placement in a dump
    python3 -c '
import json, sys
def walk(o):
    if o.get("name") == "Main Camera": print(o["transform"]["position"]); sys.exit()
    for child in o.get("children", []): walk(child)
scene = json.load(open(sys.argv[1]))
for o in scene["objects"] if isinstance(scene, dict) else scene: walk(o)' "$1"
}
for shape in 720x1280 1280x720; do
    "$jelly" --headless --frames 3 --fixed-dt 0.02 --data-dir "$work/size-$shape" --assets "$assets" \
        --scene Game --size "$shape" --dump "$work/size-$shape.json" >/dev/null 2>&1
done
portrait="$(camera_of "$work/size-720x1280.json")"
landscape="$(camera_of "$work/size-1280x720.json")"
[[ -n "$portrait" && -n "$landscape" && "$portrait" != "$landscape" ]]
verdict headless-size-frames-the-camera $? "portrait $portrait, landscape $landscape"

# --until stops an automatic run after the first frame on which a scene object is shown: the win card's
# title only once the card has come in (after the veil behind it, which shows at once), an object that
# never shows fails the run, and without the automatic player the option is refused.
until_frames() {  # until_frames NAME: the frame after which --until NAME stopped level 1, or nothing
    "$jelly" --headless --autoplay --until "$1" --assets "$assets" 2>&1 |
        sed -nE "s/^autoplay: $1 shown after ([0-9]+) frames?$/\1/p"
}
panel="$(until_frames WinPanel)"
title="$(until_frames WinTitle)"
[[ -n "$panel" && -n "$title" && "$title" -gt "$panel" ]]
verdict until-waits-for-the-card-to-come-in $? "WinPanel after '$panel' frames, WinTitle after '$title'"
expect until-stops-at-the-win 0 "level 1: won" -- "$jelly" --headless --autoplay --until WinTitle --assets "$assets"
out="$("$jelly" --headless --autoplay --until WinTitle --assets "$assets" 2>&1)"
! grep -q "level 2" <<<"$out"
verdict until-stops-before-the-next-level $? "$out"
expect until-never-shown 1 "the run ended before Nowhere showed" -- "$jelly" --headless --autoplay \
    --until Nowhere --frames 50 --assets "$assets"
expect until-needs-autoplay 2 "--until requires --autoplay" -- "$jelly" --headless --until WinTitle --frames 1

# A scene of a level designer's own asset folder, and a broken one reported with file and place.
cp -r "$assets" "$work/wip"
cp "$work/dump.json" "$work/wip/Scenes/Dumped.json"
expect dump-loads-back 0 "text LevelText: Level 1" -- "$jelly" --headless --frames 1 --fixed-dt 0.02 --data-dir "$data" \
    --assets "$work/wip" --scene Dumped
echo '{"objects": [{"name": "x", "components": [{"type": "NoSuchComponent"}]}]}' >"$work/wip/Scenes/Broken.json"
expect broken-scene 1 "Broken.json: at /objects/0/components/0/type: unknown component type" -- \
    "$jelly" --headless --frames 1 --data-dir "$data" --assets "$work/wip" --scene Broken
expect escaping-scene-name 1 "bad asset path" -- "$jelly" --headless --frames 1 --data-dir "$data" --scene ../../etc/passwd

# The headless walk through the game's flow: the label and the reports are printed as they happen.
walk="$work/walk"
expect headless-walk 0 "text LevelText: Level 1" -- "$jelly" --headless --frames 10 --fixed-dt 0.02 \
    --data-dir "$walk" --press Play
expect headless-walk-reports 0 'report .*"level started","level":1' -- "$jelly" --headless --frames 10 --fixed-dt 0.02 \
    --data-dir "$walk" --press Play
expect unpressable-button 0 'button "Nowhere" was never pressed' -- "$jelly" --headless --frames 3 --fixed-dt 0.02 \
    --data-dir "$walk" --press Nowhere
[[ "$(grep -c '"level started"' "$walk/events.jsonl")" == 2 ]]
verdict reports-kept-on-disk $? "$(cat "$walk/events.jsonl")"

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
