#!/usr/bin/env bash
# The release's Maven repository (scripts/test-release.sh runs it):
#     tests/package/check_maven.sh DIST VERSION LIBRARY-FOLDER EXPECTED-PRN
# A small desk application's Maven build (maven-desk/, with the example application as its
# source) takes com.vemo.qz:zt7310:VERSION and its sources and javadoc jars from
# DIST/maven with Debian's Maven, offline, the repository's checksums verified; the
# application then prints through the jar Maven resolved and the library in
# LIBRARY-FOLDER, and must write EXPECTED-PRN.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(readlink -f "$1") version=$2 library=$(readlink -f "$3") expected=$(readlink -f "$4")
fail() { echo "check_maven: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ZT7310_SETUP=build source "$root/scripts/setup.sh"
zt7310_install maven libmaven-compiler-plugin-java libmaven-resources-plugin-java

repository=$dist/maven/com/vemo/qz/zt7310
for file in "zt7310-$version.pom" "zt7310-$version.jar" "zt7310-$version-sources.jar" "zt7310-$version-javadoc.jar"; do
    [ -f "$repository/$version/$file" ] || fail "the repository has no $file"
done
grep -q "<version>$version</version>" "$repository/$version/zt7310-$version.pom" || fail "the POM is not of $version"
grep -q '<dependencies>' "$repository/$version/zt7310-$version.pom" && fail "the POM declares dependencies"
mkdir "$work/jar"
(cd "$work/jar" && jar --extract --file "$repository/$version/zt7310-$version.jar" META-INF/MANIFEST.MF)
tr -d '\r' <"$work/jar/META-INF/MANIFEST.MF" | grep -qx 'Automatic-Module-Name: com.vemo.qz.qzm.ui.device' || fail "the jar names no automatic module"

mkdir -p "$work/desk/src/main/java"
cp "$root/tests/package/maven-desk/pom.xml" "$work/desk/"
cp "$root/examples/PassbookDesk.java" "$work/desk/src/main/java/"
# Offline, with file repositories allowed: the release's and Debian's own.
(cd "$work/desk" && mvn --batch-mode --offline --quiet -Daether.offline.protocols=file \
    -Dmaven.repo.local="$work/m2" -Dzt7310.repository="file://$dist/maven" -Dzt7310.version="$version" compile) \
    >"$work/maven.log" 2>&1 || { cat "$work/maven.log"; fail "the Maven build failed"; }
resolved=$work/m2/com/vemo/qz/zt7310/$version
for file in "zt7310-$version.jar" "zt7310-$version-sources.jar" "zt7310-$version-javadoc.jar"; do
    cmp "$resolved/$file" "$repository/$version/$file" || fail "Maven resolved another $file"
done
echo "Maven: com.vemo.qz:zt7310:$version and its sources and javadoc resolved offline from dist/maven"

mkdir -p "$work/run/etc"
cp "$root/etc/Zt7310Driver.ini" "$work/run/etc/"
(cd "$work/run" && LC_ALL=C.UTF-8 java -Xcheck:jni -Djava.library.path="$library" \
    -cp "$work/desk/target/classes:$resolved/zt7310-$version.jar" PassbookDesk --file entry.prn --section PIN24 \
    --line 3 2024-03-08 水电费 -318.40 4681.60) >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the application failed"; }
if grep -q WARNING "$work/run.log"; then cat "$work/run.log"; fail "the application ran with a JNI warning"; fi
cmp "$expected" "$work/run/entry.prn" || { od -A d -t x1 "$work/run/entry.prn"; fail "the application printed other bytes"; }
echo "Maven: the application built on the resolved jar printed the expected entry"
