#!/usr/bin/env bash
# Runs the line test program (zt7310_line_test.exe) under Wine against real peers, each
# started here and stopped on the way out, bounded in time:
#   - the backend fed by fakes, and real I/O on a pipe and on loopback (the program alone);
#   - COM1: the prefix's COM1 is a socat pseudo-terminal. A job through the DLL arrives
#     byte for byte, in settings that are checked on the terminal itself while the line is
#     open; then, with a reader that stopped, the write timeout and cancel() end a blocked
#     write, and settings the terminal keeps fail the open;
#   - LPT1: a file; a job through the DLL arrives byte for byte;
#   - the spooler: a private cupsd with a raw queue whose device is `./zt7310 serve`. A RAW
#     job reaches serve whole, a raw TCP job too, and a job the queue refuses fails close;
#   - the listing: serial ports added to the device registry and the private cupsd's queue
#     behind Wine's spooler are listed through the DLL.
# Arguments: target (x86 or x64), Wine prefix folder (made on first use), run folder,
# program, DLL, source tree. It skips (77) where 32-bit programs cannot run at all.
set -euo pipefail
target=$1 prefix=$2 run=$3 program=$4 dll=$5 root=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wine_prefix.sh"
source "$here/private_cupsd.sh"
wine_prefix "$target" "$prefix"

rm -rf "$run"
mkdir -p "$run"
cp "$program" "$dll" "$run/"
cd "$run"
exe=./$(basename "$program")

# Process groups started here (socat), and serve.
groups=()
serve_pid=
cleanup() {
    local group
    for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null || true; done
    if [ -n "$serve_pid" ]; then
        kill -TERM "$serve_pid" 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$serve_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$serve_pid" 2>/dev/null || true
    fi
    cupsd_stop
    wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

passed=0 failed=0
# verify WHAT COMMAND...: a check of the harness's own, passed when the command succeeds.
verify() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAIL: $what"
        failed=$((failed + 1))
    fi
}
# Runs the program under Wine, bounded; its exit status is its checks' verdict.
program() {
    timeout 300 "$loader" "$exe" "$@"
}
gone() { ! kill -0 "$1" 2>/dev/null; }
# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    while ! "$@" 2>/dev/null; do
        ((tenths-- > 0)) || return 1
        sleep 0.1
    done
}
# started COMMAND...: in a process group of its own, in the background; $last is its id.
started() {
    setsid "$@" &
    groups+=($!)
    last=$!
}

# The jobs: every byte value (NUL, CR, LF, XON, XOFF and ESC among them) again and again.
every_byte=$(printf '%s' "$(for i in $(seq 0 255); do printf '\\%03o' "$i"; done)")
for i in $(seq 200); do printf "$every_byte"; done >job.bin
# For serve, which draws each job's sheets, jobs of a few sheets: every byte value holds
# one form feed.
{ printf '\033@spooled job\r\n'; for i in 1 2 3; do printf "$every_byte"; done; } >spooled.bin
{ printf '\033@tcp job\r\n'; for i in 1 2; do printf "$every_byte"; done; } >tcp.bin

# COM1 and LPT1 of the prefix: a pseudo-terminal's link and a file, both in this folder.
# Wine makes its device links from these when it starts, once this server is gone.
"$loader" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$run/com1" /f >/dev/null
"$loader" reg add 'HKLM\Software\Wine\Ports' /v LPT1 /d "$run/lpt1.prn" /f >/dev/null
wineserver --wait

# Wine's server, started here so that what it says goes to a log of its own: it opens COM1
# as its controlling terminal, and reports its objects when the terminal hangs up at the
# end of a job. It runs until the end of the test (-k, in cleanup).
wineserver -p 2>>wineserver.log

echo "== the backend, fed by fakes; a pipe and loopback"
verify "the program's checks of the backend" program seams

echo "== a job to COM1, a pseudo-terminal"
rm -f com1
started socat -u "pty,rawer,wait-slave,link=$run/com1" "CREATE:$run/com1.received"
socat_pid=$last
wait_for 10 test -L "$run/com1" || { echo "socat made no pseudo-terminal" >&2; exit 1; }
program serial-job COM1 job.bin >serial-job.log 2>&1 &
job_pid=$!
if wait_for 60 test -e opened.flag; then
    terminal=$(stty -F "$(readlink -f "$run/com1")" -a)
    missing=
    for setting in "speed 19200 baud" " cs8 " " cstopb " " crtscts " " -parenb " " -ixon " " -opost " " -icanon "; do
        grep -qF -- "$setting" <<<" $(tr '\n;' '  ' <<<"$terminal") " || missing="$missing '$setting'"
    done
    verify "the terminal holds 19200,8N2,rtscts, raw, while the line is open${missing:+; missing:$missing}" \
        test -z "$missing"
