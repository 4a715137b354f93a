#!/usr/bin/env bash
# Checks that the layers include only downwards: src/platform includes no game or tutorial code, the
# tutorial system includes neither the shell nor the puzzle, and the game includes no tutorial code.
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
forbid platform "shell|puzzle|tutorial" "game or tutorial code"
forbid tutorial "shell|puzzle" "the game (shell, puzzle)"
forbid shell "tutorial|puzzle" "the tutorial system or the puzzle"
forbid puzzle "tutorial" "the tutorial system"
[[ "$status" -eq 0 ]] && echo "ok   every layer includes only downwards"
exit "$status"
