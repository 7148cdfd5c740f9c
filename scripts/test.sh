#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build/all"
ctest --test-dir "$root/build/all" --output-on-failure -j"$(nproc)"
