#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, build/fuzz), replays every file of the seed
# and regression corpus once, then fuzzes each target for the seconds given (default 60):
#     scripts/fuzz.sh [SECONDS] [TARGET...]      TARGET: config, escapes, interpreter, snmp
# New inputs collect in build/fuzz/corpus/<target>; a crash stops the run and leaves its
# input in build/fuzz/artifacts/. Prints one line of figures per target:
#     fuzz <target> seconds=<s> executions=<n> exec_per_sec=<n> coverage=<edges> corpus=<files>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
zt7310_install clang-14 libclang-rt-14-dev

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config escapes interpreter snmp)

declare -A max_len=([config]=4096 [escapes]=1100 [interpreter]=1024 [snmp]=512)

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

out=$root/build/fuzz
mkdir -p "$out/artifacts"
for target in "${targets[@]}"; do
    binary=$out/tests/fuzz/fuzz_$target
    seeds=$root/tests/fuzz/corpus/$target
    corpus=$out/corpus/$target
    log=$out/fuzz-$target.log
    mkdir -p "$corpus"
    # The targets change their working directory, so every path they get is absolute.
    options=(-timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$target]}"
             -artifact_prefix="$out/artifacts/$target-" -dict="$root/tests/fuzz/$target.dict")
    # Each seed and regression case once, on its own, so a failing one is named.
    "$binary" "${options[@]}" "$seeds"/* >"$log" 2>&1 || { cat "$log"; exit 1; }
    "$binary" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1 ||
        { tail -n 60 "$log"; echo "fuzz_$target failed: input in $out/artifacts/" >&2; exit 1; }
    # The log holds the inputs' bytes now and then: read it as text all the same.
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    coverage=$(grep -aoE 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
    echo "fuzz $target seconds=$seconds executions=$executions exec_per_sec=$rate coverage=$coverage" \
         "corpus=$(find "$corpus" "$seeds" -type f | wc -l)"
done
