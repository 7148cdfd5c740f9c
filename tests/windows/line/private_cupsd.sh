# Sourced by the line tests: a print server of the test's own, on loopback, in a folder of
# its own. cupsd_start LOGS starts it on a free port (in $cups_port, its process in
# $cups_pid) and waits, bounded, until it answers; cupsd_stop ends it, removes its folder
# and leaves its logs in LOGS. It reads no system configuration and publishes nothing.
#
# Its folder is a temporary one below /tmp, never in the tree or the build: the backends
# run as lp, which must reach the spool through every folder above it, and the tree may be
# cloned where other users cannot enter.
cups_pid= cups_port= cups_dir= cups_logs=

cupsd_start() {
    local dir tries
    cups_logs=$1
    rm -rf "$cups_logs"
    dir=$(mktemp -d /tmp/zt7310-cups.XXXXXX)
    chmod 755 "$dir"
    cups_dir=$dir
    mkdir -p "$dir/conf" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log"
    # The backends run as lp: they read the jobs from the spool.
    chgrp -R lp "$dir/spool" 2>/dev/null || true
    chmod 0710 "$dir/spool"
    chmod 1770 "$dir/spool/tmp"
    for tries in 1 2 3 4 5; do
        cups_port=$((20000 + RANDOM % 40000))
        # A port that answers is taken.
        (exec 3<>"/dev/tcp/127.0.0.1/$cups_port") 2>/dev/null && continue
        cat >"$dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$cups_port
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow from 127.0.0.1
  </Limit>
</Policy>
CONF
        cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Group lp
CONF
        /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >>"$dir/log/cupsd.out" 2>&1 &
        cups_pid=$!
        local waited
        for waited in $(seq 100); do
            if lpstat -h "127.0.0.1:$cups_port" -r >/dev/null 2>&1; then
                return 0
            fi
            kill -0 "$cups_pid" 2>/dev/null || break
            sleep 0.1
        done
        cupsd_end
    done
    echo "the private cupsd did not start (log: $cups_logs)" >&2
    cat "$dir/log/error_log" "$dir/log/cupsd.out" >&2 2>/dev/null || true
    cupsd_remove
    return 1
}

cupsd_stop() {
    cupsd_end
    cupsd_remove
}

# Ends the server's process: SIGTERM, then SIGKILL after 10 s.
cupsd_end() {
    [ -n "$cups_pid" ] || return 0
    kill "$cups_pid" 2>/dev/null || true
    local waited
    for waited in $(seq 100); do
        kill -0 "$cups_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$cups_pid" 2>/dev/null || true
    wait "$cups_pid" 2>/dev/null || true
    cups_pid=
}

# Keeps the logs in LOGS, then removes the server's folder.
cupsd_remove() {
    [ -n "$cups_dir" ] || return 0
    mkdir -p "$cups_logs" && cp -r "$cups_dir/log/." "$cups_logs/" 2>/dev/null || true
    rm -rf "$cups_dir"
    cups_dir=
}
