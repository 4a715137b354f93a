#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while the automatic player saves progress and switches
# scenes, and checks after every kill that the settings file is whole JSON, that neither the level
# counter ("SceneSaved") nor the coins went back, that the report file holds whole lines only, and that
# the next start is quiet. JELLY_KILL_TRIALS sets the number of kills (24 unless given); the data
# directory starts afresh every 6 kills, so the counters keep moving.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
work="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"

if ! command -v jq >/dev/null; then
    echo "skip: jq is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi

trials="${JELLY_KILL_TRIALS:-24}"
seed="${JELLY_KILL_SEED:-$$}"
RANDOM="$seed"
echo "     $trials kills, seed $seed (JELLY_KILL_SEED repeats a run)"

# The stored integer under $2 in the settings file $1, or 0 when there is none.
stored() { jq -r --arg key "$2" '.values[$key] // 0' "$1"; }

trial_failures=0
data=""
for ((trial = 1; trial <= trials; ++trial)); do
    if (( (trial - 1) % 6 == 0 )); then
        data="$work/data-$trial"
        level=0 coins=0
    fi
    # A moment within an automatic run of five levels (about 6 s here with the sanitizers).
    delay="$(( RANDOM % 4000 + 50 ))"
    "$jelly" --headless --autoplay --fixed-dt 0.02 --data-dir "$data" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v ms="$delay" 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""

    problems=""
    settings="$data/settings.json"
    if [[ -e "$settings" ]]; then
        if jq -e '(.format == 1) and (.values | type == "object")' "$settings" >/dev/null 2>&1; then
            now_level="$(stored "$settings" SceneSaved)"
            now_coins="$(stored "$settings" coin)"
            (( now_level < level )) && problems+=" SceneSaved went back from $level to $now_level;"
            (( now_coins < coins )) && problems+=" coins went back from $coins to $now_coins;"
            level="$now_level" coins="$now_coins"
        else
            problems+=" settings.json is not a whole settings file: $(head -c 300 "$settings");"
        fi
    fi
    if [[ -e "$data/events.jsonl" ]]; then
        if [[ -s "$data/events.jsonl" && "$(tail -c 1 "$data/events.jsonl" | od -An -c | tr -d ' ')" != '\n' ]]; then
            problems+=" events.jsonl ends in the middle of a line;"
        fi
        # Line by line: two reports glued on one line are two JSON values, but no one report.
        if ! jq -Rne '[inputs | try (fromjson | type == "object") catch false] | all' \
            "$data/events.jsonl" >/dev/null 2>&1; then
            problems+=" events.jsonl holds a line that is not a report;"
        fi
    fi
    next="$("$jelly" --headless --frames 1 --fixed-dt 0.02 --data-dir "$data" 2>&1)"
    if grep -qE "^(error|warning):|damaged|sanitizer" <<<"$next"; then
        problems+=" the next start complained: $(grep -E "^(error|warning):|damaged|sanitizer" <<<"$next" | head -3);"
    fi
    leftovers="$(find "$data" -name 'settings.json.tmp*' 2>/dev/null)"
    [[ -n "$leftovers" ]] && problems+=" the next start left temporary files: $leftovers;"

    if [[ -n "$problems" ]]; then
        echo "FAIL kill $trial after ${delay} ms:$problems"
        trial_failures=$((trial_failures + 1))
    fi
done
echo "     $trials kills, $trial_failures failed (last level stored $level, coins $coins)"
[[ "$trial_failures" -eq 0 ]]
verdict kills-leave-whole-files-and-quiet-starts $?

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
