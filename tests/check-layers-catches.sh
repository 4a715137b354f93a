#!/usr/bin/env bash
# The layer check fails on an upward include, for each kind of rule it holds, and on an include that
# hides where its header comes from (a relative path, angle brackets); and it passes on the tree. A case
# is a file and the include line planted at its end (a bare header name is planted in quotes).
# Arguments: the check script and the src folder.
set -uo pipefail
check="$1" src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
if ! bash "$check" "$src" >/dev/null; then
    echo "FAIL the check refuses the tree itself"
    failures=$((failures + 1))
fi
while IFS='|' read -r file include; do
    rm -rf "$work/src" && cp -r "$src" "$work/src"
    [[ "$include" == \#* ]] || include="#include \"$include\""
    echo "$include" >>"$work/src/$file"
    if bash "$check" "$work/src" >/dev/null; then
        echo "FAIL the check let src/$file include $include"
        failures=$((failures + 1))
    else
        echo "ok   src/$file including $include is refused"
    fi
done <<'CASES'
platform/core/objects/Scene.h|platform/data/AssetStore.h
platform/render/Camera.h|platform/ui/Button.h
platform/physics/Collider.h|platform/physics2d/RaycastHit2D.h
platform/graphics/Font.h|platform/render/Camera.h
platform/ui/Button.h|platform/gl/GlRenderer.h
platform/core/engine/Engine.cpp|shell/GameManager.h
tutorial/Tutorial.h|puzzle/Jelly.h
tutorial/samples/Candy.h|shell/GameManager.h
tutorial/samples/Player.cpp|common/Program.h
tutorial/TutorialManager.cpp|tutorial/samples/Candy.h
platform/render/DebugLines.cpp|#include "../render/Camera.h"
platform/ui/Button.cpp|#include "../render/Camera.h"
shell/GameManager.cpp|#include "./GameManager.h"
platform/ui/Button.cpp|#include <platform/render/Camera.h>
puzzle/Jelly.cpp|#include <shell/GameManager.h>
tutorial/Tutorial.cpp|#  include <tutorial/TutorialManager.h>
CASES
exit "$failures"
