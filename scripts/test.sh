#!/usr/bin/env bash
# Builds everything and runs every test: the CTest suite, then each further test stage
# (scripts/test-*.sh: cross builds, sanitizers, fuzzing, ...) in name order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build/all"
ctest --test-dir "$root/build/all" --output-on-failure -j"$(nproc)"
for stage in "$root"/scripts/test-*.sh; do
    [ -e "$stage" ] || continue
    echo "== $(basename "$stage")"
    "$stage"
done
