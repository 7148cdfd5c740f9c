#!/usr/bin/env bash
# CI stage: every fuzz target for a bounded time (ZT7310_FUZZ_SECONDS, default 60 each),
# after replaying the seed and regression corpus. Longer runs: scripts/fuzz.sh SECONDS.
set -euo pipefail
"$(dirname "$0")/fuzz.sh" "${ZT7310_FUZZ_SECONDS:-60}"
