#!/usr/bin/env bash
# Runs the request corpus and compares its log with the golden one. On a difference it
# prints the first request whose log differs, as the golden log has it and as it is now.
# Usage: compare_log.sh CORPUS_PROGRAM GOLDEN.gz WORK_DIR
#        compare_log.sh CORPUS_PROGRAM GOLDEN.gz WORK_DIR --update   (writes the golden log anew)
set -euo pipefail
program=$1 golden=$2 work=$3
mkdir -p "$work"
"$program" "$work/actual.log"
if [ "${4:-}" = --update ]; then
    gzip -9n < "$work/actual.log" > "$golden"
    echo "wrote $golden"
    exit 0
fi
gzip -dc "$golden" > "$work/golden.log"
if cmp -s "$work/golden.log" "$work/actual.log"; then
    echo "the corpus log equals the golden log ($(wc -l < "$work/actual.log") lines)"
    exit 0
fi
# The first differing line, then the request that holds it in each log.
first=$( (diff "$work/golden.log" "$work/actual.log" || true) | sed -n '1s/^\([0-9]*\).*/\1/p')
request=$(head -n "$first" "$work/golden.log" | grep '^request ' | tail -n 1 || true)
echo "the corpus log differs from the golden log from line $first, in ${request:-its first lines}:"
for log in golden actual; do
    echo "--- $log"
    awk -v want="${request:-}" '
        want == "" && NR <= 40 { print; next }
        $0 == want { printing = 1; print; next }
        printing && /^(request|section) / { exit }
        printing { if (++shown > 60) { print "  ..."; exit } print }
    ' "$work/$log.log"
done
exit 1
