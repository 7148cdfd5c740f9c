#!/usr/bin/env bash
# Test stage: builds the release archives into a temporary folder and checks them as a
# user receives them, unpacked there: the checksums, the files of each archive, Java 8
# class files and the version in the jar, the example application compiled against the
# unpacked jar and run on the unpacked library with a file port, and the export tables of
# the library and the DLLs; then the Debian package installed on this machine
# (tests/package/check_deb.sh), the Windows installers by their tables and the x64 one
# under Wine (tests/package/check_msi.sh), a Maven build that takes the jar from the
# release's repository offline (tests/package/check_maven.sh), and a second release in another folder that must give the
# same bytes (tests/package/check_reproducible.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "test-release: $*" >&2; exit 1; }

"$root/scripts/release.sh" --out "$work/dist"
version=$(cat "$root/build/release/linux-x86_64/version.txt")
linux=zt7310-$version-linux-x86_64
windows_x86=zt7310-$version-windows-x86
windows_x64=zt7310-$version-windows-x64

# The checksums verify, and they cover every other file of the release.
(cd "$work/dist" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not verify"
diff -u <(cd "$work/dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort) \
    <(awk '{print $2}' "$work/dist/SHA256SUMS" | sort) || fail "SHA256SUMS lists other files"

mkdir "$work/unpacked"
cd "$work/unpacked"
tar -xzf "$work/dist/$linux.tar.gz"
cmake -E tar xf "$work/dist/$windows_x86.zip"
cmake -E tar xf "$work/dist/$windows_x64.zip"

# Each archive holds exactly its files.
expect_files() {  # expect_files FOLDER FILE...
    local folder=$1
    shift
    diff -u <(printf '%s\n' "$@" | LC_ALL=C sort) <(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) ||
        fail "$folder holds other files than expected"
}
tool_jars=$(cd "$linux" && find tool/lib -name '*.jar' | sort)
[ -n "$tool_jars" ] || fail "$linux/tool/lib holds no jars for the tool"
# shellcheck disable=SC2086
expect_files "$linux" SHIPPING.txt libZt7310.so libZt7310Line.so zt7310.jar zt7310-sources.jar zt7310-javadoc.jar \
    etc/Zt7310Driver.ini examples/PassbookDesk.java bin/zt7310 tool/zt7310-tool.jar tool/libZt7310Inspect.so \
    tool/version.txt zt7310-serve.service $tool_jars
for folder in "$windows_x86" "$windows_x64"; do
    expect_files "$folder" SHIPPING.txt Zt7310.dll Zt7310Line.dll zt7310.jar zt7310-sources.jar zt7310-javadoc.jar \
        etc/Zt7310Driver.ini
    # The jars are the same on every platform: the Linux archive's.
    for jar in zt7310.jar zt7310-sources.jar zt7310-javadoc.jar; do
        cmp "$linux/$jar" "$folder/$jar" || fail "$folder/$jar is not the Linux archive's $jar"
    done
done

# The jar: Java 8 class files (major version 52), the version of the build, and a source
# file for each class in the sources jar, a page for each in the Javadoc.
mkdir jar
(cd jar && cmake -E tar xf "../$linux/zt7310.jar")
classes=$(cd jar && find . -name '*.class' | sed 's|^\./||' | sort)
[ -n "$classes" ] || fail "zt7310.jar holds no classes"
for class in $classes; do
    header=$(head -c 8 "jar/$class" | od -An -tx1 | tr -d ' \n')
    [ "$header" = cafebabe00000034 ] || fail "$class is not a Java 8 class file (header $header)"
done
tr -d '\r' <jar/META-INF/MANIFEST.MF | grep -qx "Implementation-Version: $version" ||
    fail "the jar's manifest does not give version $version"
sources=$(jar --list --file "$linux/zt7310-sources.jar")
javadoc=$(jar --list --file "$linux/zt7310-javadoc.jar")
for class in $classes; do
    [[ $class == *'$'* ]] && continue
    grep -qx "${class%.class}.java" <<<"$sources" || fail "zt7310-sources.jar lacks ${class%.class}.java"
    # The Javadoc is the public API's: a class of the package's own has no page.
    javap -cp jar "$(tr / . <<<"${class%.class}")" | grep -qE '^public ' || continue
    grep -qx "${class%.class}.html" <<<"$javadoc" || fail "zt7310-javadoc.jar lacks ${class%.class}.html"
done
echo "zt7310.jar $version: $(wc -w <<<"$classes") Java 8 class files, with their sources and Javadoc"

# The library exports the eight native methods, the line library the line port's, and the
# note's runtime requirements, as measured from them, are the README's.
"$root/tests/exports/check_linux_exports.sh" "$linux/libZt7310.so" "$root/tests/exports/linux_exports.txt"
readelf -h "$linux/libZt7310.so" | grep -q 'Machine: *Advanced Micro Devices X86-64' || fail "libZt7310.so is not x86-64"
"$root/tests/exports/check_linux_exports.sh" "$linux/libZt7310Line.so" "$root/tests/exports/line_exports.txt"
readelf -h "$linux/libZt7310Line.so" | grep -q 'Machine: *Advanced Micro Devices X86-64' ||
    fail "libZt7310Line.so is not x86-64"
readelf -d "$linux/libZt7310Line.so" | grep -q 'NEEDED.*\[libcups\.so\.2\]' ||
    fail "libZt7310Line.so was built without print queues (no libcups)"
while read -r needs; do
    grep -qF "$needs" "$root/README.md" ||
        fail "a library now needs $needs (SHIPPING.txt); the README's runtime requirements say otherwise"
done < <(grep -oE 'glibc [0-9.]+ or later|GLIBCXX_[0-9.]+|CXXABI_[0-9.]+' "$linux/SHIPPING.txt")

# The example application, compiled for Java 8 against the unpacked jar and run in the
# unpacked folder (the driver reads etc/Zt7310Driver.ini there) on the unpacked library,
# under -Xcheck:jni, once compiled and once as the note runs it, from its source file.
# The bytes, worked out by hand from section PIN24 (CR 0D, LF 0A, '$' as A3 A4): the head
# starts on line 1, column 1.
expected() {
    printf '\r\n\n'                      # ABSROW 3: a carriage return, two line feeds
    printf '%4s2024-03-08' ''            # ABSCOL 5: four spaces, then the date (column 14)
    printf '%2s\xcb\xae\xb5\xe7\xb7\xd1' ''  # ABSCOL 17: two spaces, 水电费 in GBK (column 22)
    printf '%12s\xa3\xa4318.40' ''       # ABSCOL 35, paid out: ￥318.40 (column 42)
    printf '%20s\xa3\xa44,681.60' ''     # ABSCOL 63: the balance
}
expected >"$work/expected.prn"
javac --release 8 -Xlint:all -Xlint:-options -Werror -cp "$linux/zt7310.jar" -d "$work/example" \
    "$linux/examples/PassbookDesk.java"
entry=(--file "$work/entry.prn" --section PIN24 --line 3 2024-03-08 水电费 -318.40 4681.60)
for way in compiled source; do
    case $way in
        compiled) program=(-cp "zt7310.jar:$work/example" PassbookDesk) ;;
        source) program=(-cp zt7310.jar examples/PassbookDesk.java) ;;
    esac
    rm -f "$work/entry.prn"
    (cd "$linux" && LC_ALL=C.UTF-8 java -Xcheck:jni -Djava.library.path=. "${program[@]}" "${entry[@]}") \
        >"$work/example.log" 2>&1 || { cat "$work/example.log"; fail "the example ($way) failed"; }
    if grep -q WARNING "$work/example.log"; then
        cat "$work/example.log"
        fail "the example ($way) ran with a JNI warning"
    fi
    cmp "$work/expected.prn" "$work/entry.prn" ||
        { od -A d -t x1 "$work/entry.prn"; fail "the example ($way) wrote other bytes than expected"; }
    echo "example ($way): $(cat "$work/example.log")"
