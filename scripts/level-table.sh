#!/usr/bin/env bash
# The README's table of the level templates, made from what `jelly --check-levels` finds: the pipes and
# jellies, the fewest drops and waiting-slot uses of a win, what the greedy player makes of it and the
# automatic player's game time; the colours and columns are counted from the level templates themselves.
#
#     scripts/level-table.sh JELLY [ASSETS]                  print the table
#     scripts/level-table.sh --update JELLY [ASSETS]         write it into README.md between its markers
#     scripts/level-table.sh --check JELLY [ASSETS] [README] exit 1 when the README's table is not current
#
# JELLY is the game's executable (build/check/apps/jelly); ASSETS the asset folder (default: assets/).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode=print
case "${1:-}" in
    --update) mode=update; shift ;;
    --check) mode=check; shift ;;
esac
if [[ $# -lt 1 ]]; then
    sed -n '2,10s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
    exit 2
fi
jelly="$1"
assets="${2:-$root/assets}"
readme="${3:-$root/README.md}"
begin='<!-- level-table: scripts/level-table.sh --update build/check/apps/jelly -->'
end='<!-- /level-table -->'

table() {
    if ! "$jelly" --check-levels --assets "$assets" >"$work/report.txt" 2>&1; then
        echo "level-table: jelly --check-levels failed:" >&2
        cat "$work/report.txt" >&2
        return 1
    fi
    python3 - "$assets/LevelData" "$work/report.txt" <<'PYTHON'
import json, os, re, sys

levels = {}
def level(number):
    return levels.setdefault(int(number), {})

for line in open(sys.argv[2], encoding="utf-8"):
    line = line.rstrip("\n")
    if m := re.match(r"check Level(\d+): (\d+) pipes, (\d+) jellies: ", line):
        level(m[1]).update(pipes=m[2], jellies=m[3])
    elif m := re.match(r"check Level(\d+): search: winnable in (\d+) drops with (\d+) waiting-slot uses?"
                       r" at the fewest .*the greedy player (wins|loses)$", line):
        level(m[1]).update(drops=m[2], waiting=m[3], greedy=m[4])
    elif m := re.match(r"check Level(\d+): level \d+: (won|lost) in \d+ frames? \(([\d.]+) s of game time", line):
        level(m[1]).update(outcome=f"{m[2]}, {float(m[3]):.2f} s")

def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))

def counted(number):
    """The colours of the pipes and the columns the jellies stand in, from the level template."""
    with open(os.path.join(sys.argv[1], f"Level{number}.json"), encoding="utf-8") as handle:
        scene = json.load(handle)
    colours, columns = set(), set()
    for o in walk(scene.get("objects", [])):
        for c in o.get("components", []):
            if c.get("type") == "Pipe":
                colours.add(c.get("JellyColor"))
            elif c.get("type") == "Jelly":
                columns.add(round(o.get("transform", {}).get("position", [0])[0], 3))
    return len(colours), len(columns)

keys = ("pipes", "jellies", "drops", "waiting", "greedy", "outcome")
print("| Level | Pipes | Colours | Jellies | Columns | Fewest drops | Fewest waiting-slot uses | Greedy player "
      "| Automatic player (game time) |")
print("|---|---|---|---|---|---|---|---|---|")
for number in sorted(levels):
    found = levels[number]
    missing = [k for k in keys if k not in found]
    if missing:
        sys.exit(f"level-table: the check's report of level {number} lacks {', '.join(missing)}")
    colours, columns = counted(number)
    print(f"| {number} | {found['pipes']} | {colours} | {found['jellies']} | {columns} | {found['drops']} "
          f"| {found['waiting']} | {found['greedy']} | {found['outcome']} |")
if not levels:
    sys.exit("level-table: the check reported no level")
PYTHON
}

# The README with the table between the markers replaced by the file $1.
with_table() {
    python3 - "$readme" "$1" "$begin" "$end" <<'PYTHON'
import sys
readme, fresh, begin, end = sys.argv[1:]
text = open(readme, encoding="utf-8").read()
start = text.find(begin)
stop = text.find(end, start + 1) if start >= 0 else -1
if start < 0 or stop < 0:
    sys.exit(f"level-table: {readme} has no level table between {begin} and {end}")
sys.stdout.write(text[: start + len(begin)] + "\n" + open(fresh, encoding="utf-8").read() + text[stop:])
PYTHON
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
table >"$work/table.md" || exit 1
case "$mode" in
    print) cat "$work/table.md" ;;
    update)
        with_table "$work/table.md" >"$work/README.md" || exit 1
        cp "$work/README.md" "$readme"
        echo "level-table: the table in $readme is current" ;;
    check)
        with_table "$work/table.md" >"$work/README.md" || exit 1
        if ! diff -u "$readme" "$work/README.md"; then
            echo
            echo "The level table in README.md is not what jelly --check-levels finds now (the lines above are"
            echo "what changed). Refresh it with"
            echo "    cmake --build build/check --target jelly && scripts/level-table.sh --update build/check/apps/jelly"
            exit 1
        fi
        echo "the level table in README.md is current" ;;
esac
