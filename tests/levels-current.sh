#!/usr/bin/env bash
# The puzzle's generated content in assets/ (materials, the jelly and pipe templates, the level
# templates) is what scripts/make-levels.py writes: the script, run into a copy of the asset folder,
# changes nothing. A field added to a generated file by hand would be lost at the script's next run.
# Arguments: the project folder.
set -uo pipefail
project="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$project/scripts/make-levels.py" "$work/scripts/"
cp -r "$project/assets" "$work/assets"
if ! python3 "$work/scripts/make-levels.py" > "$work/out.txt" 2>&1; then
    cat "$work/out.txt"
    echo "scripts/make-levels.py failed"
    exit 1
fi
if ! diff -ru "$project/assets" "$work/assets"; then
    echo "assets/ differs from what scripts/make-levels.py writes (the lines above): put the change into"
    echo "the script and run python3 scripts/make-levels.py"
    exit 1
fi
echo "assets/ is what scripts/make-levels.py writes"
