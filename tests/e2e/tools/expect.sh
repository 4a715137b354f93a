# Sourced by the whole-program test scripts: `expect NAME EXPECTED_EXIT PATTERN -- command...` runs the
# command, checks its exit status and (unless PATTERN is empty) that its output matches the extended
# regular expression, and counts passes and failures.
failures=0
passes=0

expect() {
    local name="$1" want="$2" pattern="$3"
    shift 4
    local out rc
    out="$("$@" 2>&1)"
    rc=$?
    if [[ "$rc" -ne "$want" ]]; then
        echo "FAIL $name: exit $rc, wanted $want"; echo "$out"; failures=$((failures + 1)); return
    fi
    if [[ -n "$pattern" ]] && ! grep -qE -- "$pattern" <<<"$out"; then
        echo "FAIL $name: output lacks /$pattern/"; echo "$out"; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
    passes=$((passes + 1))
}

# `verdict NAME STATUS DETAIL` counts a check the script made itself: STATUS 0 passes; any other fails
# and prints DETAIL.
verdict() {
    local name="$1" status="$2" detail="${3:-}"
    if [[ "$status" -eq 0 ]]; then
        echo "ok   $name"
        passes=$((passes + 1))
    else
        echo "FAIL $name"; [[ -n "$detail" ]] && echo "$detail"; failures=$((failures + 1))
    fi
}
