#!/usr/bin/env bash
# Measures the virtual printer's synced intake beside p910nd's, on the same load: JOBS jobs
# (default 1000) from 8 senders at once, each sent as `nc -N` does, to `./zt7310 serve
# --data` on this disk and to p910nd writing to a file. p910nd never syncs; serve confirms
# each job only once it is on disk. Prints jobs per second of both and their ratio.
# Uses the tool as built in build/all by scripts/build.sh (ZT7310_BENCH_BUILD names another
# such folder), started by the launcher the release ships. Run as root: p910nd keeps its
# locks in /var/lock/p910nd.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZT7310_BENCH_BUILD:-$root/build/all}
export ZT7310_VERSION_FILE=$build/version.txt ZT7310_LIBRARY_PATH=$build/src/bridge:$build/line:$build/tools
export ZT7310_CLASSPATH=$build/java/zt7310.jar:$build/tools/zt7310-tool.jar
jobs=${1:-1000}
senders=8
work=$(mktemp -d -p "${ZT7310_BENCH_DIR:-$root/build}")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 143" TERM INT
bench() { java "$root/bench/serve/IntakeBench.java" "$@"; }

# p910nd's port is 9100 plus its printer number, on an address of its own in 127.0.0.0/8.
mkdir -p /var/lock/p910nd
host=127.$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))
: >"$work/p910nd.out"
p910nd -d -f "$work/p910nd.out" -i "$host" 2 >"$work/p910nd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do ss -ltn "src $host:9102" | grep -q LISTEN && break; sleep 0.1; done

"$root/packaging/bin/zt7310" serve --data "$work/data" --keep 10000 --listen 127.0.0.1:0 --http 127.0.0.1:0 >"$work/serve.out" 2>&1 &
pids+=($!)
for _ in $(seq 600); do grep -q '^printer: raw jobs on ' "$work/serve.out" && break; sleep 0.1; done
port=$(sed -n 's/^printer: raw jobs on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/serve.out")
[ -n "$port" ] || { cat "$work/serve.out"; exit 1; }

# Both warm (the JVM's code compiled) before the measure.
bench "$host" 9102 200 $senders >/dev/null
bench 127.0.0.1 "$port" 200 $senders >/dev/null
p910nd=$(bench "$host" 9102 "$jobs" $senders)
serve=$(bench 127.0.0.1 "$port" "$jobs" $senders)
echo "p910nd:        $p910nd"
echo "zt7310 serve:  $serve"
rate() { sed -n 's/.*: \([0-9.]*\) jobs\/s.*/\1/p' <<<"$1"; }
awk -v a="$(rate "$serve")" -v b="$(rate "$p910nd")" 'BEGIN { printf "serve / p910nd: %.2f\n", a / b }'
