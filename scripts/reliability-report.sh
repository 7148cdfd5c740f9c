#!/usr/bin/env bash
# Runs every reliability check and prints its figures as markdown, for the README's
# "Reliability" section:
#     scripts/reliability-report.sh [FUZZ_SECONDS]     (default 300 per fuzz target)
# The fuzzers (build/fuzz), the C++ tests under the sanitizers (build/asan), and the JVM
# misuse and soak tests (build-rel-report). Stops at the first failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
report=$root/build-rel-report
mkdir -p "$report"

fuzz=$("$root/scripts/fuzz.sh" "$seconds" | grep '^fuzz ')
"$root/scripts/test-sanitizers.sh" >"$report/sanitizers.log" 2>&1 || { tail -n 40 "$report/sanitizers.log"; exit 1; }
"$root/scripts/build.sh" "$report" >/dev/null
ctest --test-dir "$report" -R 'jvm\.(MisuseTest|BeforeInitializeTest|SoakTest)|HostileConfigTest' \
    --output-on-failure >"$report/jvm.log" 2>&1 || { tail -n 60 "$report/jvm.log"; exit 1; }

field() {  # field KEY LINE: the value of KEY=value in LINE
    sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}
rows() {  # rows CLASS: the JUnit rows that passed in that class's JVM
    sed -n 's/.*\[ *\([0-9]*\) tests successful.*/\1/p' "$report/tests/jvm/runs/$1/jvm-output.txt"
}
grouped() {  # 1234567 -> 1,234,567
    sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"
}

echo "Last run: $(date -u +%Y-%m-%d), commit $(git -C "$root" rev-parse --short HEAD)," \
     "\`scripts/reliability-report.sh $seconds\` on $(nproc) cores."
echo
echo "| Fuzz target | Seconds | Executions | Executions/s | Edges covered | Corpus files |"
echo "|---|---:|---:|---:|---:|---:|"
while read -r line; do
    echo "| $(cut -d' ' -f2 <<<"$line") | $(field seconds "$line") | $(grouped "$(field executions "$line")")" \
         "| $(grouped "$(field exec_per_sec "$line")") | $(field coverage "$line") | $(field corpus "$line") |"
done <<<"$fuzz"
echo
regressions=$(find "$root/tests/fuzz/corpus" -name 'regress-*' -type f | wc -l)
if [ "$regressions" -eq 0 ]; then
    echo "Faults the fuzzers have found: none; every target ran clean."
else
    echo "Faults the fuzzers found and that were fixed: $regressions, each kept as a regression" \
         "input (tests/fuzz/corpus/*/regress-*); none open: every target ran clean."
fi
echo
soak=$(sed -n 's/.*soak: \(mode=.*\)/\1/p' "$report/tests/jvm/runs/SoakTest/jvm-output.txt")
requests=$(grep 'mode=requests' <<<"$soak")
cycles=$(grep 'mode=cycles' <<<"$soak")
echo "| Soak (own JVM, 64 MiB heap, -Xcheck:jni) | Count | Warm-up | Resident before | Resident after | Growth |"
echo "|---|---:|---:|---:|---:|---:|"
for line in "$requests" "$cycles"; do
    case $(field mode "$line") in
        requests) what="requests through execute" ;;
        cycles) what="initialize/execute/release cycles" ;;
    esac
    echo "| $what | $(grouped "$(field count "$line")") | $(grouped "$(field warmup "$line")")" \
         "| $(grouped "$(field rss_before_kib "$line")") KiB | $(grouped "$(field rss_after_kib "$line")") KiB" \
         "| $(field growth_kib "$line") KiB |"
done
echo
echo "Released port objects still held after the cycles: $(field uncollected "$cycles") of" \
     "$(field watched "$cycles") watched. Requests answered otherwise than expected: $(field failures "$requests")."
echo
echo "JNI misuse rows passed under -Xcheck:jni without a warning: $(rows MisuseTest) (MisuseTest)," \
     "$(rows BeforeInitializeTest) (BeforeInitializeTest). Hostile configuration files:" \
     "$(grep -c 'HostileConfigTest.*Passed' "$report/jvm.log") cases passed."
echo "C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer:" \
     "$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$report/sanitizers.log") passed."
