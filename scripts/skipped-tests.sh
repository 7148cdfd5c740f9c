#!/usr/bin/env bash
# Lists the tests that CTest reported skipped in the JUnit reports of a folder, each with
# the line its output gave as the reason (one that starts "SKIPPED:"), or says none was.
# Usage: skipped-tests.sh FOLDER
set -euo pipefail
folder=$1
shopt -s nullglob
reports=("$folder"/*.xml)
found=$(for report in "${reports[@]}"; do
    # A skipped test case: its name, then the first SKIPPED: line of its output.
    awk -v report="$(basename "$report" .xml)" '
        /<testcase / {
            name = $0; sub(/.*name="/, "", name); sub(/".*/, "", name)
            skipped = 0; reason = ""
        }
        /<skipped/ { skipped = 1 }
        skipped && reason == "" && /SKIPPED:/ { reason = $0; sub(/.*SKIPPED: */, "", reason) }
        /<\/testcase>/ && skipped {
            printf "%s (%s): %s\n", name, report, reason == "" ? "no reason given" : reason
            skipped = 0
        }
    ' "$report"
done)
if [ -z "$found" ]; then
    echo "== skipped tests: none"
else
    echo "== skipped tests: $(wc -l <<<"$found") (not passed: they did not run)"
    echo "$found"
fi
