#!/usr/bin/env bash
# Test stage: builds the benchmarks and runs each of them once, briefly, so that they
# cannot rot. It asserts no timing; it fails when a benchmark does not build or run, or
# when a request does not make the writes the benchmark recorded for it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bench.sh" --quick
