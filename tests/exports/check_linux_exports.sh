#!/usr/bin/env bash
# A shared library must export its native methods, as listed, and nothing else.
set -euo pipefail
library=$1 expected=$2
actual=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' | sort)
if ! diff -u <(sort "$expected") <(echo "$actual"); then
    echo "the exported symbols of $library differ from $expected" >&2
    exit 1
fi
echo "exports match: $(echo "$actual" | wc -l) symbols"