done
# The same entry through the line library of the archive, to a printer device (a file that
# exists, as a device node does, is appended to).
: >"$work/lp0"
(cd "$linux" && LC_ALL=C.UTF-8 java -Xcheck:jni -Djava.library.path=. -cp "zt7310.jar:$work/example" PassbookDesk \
    --device "$work/lp0" "${entry[@]:2}") >"$work/example.log" 2>&1 ||
    { cat "$work/example.log"; fail "the example failed on the line library"; }
grep -q WARNING "$work/example.log" && { cat "$work/example.log"; fail "the example ran with a JNI warning"; }
cmp "$work/expected.prn" "$work/lp0" ||
    { od -A d -t x1 "$work/lp0"; fail "the example wrote other bytes than expected through the line library"; }
echo "example (line library, --device): $(cat "$work/example.log")"
# A section that is not in the configuration: the example stops before printing anything.
status=0
(cd "$linux" && LC_ALL=C.UTF-8 java -Djava.library.path=. -cp "zt7310.jar:$work/example" PassbookDesk \
    "${entry[@]/PIN24/NOSUCH}") >"$work/example.log" 2>&1 || status=$?
[ "$status" = 1 ] && grep -q "section NOSUCH was not loaded (no such section)" "$work/example.log" ||
    { cat "$work/example.log"; fail "the example printed, or failed otherwise, without its section (exit $status)"; }
