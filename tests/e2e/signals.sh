#!/usr/bin/env bash
# Ctrl+C and termination requests: the first one stops the game at the next safe point, even in the
# middle of reading, parsing or building a huge scene, with a clean line and exit status 128 + the
# signal; a second one ends it at once.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"

# A scene of 60,000 switched-off jellies (840,000 scene objects): loading it takes many seconds. Beside it
# a file four times as long whose text ends in a syntax error: reading it is nothing but reading and
# parsing text.
cp -r "$assets" "$work/assets"
jellies() {
    awk -v n="$1" 'BEGIN {
        for (i = 0; i < n; i++)
            printf "%s{\"template\": \"Templates/Jelly\", \"active\": false, \"transform\": {\"position\": [%d, %d, 0]}}",
                (i ? "," : ""), i % 100, int(i / 100);
    }'
}
{ printf '{"objects": ['; jellies 60000; echo ']}'; } >"$work/assets/Scenes/Huge.json"
{ printf '{"objects": ['; jellies 240000; echo ',]}'; } >"$work/assets/Scenes/Long.json"

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
# Whether $1 < $2 * $3 + $4 (seconds).
within() { awk -v t="$1" -v base="$2" -v share="$3" -v plus="$4" 'BEGIN { exit !(t < base * share + plus) }'; }

# Starts the game on the scene $1 in the background, for one frame; further arguments go to it; sets pid
# and started.
start() {
    local scene="$1"
    shift
    rm -f "$work/dump.json"
    started="$(now)"
    "$jelly" --headless --frames 1 --fixed-dt 0.02 --assets "$work/assets" --scene "$scene" \
        --data-dir "$work/data" "$@" >"$work/out.txt" 2>&1 &
    pid=$!
}

# Waits up to $1 seconds for the game to end; sets rc (or leaves it empty when it is still running).
wait_for_end() {
    local deadline
    deadline="$(awk -v a="$(now)" -v s="$1" 'BEGIN { printf "%d", a + s + 1 }')"
    rc=""
    while kill -0 "$pid" 2>/dev/null && (( $(date +%s) < deadline )); do sleep 0.02; done
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; rc=$?; pid=""; fi
}

# Waits until the game has read $1 bytes from files (all of the scene file, when that is its size): its
# text is being parsed now. Returns 1 when the game ended first or its read count cannot be seen.
wait_for_read() {
    local bytes
    while kill -0 "$pid" 2>/dev/null; do
        bytes="$(awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io" 2>/dev/null)"
        [[ -z "$bytes" ]] && return 1
        (( bytes >= $1 )) && return 0
        sleep 0.01
    done
    return 1
}

# The bounds are shares of the time the same run takes without a signal, measured here first, so that a
# slow or busy machine does not fail them; the fixed part is for the signal's delivery and the exit.
# Runs that do not end are given up after twice that time and ten seconds.
start Long
wait_for_end 300
parse="$(seconds_since "$started")"
echo "     the run that reads and parses the long file took $parse s without a signal"
[[ "$rc" == 1 ]] && grep -q "Long.json:.*malformed JSON" "$work/out.txt"
verdict long-file-is-read-to-its-end $? "exit ${rc:-(still running)}, wanted 1 and the syntax error: $(cat "$work/out.txt")"
start Huge
wait_for_end 300
full="$(seconds_since "$started")"
echo "     the run of the huge scene took $full s without a signal"
[[ "$rc" == 0 ]]
verdict huge-scene-loads-and-runs $? "exit ${rc:-(still running)}: $(cat "$work/out.txt")"
give_up() { awk -v b="$1" 'BEGIN { printf "%d", b * 2 + 10 }'; }

# A termination request while the long file is parsed (all of it has been read): the parse gives way at
# once, instead of running on to the end of the text.
start Long
wait_for_read "$(stat -c %s "$work/assets/Scenes/Long.json")"
verdict stop-during-parse-came-in-the-parse $? "the game ended, or its reads could not be seen, before it had read the file"
sent="$(now)"
kill -TERM "$pid"
wait_for_end "$(give_up "$parse")"
took="$(seconds_since "$sent")"
echo "     the first SIGTERM ended the parse after $took s"
[[ "$rc" == 143 ]] && grep -q "jelly: stopped by SIGTERM" "$work/out.txt" && ! grep -qiE "error|malformed|sanitizer" "$work/out.txt"
verdict stop-during-parse-ends-cleanly $? "exit ${rc:-(still running)}, wanted 143: $(cat "$work/out.txt")"
within "$took" "$parse" 0.25 0.2
verdict stop-during-parse-is-prompt $? "took $took s, the whole read and parse $parse s"

# One termination request while the scene's objects are built: the load stops between objects and the
# game ends cleanly.
start Huge --dump "$work/dump.json"
sleep "$(awk -v f="$full" 'BEGIN { print f / 5 }')"
sent="$(now)"
kill -TERM "$pid"
wait_for_end "$(give_up "$full")"
took="$(seconds_since "$sent")"
echo "     the first SIGTERM ended the load after $took s"
[[ "$rc" == 143 ]]
verdict stop-during-load-exit-status $? "exit ${rc:-(still running)}, wanted 143: $(cat "$work/out.txt")"
within "$took" "$full" 0.25 0.2
verdict stop-during-load-is-prompt $? "took $took s, the whole run $full s"
grep -q "jelly: stopped by SIGTERM" "$work/out.txt" && ! grep -qiE "error|sanitizer|stopped at once" "$work/out.txt"
verdict stop-during-load-clean-message $? "$(cat "$work/out.txt")"
[[ ! -e "$work/dump.json" ]]
verdict stop-during-load-stopped-the-load $? "the scene was loaded and run before the signal came: make it bigger"

# Two signals together during the load (held back while the game is paused, then delivered one after the
# other): the second ends the game at once, whatever it is doing.
start Huge
sleep "$(awk -v f="$full" 'BEGIN { print f / 5 }')"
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
