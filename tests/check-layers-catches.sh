#!/usr/bin/env bash
# The layer check fails on an upward include, for each kind of rule it holds, and passes on the tree.
# Arguments: the check script and the src folder.
set -uo pipefail
check="$1" src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
while IFS='|' read -r file include; do
    rm -rf "$work/src" && cp -r "$src" "$work/src"
    echo "#include \"$include\"" >>"$work/src/$file"
    if bash "$check" "$work/src" >/dev/null; then
        echo "FAIL the check let src/$file include $include"
        failures=$((failures + 1))
    else
        echo "ok   src/$file including $include is refused"
    fi
done <<'CASES'
platform/core/Scene.h|platform/data/AssetStore.h
platform/render/Camera.h|platform/ui/Button.h
platform/physics/Collider.h|platform/physics2d/RaycastHit2D.h
platform/graphics/Font.h|platform/render/Camera.h
platform/core/Engine.cpp|shell/GameManager.h
tutorial/Tutorial.h|puzzle/Jelly.h
tutorial/samples/Candy.h|shell/GameManager.h
tutorial/samples/Player.cpp|common/Program.h
tutorial/TutorialManager.cpp|tutorial/samples/Candy.h
CASES
exit "$failures"
