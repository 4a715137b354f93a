#!/usr/bin/env bash
# The game in a web page: builds the browser version (or reuses the last build, web/build), serves it on
# 127.0.0.1 and opens it in headless Chromium. The automatic player plays level 1 while screenshots are
# taken at the start, in the middle and at the win, and their pixels are checked; after a load that
# stores its progress, the next load of the page in the same browser profile shows the stored level 2;
# the candy sample takes its scripted swipes and scores; headless (frames back to back) level 1 is won
# in as many frames as on animation frames; no error reaches the console. Then the failure paths: the
# game's files missing, cut off, short or damaged (each said on the page, with "Try again", which loads
# the game once the file comes whole); two tabs of one profile (the newer owns the game, the older stops
# and its stale copy is never written); storage at a one-byte quota and storage blocked (the game plays
# and the page says once that progress is not kept); a lost and restored drawing context; the page's
# options (level= without autoplay, a size larger than the browser draws); and a reload with the server
# gone, through the service worker. Skips (exit 77) where emscripten or Chromium is missing.
# The browser is driven through its debugging protocol (browse.js, on Node.js): it shows the page as a
# person's browser does, with real animation frames and a page area of 720x1280.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
for tool in em++ chromium python3 node; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skip: $tool is not installed (web/install-deps.sh installs emscripten, with Node.js, and chromium)"
        exit 77
    fi
done
work="$(mktemp -d)"
server=""
# The browser may still be writing its profile as it closes: the folder goes on a second try.
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; [[ -n "${JELLY_WEB_KEEP:-}" ]] && echo "kept $work" || rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }' EXIT

# shellcheck source=../tools/checks.sh
source "$root/tests/e2e/tools/checks.sh"

cache="${JELLY_WEB_BUILD:-${XDG_CACHE_HOME:-$HOME/.cache}/jelly/web}"
"$root/web/build" --no-serve >"$work/build.log" 2>&1
status=$?
if [[ $status -eq 3 ]]; then
    echo "skip: $(grep -m1 "is missing" "$work/build.log")"
    exit 77
elif [[ $status -ne 0 ]]; then
    fail "web-build"; tail -40 "$work/build.log"; exit 1
fi
ok "web-build"
page="$cache/page"

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
# serve.py serves the folder as a plain server does, and under /fault/KIND/ with one file served wrong.
python3 "$here/serve.py" "$page" "$port" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
done

profile="$work/profile"
browse() {  # browse NAME QUERY [PATH]: the page with QUERY in the test's browser profile, a screenshot, its console
    if ! timeout 300 node --experimental-websocket "$here/browse.js" "http://127.0.0.1:$port/${3:-}index.html?$2" \
        "$profile" "$work/$1.png" "$work/$1.console" 240 || [[ ! -s "$work/$1.png" ]]; then
        fail "page-$1"; tail -20 "$work/$1.console"; return 1
    fi
    ok "page-$1"
}
said() {  # said NAME TEXT: the console of the load NAME has a line with TEXT
    if grep -qF -- "$2" "$work/$1.console"; then ok "$1 says \"$2\""; else fail "$1 does not say \"$2\""; cat "$work/$1.console"; fi
}
clean() {  # clean NAME: nothing went wrong in the console of the load NAME
    local bad
    bad="$(grep -E '^(error|assert|exception|browser-error): |Aborted' "$work/$1.console")"
    if [[ -z "$bad" ]]; then ok "$1-console-has-no-errors"; else fail "$1-console-has-errors"; echo "$bad"; fi
}

browse start "autoplay&frames=40" || exit 1
browse middle "autoplay&frames=200" || exit 1
browse win "autoplay&frames=400" || exit 1
# This load stores its progress: level 1 won and "Next" pressed leave level 2 for the next load.
browse store "autoplay&store&frames=600" || exit 1
browse again "texts&frames=30" || exit 1
# Headless the frames run back to back: the same game, frame for frame, as on animation frames.
browse headless "autoplay&levels=1&headless" || exit 1

levelOnePictures "$work"

