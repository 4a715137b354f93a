#!/usr/bin/env bash
# Ctrl+C and termination requests: the first one stops the game at the next safe point, even in the
# middle of loading a huge scene, with a clean line and exit status 128 + the signal; a second one ends
# it at once.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"

# A scene of 60,000 switched-off jellies (840,000 scene objects): loading it takes many seconds.
cp -r "$assets" "$work/assets"
awk 'BEGIN {
    printf "{\"objects\": [";
    for (i = 0; i < 60000; i++)
        printf "%s{\"template\": \"Templates/Jelly\", \"active\": false, \"transform\": {\"position\": [%d, %d, 0]}}",
            (i ? "," : ""), i % 100, int(i / 100);
    print "]}";
}' >"$work/assets/Scenes/Huge.json"

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# Starts the game on the huge scene in the background; sets pid.
start() {
    "$jelly" --headless --frames 1 --fixed-dt 0.02 --assets "$work/assets" --scene Huge \
        --data-dir "$work/data" --dump "$work/dump.json" >"$work/out.txt" 2>&1 &
    pid=$!
}

# Waits up to $1 seconds for the game to end; sets rc (or leaves it empty when it is still running).
wait_for_end() {
    local deadline=$(( $(date +%s) + $1 ))
    rc=""
    while kill -0 "$pid" 2>/dev/null && (( $(date +%s) < deadline )); do sleep 0.05; done
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; rc=$?; pid=""; fi
}

# One termination request during the load: the load stops between objects and the game ends cleanly.
start
sleep 1
sent="$(now)"
kill -TERM "$pid"
wait_for_end 10
took="$(seconds_since "$sent")"
echo "     the first SIGTERM ended the load after $took s"
[[ "$rc" == 143 ]]
verdict stop-during-load-exit-status $? "exit ${rc:-(still running)}, wanted 143: $(cat "$work/out.txt")"
awk -v t="$took" 'BEGIN { exit !(t < 5) }'
verdict stop-during-load-is-prompt $? "took $took s"
grep -q "jelly: stopped by SIGTERM" "$work/out.txt" && ! grep -qiE "error|sanitizer|stopped at once" "$work/out.txt"
verdict stop-during-load-clean-message $? "$(cat "$work/out.txt")"
[[ ! -e "$work/dump.json" ]]
verdict stop-during-load-stopped-the-load $? "the scene was loaded and run before the signal came: make it bigger"

# Two signals together (held back while the game is paused, then delivered one after the other): the
# second ends the game at once, whatever it is doing.
rm -f "$work/dump.json"
start
sleep 1
kill -STOP "$pid"
kill -INT "$pid"
kill -TERM "$pid"
sent="$(now)"
kill -CONT "$pid"
wait_for_end 10
took="$(seconds_since "$sent")"
echo "     the second signal ended the game after $took s"
[[ "$rc" == 143 || "$rc" == 130 ]]
verdict second-signal-exit-status $? "exit ${rc:-(still running)}, wanted 143 or 130: $(cat "$work/out.txt")"
grep -q "jelly: stopped at once by a second signal" "$work/out.txt" && ! grep -q "stopped by SIGTERM" "$work/out.txt"
verdict second-signal-ends-at-once $? "$(cat "$work/out.txt")"
awk -v t="$took" 'BEGIN { exit !(t < 2) }'
verdict second-signal-is-prompt $? "took $took s"

# Between frames, a termination request ends an ordinary run the same way.
"$jelly" --headless --fixed-dt 0.02 --data-dir "$work/data" >"$work/out.txt" 2>&1 &
pid=$!
sleep 1
kill -TERM "$pid"
wait_for_end 10
[[ "$rc" == 143 ]] && grep -q "jelly: stopped by SIGTERM" "$work/out.txt" && ! grep -qi "error" "$work/out.txt"
verdict stop-between-frames $? "exit ${rc:-(still running)}: $(cat "$work/out.txt")"

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
