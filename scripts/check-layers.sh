#!/usr/bin/env bash
# Checks that the layers include only downwards.
#
# Between the parts of the program: src/platform includes no game or tutorial code, the tutorial
# system includes neither the shell nor the puzzle, the tutorial system's core includes nothing of its
# samples (src/tutorial/samples, which stand on the engine and the tutorial system alone), the game
# includes no tutorial code, and the samples' program (apps/samples) includes nothing of the game.
#
# Inside the engine (src/platform), each folder stands on the folders below it in this list and on
# nothing above it; folders on one line know nothing of each other:
#
#     log  json                         json: reading outside JSON text with limits
#     settings
#     core                              scene objects, components, class descriptions, the frame
#                                       (core's folders are one layer)
#     data                              files: scenes, asset templates, the asset store, dumping
#     graphics                          pictures and fonts, under both the renderer and the interface
#     physics  physics2d  audio  services
#     render                            cameras, materials, meshes and the other things drawn
#     input  tween  video               video: clips decoded on a thread of their own into render targets
#     ui
#     gl                                the GL renderer draws the world and the interface
#     window  web                       web: the browser's canvas, input, sound and storage
#     (files in src/platform itself)    the registration of every engine component
#
# Argument: the src folder (default: the one beside this script).
set -uo pipefail
src="${1:-$(dirname "${BASH_SOURCE[0]}")/../src}"
status=0

forbid() {  # forbid FOLDER PATTERN WHAT
    local found
    found="$(grep -rnE "^\s*#\s*include\s+\"($2)/" "$src/$1" 2>/dev/null)"
    if [[ -n "$found" ]]; then
        echo "src/$1 must not include $3:"
        echo "$found"
        status=1
    fi
}
# Every include of the program's own headers names the header from src ("platform/core/objects/Scene.h"), so
# the layer rules below see where it comes from: a relative path ("../render/Camera.h") hides the folder
# it reaches into, and angle brackets (<platform/core/objects/Scene.h>) are for the system's and libraries'
# headers.
found="$(grep -rnE '^\s*#\s*include\s+"\.\.?/' "$src" 2>/dev/null)"
if [[ -n "$found" ]]; then
    echo "includes must name the header from src, not relative to the including file:"
    echo "$found"
    status=1
fi
found="$(grep -rnE '^\s*#\s*include\s+<(platform|shell|puzzle|tutorial)/' "$src" 2>/dev/null)"
if [[ -n "$found" ]]; then
    echo "the program's own headers are included with quotes, not angle brackets:"
    echo "$found"
    status=1
fi

forbid platform "shell|puzzle|tutorial" "game or tutorial code"
forbid tutorial "shell|puzzle" "the game (shell, puzzle)"
forbid shell "tutorial|puzzle" "the tutorial system or the puzzle"
forbid puzzle "tutorial" "the tutorial system"

# The samples include only the engine and the tutorial system; the core knows nothing of them.
found="$(grep -rnE '^\s*#\s*include\s+"' "$src/tutorial/samples" 2>/dev/null |
    grep -vE '#\s*include\s+"(platform|tutorial)/')"
if [[ -n "$found" ]]; then
    echo "src/tutorial/samples may include only platform and tutorial:"
    echo "$found"
    status=1
fi
found="$(grep -rnE '^\s*#\s*include\s+"tutorial/samples/' "$src/tutorial" 2>/dev/null | grep -v "^$src/tutorial/samples/")"
if [[ -n "$found" ]]; then
    echo "the tutorial system's core must not include its samples (tutorial/samples):"
    echo "$found"
    status=1
fi
apps="$src/../apps/samples"
if [[ -d "$apps" ]]; then
    found="$(grep -rnE '^\s*#\s*include\s+"(shell|puzzle)/' "$apps")"
    if [[ -n "$found" ]]; then
        echo "apps/samples must not include the game (shell, puzzle):"
        echo "$found"
        status=1
    fi
fi

declare -A rank=(
    [log]=0 [json]=0 [settings]=1 [core]=2 [data]=3 [graphics]=4
    [physics]=5 [physics2d]=5 [audio]=5 [services]=5
    [render]=6 [input]=7 [tween]=7 [video]=7 [ui]=8 [gl]=9 [window]=10 [web]=10 [.]=11
)

layer_of() {  # layer_of PATH-INSIDE-PLATFORM: the layer a file or an include target belongs to
    case "$1" in
        */*) echo "${1%%/*}" ;;
        *) echo "." ;;
    esac
}

platform="$src/platform"
while IFS= read -r file; do
    inside="${file#"$platform"/}"
    own="$(layer_of "$inside")"
    if [[ -z "${rank[$own]+set}" ]]; then
        echo "src/platform/$inside: the folder \"$own\" has no place in the engine's layers (scripts/check-layers.sh)"
        status=1
        continue
    fi
    while IFS=: read -r line target; do
        other="$(layer_of "$target")"
        [[ "$other" == "$own" ]] && continue
        if [[ -z "${rank[$other]+set}" ]]; then
            echo "src/platform/$inside:$line includes platform/$target, from a folder with no place in the layers"
            status=1
        elif (( rank[$other] >= rank[$own] )); then
            echo "src/platform/$inside:$line: $own must not include $other (platform/$target)"
            status=1
        fi
    done < <(grep -nE '^\s*#\s*include\s+"platform/' "$file" | sed -E 's|^([0-9]+):\s*#\s*include\s+"platform/([^"]+)".*|\1:\2|')
done < <(find "$platform" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

[[ "$status" -eq 0 ]] && echo "ok   every layer includes only downwards, inside the engine too"
exit "$status"
