#!/usr/bin/env bash
# The game's texts as a person reads them, in the window at three shapes: the title screen, a level in
# play (the last level, whose pipe queue runs off the screen, so the queue's preview shows), the same
# level and the pause panel in German, and the win card. Each text is found in the screenshot by where the game says it drew it (--labels), and measured
# from the picture's pixels (tools/labels.py): its capital letters or digits at least 1.6 % of the
# window's shorter side high and never below 12 pixels, a contrast of at least 4.5:1 with what is
# behind it, nothing else showing through it, and none of it off the picture. Skips (exit 77) where no virtual display can be made.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

screen=1920x1920
# shellcheck source=tools/display.sh
source "$here/tools/display.sh"

last="$(find "$assets/LevelData" -name 'Level*.json' | sed 's/.*Level\([0-9]*\)\.json/\1/' | sort -n | tail -1)"

shot() {  # shot NAME SHAPE LEVEL ARGS...: a picture and its labels after the run ARGS asks for
    local name="$1" shape="$2" level="$3"
    shift 3
    local data="$work/data-$name"
    mkdir -p "$data"
    printf '{"format": 1, "values": {"SceneSaved": %s}}\n' "$level" >"$data/settings.json"
    local out
    out="$(display "$jelly" --size "$shape" --data-dir "$data" --assets "$assets" "$@" \
        --screenshot "$work/$name.png" --labels "$work/$name.json" 2>&1)"
    if [[ $? -ne 0 || ! -s "$work/$name.png" || ! -s "$work/$name.json" ]]; then
        fail "screenshot-$name"; echo "$out"; return 1
    fi
    ok "screenshot-$name"
}

readable() {  # readable NAME SHAPE SCENE ARGS...: every text the arguments pick is readable
    local name="$1" shape="$2" scene="$3"
    shift 3
    if python3 "$here/tools/labels.py" "$work/$name.png" "$work/$name.json" "$shape" "$scene" "$@"; then
        ok "$name-texts-readable"
    else
        fail "$name-texts-readable"
    fi
}

for shape in 720x1280 1280x720 1920x1080; do
    # The title screen: the game lies behind a veil, the menu's own texts are read.
    if shot "title-$shape" "$shape" 1 --frames 30 --fixed-dt 0.02; then
        readable "title-$shape" "$shape" title --just-needed --need Title="Jelly Pipes" --need Label=Play
    fi
    # In play: every text on the screen and in the world.
    if shot "play-$shape" "$shape" "$last" --frames 120 --fixed-dt 0.02 --press Play; then
        readable "play-$shape" "$shape" play --world --need LevelText="Level $last" --need CoinText="*" \
            --need GemText="*" --need Label="+1 slot" --need Price="*" --need Label="?/3" \
            --need PreviewTitle="*" --need More="+*"
    fi
    # The same in German, whose words run longer, and the pause panel with its language button.
    if shot "play-de-$shape" "$shape" "$last" --frames 120 --fixed-dt 0.02 --press Play --language de; then
        readable "play-de-$shape" "$shape" play --world --need LevelText="Stufe $last" \
            --need Label="+1 Platz" --need Label="Zurück" --need PreviewTitle="Als Nächstes" --need More="+*"
    fi
    if shot "pause-de-$shape" "$shape" 1 --frames 60 --fixed-dt 0.02 --press Play --press PauseButton \
        --language de; then
        readable "pause-de-$shape" "$shape" pause --just-needed --need PauseTitle=Pausiert \
            --need Label=Fortsetzen --need Label=Neustart --need PauseLanguageLabel=English
    fi
    # The win card of level 1 under the automatic player, once it has come in (its title at rest on
    # it; within a bound, should it never show); the game behind it lies under a veil.
    if shot "win-$shape" "$shape" 1 --autoplay --until WinTitle --frames 3000; then
        readable "win-$shape" "$shape" win --just-needed --need WinTitle="*" --need RewardText="+*" \
            --need Label=Next
    fi
done

cp "$work"/*.png "${JELLY_SCREENSHOT_DIR:-$work}/" 2>/dev/null || true
echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
