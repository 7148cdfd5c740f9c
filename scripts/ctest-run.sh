#!/usr/bin/env bash
# Runs ctest with the arguments given, its JUnit report in $ZT7310_JUNIT_DIR/NAME.xml when
# that is set (for the skips' summary of scripts/test.sh). CTest counts a skipped test
# among the passed ones ("100% tests passed"): its summary line is held back to the end and
# told truly when a test was skipped.
# Usage: ctest-run.sh NAME CTEST-ARGUMENTS...
set -euo pipefail
name=$1
shift
junit=()
[ -n "${ZT7310_JUNIT_DIR:-}" ] && junit=(--output-junit "$ZT7310_JUNIT_DIR/$name.xml")
ctest "$@" "${junit[@]}" | awk '
    /^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+/ { held = $0; next }
    /\(Skipped\)$/ { skipped++ }
    { print; fflush() }
    END {
        if (held == "") exit
        if (skipped == 0) { print held; exit }
        n = split(held, words, " ")
        failed = words[4]; total = words[n]
        printf "%d of %d tests passed, %d failed, %d skipped (did not run: not passed)\n", total - failed - skipped, total, failed, skipped
    }'