said win "autoplay: level 1: won"
said win "stopped after 400 frames"
won="$(grep -o "autoplay: level 1: won in [0-9]* frames" "$work/win.console" | head -1)"
if [[ -n "$won" ]]; then said headless "$won"; else fail "win does not say in how many frames level 1 was won"; fi
said headless "frame time: "
# The candy sample takes the samples' scripted swipes (tests/e2e/samples/plan.sh) in the page and scores.
source "$root/tests/e2e/samples/plan.sh"
query="samples&scene=CandySample&seed=5&fixed-dt=0.02&texts&frames=$candy_frames"
for ((i = 0; i < ${#candy_plan[@]}; i += 2)); do query+="&${candy_plan[i]#--}=${candy_plan[i + 1]}"; done
if browse candy "$query"; then
    said candy "text Score: Your score: 10"
    said candy "text Score: Your score: 20"
    clean candy
fi

said store "autoplay: level 1: won"
said again "text LevelText: Level 2"
for load in start middle win store again headless; do clean "$load"; done
# The first load ran on an empty profile; the later ones found the files in the browser's caches.
echo "first frame, cold: $(grep -o 'first frame [0-9]* ms' "$work/start.console" | head -1); warm: $(grep -o 'first frame [0-9]* ms' "$work/again.console" | head -1)"

# --- The game's files served wrong: each failure is said on the page, which offers to try again.
faulty() {  # faulty KIND TEXT: the page under /fault/KIND/ in a fresh profile fails, saying TEXT
    local name="fault-$1"
    timeout 120 node --experimental-websocket "$here/browse.js" \
        "http://127.0.0.1:$port/fault/$1/index.html?autoplay&frames=40" "$work/profile-$name" \
        "$work/$name.png" "$work/$name.console" 60 >/dev/null 2>&1
    if grep -qx "page-message: .*$2.*Try again\.\?" "$work/$name.console" ||
        grep -q "page-message: The game could not be loaded: .*$2" "$work/$name.console"; then
        ok "$name says \"$2\""
    else
        fail "$name does not say \"$2\""; cat "$work/$name.console"
    fi
    if grep -q "first frame" "$work/$name.console"; then fail "$name started the game"; else ok "$name-does-not-start"; fi
}
faulty missing-data "the server answered 404"
faulty cut-data "the download broke off"
faulty short-data "the download is incomplete (819200 of"
faulty flipped-data "the download is damaged"
faulty flipped-wasm "jelly\.[0-9a-f]*\.wasm) did not arrive whole: the download is damaged"

# The scenarios of tabs.js: "NAME: VALUE" lines, checked here.
scenario() {  # scenario NAME [PATH]: runs the scenario on a fresh profile into $work/NAME/
    if ! timeout 400 node --experimental-websocket "$here/tabs.js" "$1" "http://127.0.0.1:$port/${2:-}index.html" \
        "$work/$1/profile" "$work/$1" >"$work/$1.out" 2>&1; then
        fail "scenario-$1"; cat "$work/$1.out"; tail -30 "$work/$1/console.txt"; return 1
    fi
    ok "scenario-$1"
}
is() {  # is SCENARIO NAME VALUE: the scenario reported NAME: VALUE
    local got
    got="$(sed -n "s/^$2: //p" "$work/$1.out" | head -1)"
    if [[ "$got" == "$3" ]]; then ok "$1 $2 is $3"; else fail "$1 $2 is \"$got\", not \"$3\""; fi
}
# A file that failed once comes whole at the second try, and the game starts.
if scenario retry fault/once-missing-data/; then
    is retry first-state failed
    is retry retry-shown true
    is retry second-state playing
fi

# --- Two tabs on one profile: the newer takes the game over; the older stops, says so, and its stale
# copy (level 1, no coins, a shorter journal) is never written over the newer progress.
if scenario two-tabs; then
    is two-tabs newer-state stopped
    is two-tabs newer-level 2
    is two-tabs newer-coins 10
    is two-tabs older-owner elsewhere
    is two-tabs older-write 2
    is two-tabs third-level 2
    is two-tabs third-coins 10
    is two-tabs third-level-text "Level 2"
    atLeast "two-tabs journal kept whole" "$(sed -n 's/^third-journal: //p' "$work/two-tabs.out")" \
        "$(sed -n 's/^newer-journal: //p' "$work/two-tabs.out")"
fi

# --- Storage that does not keep: the game plays on, the load ends, and the page says why, once.
if scenario full-storage; then
    is full-storage state stopped
    is full-storage notice-shown true
    is full-storage notice "Progress is not being kept: the browser's storage for this page is full."
fi
if scenario blocked-storage; then
    is blocked-storage state stopped
    is blocked-storage won yes
    is blocked-storage notice \
        "Progress is not being kept: the browser does not let this page store anything (a private window, or its site settings)."
    if grep -qi "errno\|FS error\|IDBFS\|syncfs" "$work/blocked-storage/console.txt"; then
        fail "blocked-storage console speaks of the file system's internals"; grep -i "errno\|FS error\|IDBFS\|syncfs" "$work/blocked-storage/console.txt"
    else
        ok "blocked-storage console speaks plainly"
    fi
fi

# --- A lost drawing context: blank while lost, the level drawn again once the browser gives it back.
if scenario lost-context; then
    is lost-context state stopped
    field_colours=0
    for colour in red blue green; do
        field_colours=$(python3 -c "print($field_colours + float('$(share "$work/lost-context/restored.png" share 60 240 660 1180 "${!colour}")'))")
    done
    lost_colours=0
    for colour in red blue green; do
        lost_colours=$(python3 -c "print($lost_colours + float('$(share "$work/lost-context/lost.png" share 60 240 660 1180 "${!colour}")'))")
    done
    # While lost the canvas shows nothing of the level (the loss did happen); once back, the level again.
    atMost "lost-context-lost-draws-nothing" "$lost_colours" 0.001
    atLeast "lost-context-restored-draws-the-level" "$field_colours" 0.01
    if grep -q "drawing context is back" "$work/lost-context/console.txt"; then ok "lost-context-says-restored"; else fail "lost-context does not say it was restored"; fi
    if grep -q "INVALID_OPERATION\|^\[tab\] error:" "$work/lost-context/console.txt"; then
        fail "lost-context left GL errors"; grep "INVALID_OPERATION\|error:" "$work/lost-context/console.txt" | head -5
    else
        ok "lost-context-no-gl-errors"
    fi
fi

# --- Full screen by the F key and by the button, in and out, while level 1 plays on to its win.
if scenario fullscreen; then
    is fullscreen after-f on
    is fullscreen after-f-again off
    is fullscreen after-button on
    is fullscreen won yes
    is fullscreen scene-loads 1
fi

# --- The page's options: a level without the automatic player; a size larger than the browser draws.
if browse chosen-level "level=3&texts&frames=30"; then
    said chosen-level "text LevelText: Level 3"
    said chosen-level "keeps its progress in memory only"
    clean chosen-level
fi
if browse huge "size=99999x99999&frames=5"; then
    said huge "not 99999x99999: this browser draws at most"
    clean huge
fi

# --- Offline: after a first visit the service worker has the files; with the server gone the page
# still starts and plays.
offline_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 "$here/serve.py" "$page" "$offline_port" >"$work/offline-server.log" 2>&1 &
offline_server=$!
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$offline_port/index.html')" 2>/dev/null && break
    sleep 0.1
done
if JELLY_BROWSE_OFFLINE=1 timeout 300 node --experimental-websocket "$here/browse.js" \
    "http://127.0.0.1:$offline_port/index.html?autoplay&frames=40" "$work/profile-offline" "$work/online.png" \
    "$work/online.console" 120 >/dev/null 2>&1 && grep -q "page-offline: ready" "$work/online.console"; then
    ok "offline-first-visit-keeps-the-files"
else
    fail "offline-first-visit"; cat "$work/online.console"
fi
kill "$offline_server"; wait "$offline_server" 2>/dev/null
if timeout 300 node --experimental-websocket "$here/browse.js" \
    "http://127.0.0.1:$offline_port/index.html?autoplay&frames=400" "$work/profile-offline" "$work/offline.png" \
    "$work/offline.console" 120 >/dev/null 2>&1; then
    ok "offline-reload-plays"
    said offline "autoplay: level 1: won"
else
    fail "offline-reload"; cat "$work/offline.console"
fi

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
