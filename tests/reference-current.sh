#!/usr/bin/env bash
# Checks that docs/REFERENCE.md is what class-reference writes from the classes' descriptions now.
# Arguments: the class-reference program, the kept reference.
set -uo pipefail
tool="$1"
kept="$2"
fresh="$(mktemp)"
trap 'rm -f "$fresh"' EXIT
if ! "$tool" --output "$fresh"; then
    echo "class-reference failed"
    exit 1
fi
if ! diff -u "$kept" "$fresh"; then
    echo
    echo "docs/REFERENCE.md is out of date (the lines above are what changed). Refresh it with"
    echo "    cmake --build build/check --target class-reference && build/check/apps/class-reference --output docs/REFERENCE.md"
    exit 1
fi
echo "docs/REFERENCE.md is current"
