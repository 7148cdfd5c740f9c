#!/usr/bin/env bash
# CI stage: the C++ tests built with the address and undefined-behaviour sanitizers
# (preset asan, build/asan; no Java).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
cd "$root"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
"$root/scripts/ctest-run.sh" asan --preset asan -j"$(nproc)"
