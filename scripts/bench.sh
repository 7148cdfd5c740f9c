#!/usr/bin/env bash
# Builds the benchmarks into build/bench and prints their tables: execute against its floor
# and a pure-Java writer, readCfg against a plain read, a line port's journal against two
# synced appends, and the interpreter alone.
# Exits with 3 when a target is missed. --quick runs everything briefly and checks no
# target (the CI stage, scripts/test-bench.sh, uses it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
zt7310_install libbenchmark-dev

quick=()
[ "${1:-}" = "--quick" ] && quick=(--quick)
build=${ZT7310_BENCH_BUILD:-$root/build/bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT7310_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target core_bench zt7310_bench Zt7310 Zt7310Floor Zt7310Line >/dev/null
# shellcheck source=/dev/null
source "$build/bench/bench_paths.sh"

# The driver reads etc/Zt7310Driver.ini below the current directory: the JVM measurements
# write theirs into a working directory of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fixed, pre-touched heap and one collector thread: neither page faults nor concurrent
# collection land in the timed batches.
heap=1g
[ ${#quick[@]} -gt 0 ] && heap=256m
echo "## Zt7310 benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)"
[ ${#quick[@]} -gt 0 ] && echo "(--quick: too brief for the figures to mean anything; no target is checked)"
echo
status=0
(cd "$work" && "$java" -Xms$heap -Xmx$heap -XX:+AlwaysPreTouch -XX:+UseSerialGC \
    -Djava.library.path="$library_path" -cp "$class_path" zt7310.bench.BenchMain "${quick[@]}") || status=$?
"$core_bench" "${quick[@]}" 2>/dev/null || status=$((status == 0 ? $? : status))
exit $status
