#!/usr/bin/env bash
# Cross-builds Zt7310.dll and Zt7310Line.dll for 32-bit Windows into build/windows and
# tests them: their export and import tables, and the real DLLs driven by test programs
# under Wine (the line library with a socat pseudo-terminal as COM1 and a private cupsd
# behind Wine's spooler, printing to ./zt7310 serve). Then builds the same sources for
# 64-bit Windows into build/windows64 and runs the same tests under Wine's 64-bit loader,
# which starts even where 32-bit programs cannot be executed.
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
# The line tests' peers: socat's pseudo-terminals, a print server with its tools and the
# socket backend (of the package cups) of its raw queue; Wine's spooler reaches the server
# through libcups of its own architecture.
zt7310_install g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 wine wine32:i386 wine64 \
    socat cups cups-daemon cups-client libcups2:i386

# Builds and tests one target: build folder, toolchain file.
windows_stage() {
    local dir=$1 toolchain=$2
    echo "== $(basename "$dir") ($(basename "$toolchain" .cmake))"
    cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DZT7310_JAVA=OFF -DZT7310_TESTS=OFF >/dev/null
    cmake --build "$dir" -j"$(nproc)"
    # Verbose, so that the smoke test's checks, or the reason it was skipped, are shown.
    "$root/scripts/ctest-run.sh" "$(basename "$dir")" --test-dir "$dir" --verbose --no-tests=error
}

windows_stage "$root/build/windows" "$root/cmake/toolchain-mingw-i686.cmake"
windows_stage "$root/build/windows64" "$root/cmake/toolchain-mingw-x86_64.cmake"
