#!/usr/bin/env bash
# Installs the Jelly package from a build folder into a temporary prefix, checks that every installed
# header includes only installed headers (none of the engine's private ones), and builds and tests the
# example game against the installed package alone.
# Arguments: the build folder of the package (configured and built), the number of build jobs.
set -euo pipefail
build="$1"
jobs="${2:-2}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
include="$prefix/include/jelly"
missing=0
while IFS= read -r -d '' header; do
    while IFS= read -r included; do
        if [[ ! -f "$include/$included" && ! -f "$(dirname "$header")/$included" ]]; then
            echo "${header#"$include"/} includes \"$included\", which is not installed"
            missing=1
        fi
    done < <(sed -nE 's/^\s*#\s*include\s+"([^"]+)".*/\1/p' "$header")
done < <(find "$include" -name '*.h' -print0)
for private in gl/GlState.h gl/GlProgram.h video/FfmpegStream.h video/FfmpegLibrary.h physics/BulletMath.h; do
    if [[ -e "$include/platform/$private" ]]; then
        echo "the private header platform/$private is installed"
        missing=1
    fi
done
if [[ "$missing" != 0 ]]; then
    echo "==> the installed headers are not whole"
    exit 1
fi

cmake -S "$root/examples/dragsteps" -B "$work/dragsteps" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/dragsteps" -j"$jobs" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
ctest --test-dir "$work/dragsteps" --output-on-failure
