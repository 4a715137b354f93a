#!/bin/sh
# Runs the program on a plan whose check comes too early: it must end with status 5 and say which line
# did not hold and what the screen said instead. Arguments: the program, the plan, a settings folder.
rm -rf "$3"
"$1" --headless --fixed-dt 0.0166667 --data-dir "$3" --plan "$2" --press "Welcome PopUp OK" > /dev/null 2> "$3.err"
status=$?
cat "$3.err"
if [ "$status" -ne 5 ]; then
    echo "expected exit status 5, got $status"
    exit 1
fi
grep -q 'early.plan:2: expected the text "Step" to read "Step 3 of 3"; it reads "Step 2 of 3" (frame ' "$3.err" || {
    echo "the failure line is missing"
    exit 1
}
