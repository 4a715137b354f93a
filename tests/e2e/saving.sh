#!/usr/bin/env bash
# An automatic run whose progress cannot be saved says so at the end and exits with status 4: a file
# where the data directory should be, a read-only data directory, a full disk (a file size limit of 0).
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"

# A level is played and saved within these frames.
run=(--headless --autoplay --frames 600 --fixed-dt 0.02)
not_saved="jelly: progress was not saved to .*settings.json"

expect saved 0 "autoplay: level 1: won" -- "$jelly" "${run[@]}" --data-dir "$work/fine"
grep -q '"SceneSaved": 2' "$work/fine/settings.json"
verdict saved-progress-on-disk $? "$(cat "$work/fine/settings.json" 2>&1)"
# The first drop ended the first level's hint, whose flag is kept with the rest of the progress.
grep -q '"qv_tutorialManagerCompleted_FirstLevelHint": 1' "$work/fine/settings.json"
verdict hint-flag-on-disk $? "$(cat "$work/fine/settings.json" 2>&1)"
expect saved-says-nothing-of-saving 0 "" -- bash -c '! "$@" 2>&1 | grep -q "not saved"' _ "$jelly" "${run[@]}" --data-dir "$work/fine"

touch "$work/a-file"
expect file-in-place-of-the-data-directory 4 "$not_saved: Not a directory" -- \
    "$jelly" "${run[@]}" --data-dir "$work/a-file"

# A write past the limit fails with "File too large", as on a full disk. The output goes through a
# pipe, which the limit does not cover.
expect full-disk 4 "$not_saved: File too large" -- \
    bash -c 'set -o pipefail; ulimit -f 0; "$@" 2>&1 | cat' _ "$jelly" "${run[@]}" --data-dir "$work/full"

mkdir "$work/read-only"
chmod 555 "$work/read-only"
if [[ -w "$work/read-only" ]]; then
    echo "skip read-only-data-directory: running with privileges that ignore directory permissions (root)"
else
    expect read-only-data-directory 4 "$not_saved: Permission denied" -- \
        "$jelly" "${run[@]}" --data-dir "$work/read-only"
fi

echo "$passes passed, $failures failed"
[[ "$failures" -eq 0 ]]
