#!/usr/bin/env bash
# Runs the smoke test program under Wine in a fresh folder holding the program and the
# DLL, as the DLL is shipped beside the program that loads it.
# Arguments: target (x86 or x64), Wine prefix folder (made on first use), run folder,
# program, DLL.
set -euo pipefail
target=$1 prefix=$2 run=$3 program=$4 dll=$5
source "$(dirname "$0")/wine_prefix.sh"
wine_prefix "$target" "$prefix"

rm -rf "$run"
mkdir -p "$run"
cp "$program" "$dll" "$run/"
cd "$run"
status=0
"$loader" "./$(basename "$program")" || status=$?
wineserver --wait
exit "$status"