echo "example, no such section: $(grep -v '^$' "$work/example.log" | tail -n 1)"

# The tool, as an operator runs it: the unpacked archive, no build and no source tree, as
# the unprivileged user nobody (when this runs as root), in a folder of that user's own.
# A request goes into a capture file, which is then previewed as a PDF.
chmod 755 "$work" "$work/unpacked"
operator=$(mktemp -d)
trap 'rm -rf "$work" "$operator"' EXIT
as_operator=()
# The temporary folders are made open to others; those above them (TMPDIR) must let nobody through.
if [ "$(id -u)" = 0 ] && ! runuser -u nobody -- test -x "$work/unpacked" -a -x "$(dirname "$operator")"; then
    echo "test-release: nobody cannot enter $work or $(dirname "$operator") (below ${TMPDIR:-/tmp}), so the tool" \
        "runs as root, not as an unprivileged user" >&2
    tree_note=""
elif [ "$(id -u)" = 0 ]; then
    chown nobody "$operator"
    as_operator=(runuser -u nobody --)
    tree_note="(the source tree readable, though)"
    # Where mount namespaces can be had, an empty folder hides the source tree and its builds.
    if unshare -m true 2>/dev/null; then
        # shellcheck disable=SC2016
        as_operator=(unshare -m -- sh -c 'mount -t tmpfs -o ro none "$0" && exec runuser -u nobody -- "$@"' "$root")
        tree_note="(the source tree hidden)"
        "${as_operator[@]}" test -e "$root/README.md" && fail "the source tree is not hidden"
    fi
else
    echo "test-release: not root, so the tool runs as $(id -un), not as an unprivileged user" >&2
    tree_note=""
fi
tool=$work/unpacked/$linux/bin/zt7310
[ "$("${as_operator[@]}" "$tool" --version)" = "zt7310 $version" ] || fail "bin/zt7310 --version is not $version"
(cd "$operator" && "${as_operator[@]}" env HOME="$operator" "$tool" print --quiet \
    --config "$work/unpacked/$linux/etc/Zt7310Driver.ini" --section PIN24 --capture job.prn 'BOLDFONT ABSCOL 3 | $5') \
    >"$work/tool.log" 2>&1 || { cat "$work/tool.log"; fail "bin/zt7310 print failed"; }
[ "$(od -An -tx1 "$operator/job.prn" | tr -s ' \n' ' ')" = " 1b 45 20 20 a3 a4 35 " ] ||
    { od -An -tx1 "$operator/job.prn"; fail "bin/zt7310 print captured other bytes"; }
(cd "$operator" && "${as_operator[@]}" env HOME="$operator" "$tool" preview \
    --config "$work/unpacked/$linux/etc/Zt7310Driver.ini" --section PIN24 --preview job.pdf job.prn) \
    >"$work/tool.log" 2>&1 || { cat "$work/tool.log"; fail "bin/zt7310 preview failed"; }
[ "$(head -c 5 "$operator/job.pdf")" = "%PDF-" ] || fail "bin/zt7310 preview wrote no PDF"
echo "tool from the archive, as $("${as_operator[@]}" id -un) $tree_note: print and preview work"

