#!/usr/bin/env bash
# Runs the modules' demonstration headless with --watch on a copy of the assets, changes a string table
# while it runs, then breaks the scene file: the first change must open the scene again with the new
# words, the second must print why it does not load and leave the scene running to its last frame.
# Also: --narrate writes the texts of each tutorial step, and --language picks the table.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pid=""
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"

cp -r "$assets" "$work/assets"
# On the wall clock (60 frames a second) for about twelve seconds.
"$jelly" --headless --assets "$work/assets" --data-dir "$work/data" --scene ModulesDemo --watch --frames 720 \
    >"$work/out.txt" 2>&1 &
pid=$!
sleep 3
python3 - "$work/assets/Strings/en.json" <<'PY'
import json, sys
path = sys.argv[1]
table = json.load(open(path))
table["demo.pop_ups_press_next"] = "Pop-ups: the table changed."
json.dump(table, open(path, "w"), indent=2)
PY
sleep 3
grep -q "Pop-ups: the table changed." "$work/out.txt"
verdict a-changed-table-reopens-the-scene-with-its-words $? "$(cat "$work/out.txt")"
grep -q "en.json changed: opening ModulesDemo again" "$work/out.txt"
verdict the-change-is-named $? "$(cat "$work/out.txt")"

echo '{"objects": [' >"$work/assets/Scenes/ModulesDemo.json"
wait "$pid"
status=$?
pid=""
[[ "$status" -eq 0 ]]
verdict a-broken-scene-leaves-the-run-going $? "exit $status; $(tail -20 "$work/out.txt")"
grep -q "ModulesDemo does not load as it is now; the running scene stays" "$work/out.txt" &&
    grep -q "ModulesDemo.json" "$work/out.txt"
verdict the-load-error-is-printed $? "$(tail -20 "$work/out.txt")"

expect narrate-says-the-first-pop-up 0 "narrate: It grows\. A pop-up can grow in from nothing\. Next" -- \
    "$jelly" --headless --fixed-dt 0.02 --frames 60 --assets "$assets" --data-dir "$work/narrate" \
    --scene ModulesDemo --narrate
expect narrate-in-german 0 "narrate: Sie wächst\. Eine Einblendung kann aus dem Nichts heranwachsen\. Weiter" -- \
    "$jelly" --headless --fixed-dt 0.02 --frames 60 --assets "$assets" --data-dir "$work/narrate-de" \
    --scene ModulesDemo --narrate --language de
expect an-unknown-language-is-said 0 "no string table for the language \"xx\"" -- \
    "$jelly" --headless --fixed-dt 0.02 --frames 5 --assets "$assets" --data-dir "$work/xx" \
    --scene ModulesDemo --language xx

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
