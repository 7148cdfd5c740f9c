#!/usr/bin/env bash
# Configures and builds into the folder given (default build/all), passing any further
# arguments to CMake. With -DZT7310_TESTS=OFF it installs only what the library and the jar
# need (unless ZT7310_SETUP asks for more, as ./zt7310 does); otherwise the tests' packages too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for arg in "$@"; do
    if [ "$arg" = -DZT7310_TESTS=OFF ]; then
        : "${ZT7310_SETUP:=build}"
    fi
done
source "$root/scripts/setup.sh"
dir=${1:-$root/build/all}
shift || true
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