# The service unit as systemd would run it: its command line, with the unpacked archive for
# /opt/zt7310, this test's folders for the configuration and the data, and ports the system
# picks, as the same unprivileged user. A job sent to it is there again after a stop
# (SIGTERM, as systemctl stop sends) and a new start.
unit=$linux/zt7310-serve.service
for line in 'User=zt7310' 'StateDirectory=zt7310-serve' 'Restart=on-failure' 'SuccessExitStatus=143' 'MemoryMax=1G' 'StartLimitBurst=4'; do
    grep -qx "$line" "$unit" || fail "$unit has no line $line"
done
if command -v systemd-analyze >/dev/null; then
    sed "s|/opt/zt7310/|$work/unpacked/$linux/|g" "$unit" >"$work/zt7310-serve.service"
    systemd-analyze verify "$work/zt7310-serve.service" || fail "systemd-analyze finds fault with $unit"
    # Its sandbox, as systemd rates it: 3.0 or lower ("OK").
    exposure=$(systemd-analyze security --offline=true "$work/zt7310-serve.service" |
        sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
    awk -v e="$exposure" 'BEGIN { exit !(e != "" && e + 0 <= 3.0) }' ||
        fail "systemd-analyze security rates $unit ${exposure:-(no rating)}, above 3.0"
    echo "test-release: systemd-analyze security rates the unit $exposure"
fi
data=$operator/data
mkdir -m 700 "$data"
[ ${#as_operator[@]} -gt 0 ] && chown nobody "$data"
read -r -a service <<<"$(sed -n 's/^ExecStart=//p' "$unit" | sed -e "s|/opt/zt7310/|$work/unpacked/$linux/|" \
    -e "s|/etc/zt7310/Zt7310Driver.ini|$work/unpacked/$linux/etc/Zt7310Driver.ini|" -e "s|/var/lib/zt7310-serve|$data|" \
    -e 's|127.0.0.1:9100|127.0.0.1:0|' -e 's|127.0.0.1:9180|127.0.0.1:0|')"
[ "${service[1]}" = serve ] || fail "the unit does not run serve: ${service[*]}"
service_pid=
stop_service() {
    # The JVM is the child of runuser, which the launcher became; SIGTERM goes to it, as systemd's does.
    local jvm=$service_pid
    [ ${#as_operator[@]} -gt 0 ] && jvm=$(pgrep -P "$service_pid")
    kill -TERM "$jvm"
    for _ in $(seq 200); do kill -0 "$service_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$service_pid" 2>/dev/null && { kill -KILL "$jvm" "$service_pid"; fail "the service did not stop on SIGTERM"; }
    wait "$service_pid" || true
    service_pid=
}
start_service() {  # start_service LOG: starts it, sets printer_port, page_port and page_token
    (cd "$operator" && exec "${as_operator[@]}" env HOME="$operator" "${service[@]}") >"$1" 2>&1 &
    service_pid=$!
    for _ in $(seq 600); do
        page_port=$(sed -n 's|^page: http://127.0.0.1:\([0-9]*\)/?token=[A-Za-z0-9_-]*$|\1|p' "$1")
        [ -n "$page_port" ] && break
        kill -0 "$service_pid" 2>/dev/null || { cat "$1"; fail "the service ended at its start"; }
        sleep 0.1
    done
    [ -n "$page_port" ] || { cat "$1"; kill -KILL "$service_pid"; fail "the service did not start in 60 s"; }
    printer_port=$(sed -n 's|^printer: raw jobs on 127.0.0.1:\([0-9]*\)$|\1|p' "$1")
    page_token=$(sed -n 's|^page: http://127.0.0.1:[0-9]*/?token=\([A-Za-z0-9_-]*\)$|\1|p' "$1")
}
page_get() {  # page_get PATH: the body of the page's answer
    exec 4<>"/dev/tcp/127.0.0.1/$page_port"
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1:%s\r\nAuthorization: Bearer %s\r\n\r\n' "$1" "$page_port" "$page_token" >&4
    sed '1,/^\r$/d' <&4
    exec 4<&-
}
trap 'if [ -n "$service_pid" ]; then kill -KILL "$(pgrep -P "$service_pid")" "$service_pid" 2>/dev/null; fi; rm -rf "$work" "$operator"' EXIT
start_service "$work/service-1.log"
exec 3<>"/dev/tcp/127.0.0.1/$printer_port"
printf 'service job\r\n' >&3
exec 3<&-
for _ in $(seq 300); do page_get /jobs | grep -q '"ended":true' && break; sleep 0.1; done
stop_service
first_token=$page_token
[ "$(stat -c '%a %U' "$data/http-token")" = "600 $("${as_operator[@]}" id -un)" ] ||
    fail "the page's token is not its user's alone: $(stat -c '%a %U' "$data/http-token")"
start_service "$work/service-2.log"
[ "$page_token" = "$first_token" ] || fail "the page's token changed across a restart"
page_get /jobs | grep -q '"id":1,.*"bytes":13,.*"ended":true' || { page_get /jobs; fail "job 1 is gone after a restart"; }
[ "$(page_get /jobs/1/raw.bin)" = $'service job\r' ] || fail "job 1's bytes changed across a restart"
stop_service
grep -q "^stopped after 0 jobs$" "$work/service-2.log" || { cat "$work/service-2.log"; fail "the service did not stop cleanly"; }
echo "service unit: its command line, as $("${as_operator[@]}" id -un), keeps a job across a restart"

# The DLLs: the driver's exactly its eight native methods, the line library's exactly the
# natives of Zt7310LinePort (decorated for 32-bit), nothing imported but the system's
# DLLs; the note naming the runtime the DLLs are for; the configuration with CR LF line
# ends and otherwise the sample's bytes.
check_windows() {  # check_windows FOLDER OBJDUMP FORMAT EXPORTS LINE-EXPORTS BITS
    local folder=$1 objdump=$2 format=$3 exports=$4 line_exports=$5 bits=$6 dll
    for dll in Zt7310.dll Zt7310Line.dll; do
        "$objdump" -f "$folder/$dll" | grep -q "file format $format" || fail "$folder/$dll is not $format"
    done
    "$root/tests/windows/check_dll_tables.sh" "$objdump" "$folder/Zt7310.dll" \
        "$root/tests/windows/$exports" "$root/tests/windows/allowed_imports.txt"
    "$root/tests/windows/check_dll_tables.sh" "$objdump" "$folder/Zt7310Line.dll" \
        "$root/tests/windows/$line_exports" "$root/tests/windows/allowed_line_imports.txt"
    local note
    note=$(tr -d '\r' <"$folder/SHIPPING.txt")
    grep -q "^Zt7310 printer driver $version for $bits-bit" <<<"$note" || fail "$folder/SHIPPING.txt is not for $bits-bit JVMs"
    grep -q -- "-Djava.library.path=" <<<"$note" && grep -q "Zt7310Line.dll" <<<"$note" ||
        fail "$folder/SHIPPING.txt does not say how to put the DLLs on java.library.path"
    local config=$folder/etc/Zt7310Driver.ini
    [ "$(grep -c $'\r$' "$config")" = "$(wc -l <"$config")" ] || fail "$config has lines without CR LF"
    cmp <(tr -d '\r' <"$config") <(tr -d '\r' <"$root/etc/Zt7310Driver.ini") ||
        fail "$config is not the sample configuration"
}
check_windows "$windows_x86" i686-w64-mingw32-objdump pei-i386 expected_exports.txt expected_line_exports.txt 32
check_windows "$windows_x64" x86_64-w64-mingw32-objdump pei-x86-64 expected_exports_x64.txt \
    expected_line_exports_x64.txt 64
echo "release $version: three archives checked"

"$root/tests/package/check_deb.sh" "$work/dist/zt7310_${version}_amd64.deb" "$version" "$work/expected.prn"
"$root/tests/package/check_msi.sh" "$work/dist" "$version"
"$root/tests/package/check_maven.sh" "$work/dist" "$version" "$work/unpacked/$linux" "$work/expected.prn"
"$root/tests/package/check_reproducible.sh" "$work/dist"
