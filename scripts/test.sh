#!/usr/bin/env bash
# Builds everything and runs every test: the CTest suite, then each further test stage
# (scripts/test-*.sh: cross builds, sanitizers, fuzzing, ...) in name order. Each stage
# says its name and its time; the last lines list every stage's time and every test that
# was skipped, with its reason: a skip is never counted as a pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Where the CTest runs of the stages leave their JUnit reports, for the summary's skips.
export ZT7310_JUNIT_DIR=${ZT7310_JUNIT_DIR:-$root/build/junit}
rm -rf "$ZT7310_JUNIT_DIR"
mkdir -p "$ZT7310_JUNIT_DIR"

times=()
run_stage() {
    local name=$1 started=$SECONDS status=0
    shift
    echo "== $name"
    "$@" || status=$?
    local took=$((SECONDS - started))
    times+=("$(printf '%-24s %4d s%s' "$name" "$took" "$([ $status -ne 0 ] && echo "  FAILED ($status)")")")
    echo "== $name: $took s"
    return $status
}

summary() {
    echo
    echo "== stages"
    printf '%s\n' "${times[@]}"
    "$root/scripts/skipped-tests.sh" "$ZT7310_JUNIT_DIR"
}
trap summary EXIT

run_stage build "$root/scripts/build.sh" "$root/build/all"
run_stage ctest "$root/scripts/ctest-run.sh" all --test-dir "$root/build/all" --output-on-failure -j"$(nproc)"
for stage in "$root"/scripts/test-*.sh; do
    [ -e "$stage" ] || continue
    run_stage "$(basename "$stage" .sh)" "$stage"
done
