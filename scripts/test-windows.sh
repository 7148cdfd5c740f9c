#!/usr/bin/env bash
# Cross-builds Zt7310.dll for 32-bit Windows into build/windows and tests it: its export
# and import tables, and the real DLL driven by a test program under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"

# Wine's 32-bit half comes from the archive's i386 architecture; zt7310_install updates
# the package lists when it then finds wine32 missing.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo dpkg --add-architecture i386
fi
zt7310_install g++-mingw-w64-i686-win32 wine wine32:i386

dir=$root/build/windows
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZT7310_JAVA=OFF -DZT7310_TESTS=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
# Verbose, so that the smoke test's checks, or the reason it was skipped, are shown.
ctest --test-dir "$dir" --verbose --no-tests=error
