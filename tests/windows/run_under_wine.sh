#!/usr/bin/env bash
# Runs the smoke test program under Wine in a fresh folder holding the program and the
# DLL, as the DLL is shipped beside the program that loads it.
# Arguments: Wine prefix folder (made on first use), run folder, program, DLL.
set -euo pipefail
prefix=$1 run=$2 program=$3 dll=$4
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's 32-bit loader is itself a 32-bit Linux program; a kernel built or started
# without 32-bit support refuses to execute it, and nothing here can run the DLL.
if ! probe=$(wine --version 2>&1); then
    if grep -q 'Exec format error' <<<"$probe"; then
        echo "SKIPPED: this machine cannot execute 32-bit programs, so Wine cannot run the 32-bit DLL:" >&2
        echo "$probe" >&2
        exit 77
    fi
    echo "wine does not start: $probe" >&2
    exit 1
fi

# A prefix whose creation was cut short is made anew.
if [ ! -e "$prefix/.zt7310-ready" ]; then
    rm -rf "$prefix"
    echo "making the Wine prefix $prefix (once per build folder)"
    wine wineboot --init
    wineserver --wait
    touch "$prefix/.zt7310-ready"
fi

rm -rf "$run"
mkdir -p "$run"
cp "$program" "$dll" "$run/"
cd "$run"
status=0
wine "./$(basename "$program")" || status=$?
wineserver --wait
exit "$status"
