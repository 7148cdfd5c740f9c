#!/usr/bin/env bash
# Test stage: builds the benchmarks and runs each of them once, briefly, so that they
# cannot rot. It asserts no timing; it fails when a benchmark does not build or run, or
# when a request does not make the writes the benchmark recorded for it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bench.sh" --quick

# The corpus log that compares two builds of the library, on a few requests.
source "${ZT7310_BENCH_BUILD:-$root/build/bench}/bench/bench_paths.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$java" -Djava.library.path="$library_path" -cp "$class_path" zt7310.bench.WriteLog 2000 >log.txt)
grep -q '^release 0$' "$work/log.txt"
echo "corpus log: $(grep -c '^write' "$work/log.txt") writes"