else
    verify "the program opened COM1 within 60 s" false
fi
touch checked.flag
verify "the program's checks of the job to COM1" wait "$job_pid"
cat serial-job.log
# The terminal's reader ends when the line lets go of the terminal.
wait_for 10 gone "$socat_pid" || true
verify "COM1's terminal received the job byte for byte ($(stat -c %s com1.received 2>/dev/null || echo 0) of \
$(stat -c %s job.bin) bytes)" cmp job.bin com1.received

echo "== COM1 whose reader has stopped"
# socat waits to open a FIFO that nobody reads, and so never reads the terminal.
mkfifo stalled.fifo
rm -f com1
started socat -u "pty,rawer,wait-slave,link=$run/com1" "PIPE:$run/stalled.fifo"
wait_for 10 test -L "$run/com1" || { echo "socat made no pseudo-terminal" >&2; exit 1; }
verify "the program's checks of a stalled COM1" program serial-stall COM1
kill -- "-$last" 2>/dev/null || true

echo "== a job to LPT1, a file"
: >lpt1.prn
verify "the program's checks of the job to LPT1" program printer-job LPT1 job.bin
verify "LPT1's file holds the job byte for byte" cmp job.bin lpt1.prn

echo "== the spooler: a private cupsd whose raw queue prints to ./zt7310 serve"
(cd "$root" && exec setsid ./zt7310 serve --listen 127.0.0.1:0 --http 127.0.0.1:0) >serve.log 2>&1 &
serve_pid=$!
# The first start may build the tool.
if ! wait_for 900 grep -q '^page: ' serve.log; then
    cat serve.log
    echo "serve did not start" >&2
    exit 1
fi
serve_port=$(sed -n 's/^printer: raw jobs on 127\.0\.0\.1:\([0-9]*\)$/\1/p' serve.log)
# Where it keeps the jobs: a temporary folder, its name without blanks.
jobs=$(sed -n 's/^jobs kept: the last [0-9]*, in \([^ ]*\).*$/\1/p' serve.log)
cupsd_start "$run/cups-log"
lpadmin -h "127.0.0.1:$cups_port" -p zt7310 -E -v "socket://127.0.0.1:$serve_port"
# Wine's spooler finds the queues of this server.
export CUPS_SERVER=127.0.0.1:$cups_port

# served N FILE: serve has ended its job N (it says so once the job's sheets are drawn)
# and kept exactly FILE's bytes.
served() {
    wait_for 120 grep -q "^job $1 " serve.log && cmp "$2" "$jobs/$1/raw.bin"
}
verify "the program's checks of the RAW job through the spooler" program spooler-job zt7310 spooled.bin
verify "serve received the spooler's RAW job whole" served 1 spooled.bin
grep '^job 1 ' serve.log || true

verify "the program's checks of the job to the raw TCP port" program tcp-job 127.0.0.1 "$serve_port" tcp.bin
verify "serve received the raw TCP job whole" served 2 tcp.bin
grep '^job 2 ' serve.log || true

echo "== the listing: the device registry's serial ports and the spooler's printers"
# Two ports as a system registers its serial lines (a volatile key, which lasts while this
# Wine server runs).
for port in 7 12; do
    "$loader" reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "\\Device\\Serial$port" /d "COM$port" /f >/dev/null
done
verify "the program's checks of the listing" program lines zt7310 COM7 COM12

cupsreject -h "127.0.0.1:$cups_port" zt7310
verify "the program's checks of a job the queue refuses" program spooler-refused zt7310 spooled.bin
# The server's list of jobs, done or not, holds the spooler's first job alone.
verify "the print server took nothing of the refused job" \
    test "$(lpstat -h "127.0.0.1:$cups_port" -W all -o zt7310 | wc -l)" = 1

echo "line_under_wine: $passed passed, $failed failed"
[ "$failed" = 0 ]
