#!/usr/bin/env bash
# The game in a web page: builds the browser version (or reuses the last build, web/build), serves it on
# 127.0.0.1 and opens it in headless Chromium. The automatic player plays level 1 while screenshots are
# taken at the start, in the middle and at the win, and their pixels are checked; after a load that
# stores its progress, the next load of the page in the same browser profile shows the stored level 2;
# the candy sample takes its scripted swipes and scores; headless (frames back to back) level 1 is won
# in as many frames as on animation frames; no error reaches the console. Skips (exit 77)
# where emscripten or Chromium is missing.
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
python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
done

profile="$work/profile"
browse() {  # browse NAME QUERY: the page with QUERY in the test's browser profile, a screenshot, its console
    if ! timeout 300 node --experimental-websocket "$here/browse.js" "http://127.0.0.1:$port/index.html?$2" \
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

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
