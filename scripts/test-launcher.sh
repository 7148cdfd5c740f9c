#!/usr/bin/env bash
# Test stage: ./zt7310 as people start it. It builds build/app when that is missing or
# older than a source, and not otherwise; it becomes the JVM, so SIGTERM and SIGINT stop
# `serve` cleanly, leaving no JVM and no private folder behind; and a user who cannot
# write the tree (nobody, when this runs as root, on a readable copy of root's tree) runs
# the build as it stands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$root/zt7310
stamp=$root/build/app/.built
temporary=${TMPDIR:-/tmp}
work=$(mktemp -d)
chmod 755 "$work"
serve_pid=
cleanup() {
    [ -n "$serve_pid" ] && kill -KILL "$serve_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-launcher: $*" >&2; exit 1; }

# Built once, then up to date: the second start does not build.
version=$(cat "$root/build/app/version.txt" 2>/dev/null || true)
"$tool" --version >/dev/null
[ -e "$stamp" ] || fail "no build stamp after a start"
before=$(stat -c %Y.%y "$stamp")
[ "$("$tool" --version)" = "zt7310 $(cat "$root/build/app/version.txt")" ] || fail "--version is not the build's"
[ "$(stat -c %Y.%y "$stamp")" = "$before" ] || fail "an up-to-date start built again"
echo "launcher: an up-to-date start does not build${version:+ (version $version)}"

# The private folders of this test's runs are found below their own TMPDIR.
export TMPDIR=$work/tmp
mkdir -m 1777 "$TMPDIR"

# stop_serve SIGNAL: starts serve, sends SIGNAL to the launcher's process, and checks that
# that process was the JVM and that it ends, cleanly and with its folder gone, in 20 s.
stop_serve() {
    local signal=$1 log=$work/serve-$1.log
    set -m  # a background job of a script otherwise ignores SIGINT
    (cd "$root" && exec "$tool" serve --listen 127.0.0.1:0 --http 127.0.0.1:0) >"$log" 2>&1 &
    serve_pid=$!
    set +m
    local waited=0
    until grep -q '^page: ' "$log"; do
        kill -0 "$serve_pid" 2>/dev/null || { cat "$log"; fail "serve ended before it listened"; }
        ((waited++ < 600)) || fail "serve did not listen within 60 s"
        sleep 0.1
    done
    [ "$(cat "/proc/$serve_pid/comm")" = java ] || fail "the launcher is still a shell, not the JVM"
    [ -n "$(ls "$TMPDIR" | grep '^zt7310\.')" ] || fail "serve has no private folder"
    kill "-$signal" "$serve_pid"
    waited=0
    while kill -0 "$serve_pid" 2>/dev/null; do
        ((waited++ < 200)) || fail "serve still runs 20 s after SIG$signal"
        sleep 0.1
    done
    wait "$serve_pid" || true
    serve_pid=
    grep -q '^stopped after ' "$log" || { cat "$log"; fail "serve did not stop cleanly on SIG$signal"; }
    waited=0
    while [ -n "$(ls "$TMPDIR" | grep '^zt7310\.')" ]; do
        ((waited++ < 50)) || fail "the private folder outlived the JVM by 5 s: $(ls "$TMPDIR")"
        sleep 0.1
    done
    echo "launcher: SIG$signal stops serve cleanly; no JVM, no private folder left"
}
stop_serve TERM
stop_serve INT

# A pipe closes when the JVM ends: nothing of the launcher's keeps it open.
timeout 60 "$tool" --help 2>&1 | head -n 1 >/dev/null || fail "the usage did not come through a pipe in 60 s"

if [ "$(id -u)" != 0 ]; then
    echo "launcher: not root, so the run as an unprivileged user is left out" >&2
    exit 0
fi
# An operator: cannot write build/app. With a source newer than the build, the build runs
# as it stands, with a warning; then root's next start builds again.
# The operator, nobody, runs a copy of root's tree (the launcher, the sources it compares,
# build/app), root's and made readable, in this test's folder: the tree itself may lie where
# other users cannot enter (cloned below /root, or into a folder of mode 0700).
operator_run() {
    local tree=$work/tree operator=$work/operator path
    mkdir "$tree"
    for path in zt7310 packaging/bin CMakeLists.txt cmake src include line java tools etc scripts/build.sh \
        scripts/setup.sh build/app; do
        [ -e "$root/$path" ] || continue
        mkdir -p "$tree/$(dirname "$path")"
        cp -a "$root/$path" "$tree/$path"
    done
    chmod -R go+rX,go-w "$tree"
    runuser -u nobody -- test -x "$tree/zt7310" -a -r "$tree/build/app/tools/zt7310-tool.jar" ||
        fail "nobody cannot reach the copy of the tree in $tree"
    runuser -u nobody -- test -w "$tree/build/app" && fail "nobody can write the copy's build/app"
    mkdir "$operator" && chown nobody "$operator"
    touch "$tree/tools/java/src/zt7310/tool/cli/Main.java"
    (cd "$operator" && runuser -u nobody -- "$tree/zt7310" print --quiet --config "$tree/etc/Zt7310Driver.ini" \
        --section PIN24 --capture job.prn 'BOLDFONT ABSCOL 3 | $5') >"$work/operator.log" 2>&1 ||
        { cat "$work/operator.log"; fail "./zt7310 print failed as nobody"; }
    grep -q 'older than the sources' "$work/operator.log" ||
        { cat "$work/operator.log"; fail "no warning of a stale build"; }
    [ "$(od -An -tx1 "$operator/job.prn" | tr -s ' \n' ' ')" = " 1b 45 20 20 a3 a4 35 " ] ||
        { od -An -tx1 "$operator/job.prn"; fail "./zt7310 print as nobody captured other bytes"; }
    echo "launcher: nobody runs root's build (stale, with a warning)"
}
if runuser -u nobody -- test -x "$work"; then
    operator_run
else
    echo "launcher: nobody cannot enter this test's folder $work (below $temporary), so the run as" \
        "an unprivileged user is left out" >&2
fi
touch "$root/tools/java/src/zt7310/tool/cli/Main.java"
"$tool" --version >/dev/null
[ "$(stat -c %Y.%y "$stamp")" != "$before" ] || fail "a start after a source changed did not build"
echo "launcher: a source newer than the build makes the next writable start build"
