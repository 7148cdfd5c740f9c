#!/usr/bin/env bash
# The Debian package as an administrator meets it (scripts/test-release.sh runs it):
#     tests/package/check_deb.sh DEB VERSION EXPECTED-PRN
# lintian finds nothing beyond the package's overrides; then, as root, the package is
# installed with apt on this machine and used with no path option: the example application
# through the jar of /usr/share/java and the libraries of the JNI folder (its bytes must be
# EXPECTED-PRN), the tool from the PATH as an unprivileged user; the service's user and
# data folder are there, the service neither enabled nor started. A changed configuration
# survives the package installed over itself; removing keeps the configuration, purging
# leaves none of the package's files and folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(readlink -f "$1") version=$2 expected=$(readlink -f "$3")
fail() { echo "check_deb: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ "$(dpkg-deb --field "$deb" Package)" = zt7310 ] && [ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
    fail "$deb is not zt7310 $version"
ZT7310_SETUP=build source "$root/scripts/setup.sh"
zt7310_install lintian
# --fail-on warning: errors and warnings fail; informational tags and overrides do not.
lintian --fail-on error,warning --display-info "$deb" | tee "$work/lintian.log" >&2 ||
    fail "lintian finds fault with $(basename "$deb")"
echo "lintian: $(grep -c . "$work/lintian.log" || true) tags (informational), none an error or a warning"

if [ "$(id -u)" != 0 ]; then
    echo "check_deb: not root, so the package is not installed here" >&2
    exit 0
fi
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -qq "$@" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get $* failed"; }; }
if dpkg-query -W zt7310 >/dev/null 2>&1; then
    echo "check_deb: zt7310 was installed before the test; purging it first" >&2
    apt_get purge zt7310
fi
# On a failure the package goes again; this machine is left as it was found.
trap 'dpkg --purge zt7310 >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
apt_get install --no-install-recommends "$deb"
dpkg -L zt7310 >"$work/files"

# Where Debian's tools and runtimes look for each file.
for path in /usr/lib/x86_64-linux-gnu/jni/libZt7310.so /usr/lib/x86_64-linux-gnu/jni/libZt7310Line.so \
    "/usr/share/java/zt7310-$version.jar" /usr/share/java/zt7310.jar /usr/bin/zt7310 /etc/zt7310/Zt7310Driver.ini \
    /lib/systemd/system/zt7310-serve.service /usr/lib/sysusers.d/zt7310.conf /usr/lib/tmpfiles.d/zt7310.conf; do
    [ -e "$path" ] || fail "the package installed no $path"
done
[ "$(readlink /usr/share/java/zt7310.jar)" = "zt7310-$version.jar" ] || fail "zt7310.jar does not link the versioned jar"
grep -qx /etc/zt7310/Zt7310Driver.ini /var/lib/dpkg/info/zt7310.conffiles || fail "the configuration is no conffile"

# The example application, as a desk application runs: its configuration in etc/ below its
# folder, the jar on the class path, and no library path given.
run_example() {  # run_example FOLDER: prints the example's entry into FOLDER/entry.prn
    mkdir -p "$1/etc"
    cp /etc/zt7310/Zt7310Driver.ini "$1/etc/"
    (cd "$1" && LC_ALL=C.UTF-8 java -Xcheck:jni -cp /usr/share/java/zt7310.jar \
        /usr/share/doc/zt7310/examples/PassbookDesk.java --file entry.prn --section PIN24 --line 3 \
        2024-03-08 水电费 -318.40 4681.60) >"$work/example.log" 2>&1 || { cat "$work/example.log"; fail "the example failed"; }
    if grep -q WARNING "$work/example.log"; then cat "$work/example.log"; fail "the example ran with a JNI warning"; fi
}
run_example "$work/desk"
cmp "$expected" "$work/desk/entry.prn" || { od -A d -t x1 "$work/desk/entry.prn"; fail "the example printed other bytes"; }
echo "installed package: the example printed through /usr/share/java/zt7310.jar with no library path"

# The tool from the PATH, as nobody in a folder of its own.
operator=$work/operator
mkdir -m 755 "$operator"
chmod 755 "$work"
chown nobody "$operator"
as_nobody=(runuser -u nobody -- env HOME="$operator" PATH=/usr/bin:/bin)
[ "$("${as_nobody[@]}" zt7310 --version)" = "zt7310 $version" ] || fail "zt7310 --version is not $version"
(cd "$operator" && "${as_nobody[@]}" zt7310 print --quiet --config /etc/zt7310/Zt7310Driver.ini --section PIN24 \
    --capture job.prn 'BOLDFONT ABSCOL 3 | $5') >"$work/tool.log" 2>&1 || { cat "$work/tool.log"; fail "zt7310 print failed"; }
[ "$(od -An -tx1 "$operator/job.prn" | tr -s ' \n' ' ')" = " 1b 45 20 20 a3 a4 35 " ] ||
    { od -An -tx1 "$operator/job.prn"; fail "zt7310 print captured other bytes"; }
(cd "$operator" && "${as_nobody[@]}" zt7310 preview --config /etc/zt7310/Zt7310Driver.ini --section PIN24 \
    --preview job.pdf job.prn) >"$work/tool.log" 2>&1 || { cat "$work/tool.log"; fail "zt7310 preview failed"; }
[ "$(head -c 5 "$operator/job.pdf")" = "%PDF-" ] || fail "zt7310 preview wrote no PDF"
echo "installed package: zt7310 --version, print and preview as nobody"

# The service: its user and data folder made, the unit valid and pointing at /usr/bin, and
# nothing enabled or started.
getent passwd zt7310 | grep -q ':/usr/sbin/nologin$' || fail "no system user zt7310 without a login shell"
[ "$(stat -c '%U:%G %a' /var/lib/zt7310-serve)" = "zt7310:zt7310 700" ] ||
    fail "/var/lib/zt7310-serve is $(stat -c '%U:%G %a' /var/lib/zt7310-serve 2>&1)"
grep -q '^ExecStart=/usr/bin/zt7310 serve ' /lib/systemd/system/zt7310-serve.service || fail "the unit does not run /usr/bin/zt7310"
systemd-analyze verify /lib/systemd/system/zt7310-serve.service || fail "systemd-analyze finds fault with the unit"
[ -z "$(find /etc/systemd/system -name 'zt7310-serve.service*')" ] || fail "the install enabled the service"
pgrep -u zt7310 >/dev/null && fail "the install started the service"
echo "installed package: user zt7310, /var/lib/zt7310-serve (700), the unit valid, not enabled"

# The package over itself: the administrator's configuration stays, every other file is
# the package's again.
printf '\r\n[BRANCH]\r\n' >>/etc/zt7310/Zt7310Driver.ini
changed=$(sha256sum </etc/zt7310/Zt7310Driver.ini)
rm /usr/bin/zt7310
apt_get install --reinstall "$deb"
[ "$(sha256sum </etc/zt7310/Zt7310Driver.ini)" = "$changed" ] || fail "installing again replaced the changed configuration"
[ -x /usr/bin/zt7310 ] || fail "installing again did not restore /usr/bin/zt7310"
dpkg --verify zt7310 >"$work/verify" || true
[ "$(awk '{print $NF}' "$work/verify")" = /etc/zt7310/Zt7310Driver.ini ] ||
    { cat "$work/verify"; fail "dpkg --verify finds other changes than the configuration"; }
echo "installed package: installed over itself, the changed configuration kept"

# Removing keeps the configuration; purging takes it, the jobs' folder and every file and
# folder of the package's own. The system user stays, as Debian keeps system users.
apt_get remove zt7310
[ "$(sha256sum </etc/zt7310/Zt7310Driver.ini)" = "$changed" ] || fail "removing did not keep the configuration"
[ -e /usr/bin/zt7310 ] && fail "removing left /usr/bin/zt7310"
apt_get purge zt7310
dpkg-query -W zt7310 >/dev/null 2>&1 && fail "zt7310 is still known to dpkg after the purge"
left=$(grep -E 'zt7310|Zt7310' "$work/files" | while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi; done)
[ -d /var/lib/zt7310-serve ] && left="$left /var/lib/zt7310-serve"
[ -z "$left" ] || fail "the purge left: $left"
echo "removed and purged: nothing of the package's left behind (the system user zt7310 stays)"
