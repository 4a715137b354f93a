#!/usr/bin/env bash
# The automatic player and the level check, run as a newcomer would from the README.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"
# The automatic player would play in a window on a display; these checks are about what it prints.
unset DISPLAY WAYLAND_DISPLAY

# Without a display, as on a server: the game says it has no window and plays headless, as fast as the
# fixed step allows (in a window the automatic player keeps to the wall clock: tests/e2e/window.sh).
unset DISPLAY WAYLAND_DISPLAY

# The runs over every level play a shorter game: the first three levels and Level5, the first the greedy
# player loses, as the fourth and last. (That every one of the twenty can be won is proved by the search
# in the unit tests, and the sanitizer build's soak plays them all.)
[[ "$(find "$assets/LevelData" -name 'Level[0-9]*.json' | wc -l)" -ge 20 ]]
verdict twenty-levels $? "$(ls "$assets/LevelData")"
cp -r "$assets" "$work/four"
rm "$work/four/LevelData/"Level{4..9}.json "$work/four/LevelData/"Level[12][0-9].json
cp "$assets/LevelData/Level5.json" "$work/four/LevelData/Level4.json"
python3 - "$work/four/Scenes/Game.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
found = [c for obj in scene["objects"] for c in obj.get("components", []) if c.get("type") == "SceneManagement"]
assert found, "no SceneManagement in " + path
for component in found:
    component["MaxLevel"] = 4
json.dump(scene, open(path, "w"), indent=2)
PY
levels=4

# Without --data-dir the automatic player keeps everything in memory: the player's own data directory
# stays untouched.
export XDG_DATA_HOME="$work/home-data"
out="$("$jelly" --autoplay --assets "$work/four" 2>&1)"
rc=$?
won="$(grep -cE '^autoplay: level [0-9]+: won in [0-9]+ frames' <<<"$out")"
[[ "$rc" -eq 0 && "$won" -eq "$levels" ]] &&
    grep -q "^autoplay: $levels of $levels levels won" <<<"$out" &&
    grep -qx "win" <<<"$out" && [[ ! -e "$XDG_DATA_HOME" ]]
verdict autoplay-wins-every-level $? "exit $rc, $won levels won; $out"
# Nothing below the game complains: no display or sound library is started for nothing.
! grep -qi "error" <<<"$out"
verdict autoplay-without-display-is-quiet $? "$out"

# Cut short by --frames, the last line says where the run stopped instead of counting the outcomes it
# never reached; nothing was lost, so the exit status is 0.
while IFS='|' read -r name frames want; do
    out="$("$jelly" --autoplay --frames "$frames" --assets "$assets" 2>&1)"
    rc=$?
    [[ "$rc" -eq 0 && "$(tail -n 1 <<<"$out")" == "$want" ]]
    verdict "frames-$name" $? "exit $rc, wanted the last line \"$want\"; $out"
done <<'CASES'
before-the-first-level|1|autoplay: stopped after 1 frame, before level 1 began
in-the-first-level|200|autoplay: stopped after 200 frames in level 1, before it ended
between-the-levels|400|autoplay: stopped after 400 frames, after level 1 and before the next one began (1 of 1 levels won)
in-the-second-level|700|autoplay: stopped after 700 frames in level 2, before it ended (1 of 1 levels won before it)
CASES

# The careless player takes only jellies with nothing above them, as everyone must: level 1 it still wins
# (the row holds what it drops before the pipes of those colours come forward), level 2 it loses.
expect careless-player-loses 1 "^autoplay: level 2: lost in [0-9]+ frames" -- \
    "$jelly" --autoplay --careless --assets "$assets"
# The loss is reported to the outside services, kept on disk with a data directory.
expect careless-loss-reported 1 "" -- "$jelly" --autoplay --careless --assets "$assets" --data-dir "$work/data"
grep -q '"event":"fail","progression":"Level_2"' "$work/data/events.jsonl" &&
    grep -q '"event":"level failed","level":2' "$work/data/events.jsonl"
verdict careless-loss-in-journal $? "$(cat "$work/data/events.jsonl")"
expect careless-needs-autoplay 2 "requires --autoplay" -- "$jelly" --careless

out="$("$jelly" --check-levels --assets "$work/four" 2>&1)"
rc=$?
# Every level proved winnable by the search and won by the automatic player on the search's plan, the
# one the greedy player loses as well.
proved="$(grep -cE '^check Level[0-9]+: search: winnable in [0-9]+ drops' <<<"$out")"
won="$(grep -cE '^check Level[0-9]+: level [0-9]+: won in' <<<"$out")"
[[ "$rc" -eq 0 && "$proved" -eq "$levels" && "$won" -eq "$levels" ]] &&
    grep -q "^check Level4: search: .*the greedy player loses$" <<<"$out" &&
    grep -q "^check: every level is sound" <<<"$out"
verdict check-levels $? "exit $rc, $proved proved, $won won; $out"

# The levels made past the last template, on the game's own assets: the first one is made from a seed of
# its counter, proved by the search and won by the automatic player (the unit tests prove counters 21 to
# 220 and play one of 60 jellies). A counter the game scene plays a template for is refused.
out="$("$jelly" --check-levels --counters 21-21 --assets "$assets" 2>&1)"
rc=$?
[[ "$rc" -eq 0 ]] &&
    grep -qE '^check counter 21: made from seed [0-9]+' <<<"$out" &&
    grep -q '^check counter 21: 16 pipes, 48 jellies: the colours fill the pipes exactly' <<<"$out" &&
    grep -qE '^check counter 21: search: winnable in 48 drops' <<<"$out" &&
    grep -qE '^check counter 21: level 21: won in' <<<"$out" &&
    grep -q "^check: every level is sound" <<<"$out"
verdict check-made-levels $? "exit $rc; $out"
expect check-made-levels-not-a-template 1 "check counter 3: the game scene plays a level template" -- \
    "$jelly" --check-levels --counters 3-3 --assets "$assets"
expect counters-needs-check-levels 2 "requires --check-levels" -- "$jelly" --counters 21-30
expect counters-in-order 2 "expected FIRST-LAST" -- "$jelly" --check-levels --counters 30-21

# A level whose jellies do not fill its pipes: a pink jelly, and no pink pipe.
cp -r "$work/four" "$work/wip"
python3 - "$work/wip/LevelData/Level2.json" <<'PY'
import json, sys
path = sys.argv[1]
level = json.load(open(path))
children = level["objects"][0]["children"]
jelly = next(c for c in children if c.get("template") == "Templates/Jelly")
extra = json.loads(json.dumps(jelly))
extra["name"] = "Extra"
extra["transform"]["position"] = [3.8, -5, 0]
extra["components"][0]["JellyColor"] = "Pink"
children.append(extra)
json.dump(level, open(path, "w"), indent=2)
PY
expect check-levels-finds-misfit 1 "check Level2: .*the colours do not fit: Pink: 1 jellies for 0 places" -- \
    "$jelly" --check-levels --assets "$work/wip"

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
