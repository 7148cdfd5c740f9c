#!/usr/bin/env bash
# Lays out the jars as a Maven repository (scripts/release.sh calls it):
#     packaging/maven/build.sh STAGE VERSION COMMIT OUT
# STAGE holds zt7310.jar with its sources and Javadoc; OUT becomes a repository holding
# com.vemo.qz:zt7310:VERSION, its POM and the sources and javadoc classified jars, each
# file with its MD5, SHA-1, SHA-256 and SHA-512 checksums, and the artifact's
# maven-metadata.xml. Its times are SOURCE_DATE_EPOCH, so a release gives the same files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$1 version=$2 commit=$3 out=$4
: "${SOURCE_DATE_EPOCH:?packaging/maven/build.sh: SOURCE_DATE_EPOCH is not set}"
artifact=$out/com/vemo/qz/zt7310
dir=$artifact/$version
rm -rf "$out"
mkdir -p "$dir"

checksums() {  # checksums FILE: FILE.md5, .sha1, .sha256 and .sha512, the bare digests
    local sum
    for sum in md5 sha1 sha256 sha512; do
        "${sum}sum" "$1" | cut -d' ' -f1 | tr -d '\n' >"$1.$sum"
    done
}
install -m 644 "$stage/zt7310.jar" "$dir/zt7310-$version.jar"
install -m 644 "$stage/zt7310-sources.jar" "$dir/zt7310-$version-sources.jar"
install -m 644 "$stage/zt7310-javadoc.jar" "$dir/zt7310-$version-javadoc.jar"
sed -e "s|@VERSION@|$version|" -e "s|@COMMIT@|$commit|" -e "s|@YEAR@|$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y)|" \
    "$here/zt7310.pom.in" >"$dir/zt7310-$version.pom"
cat >"$artifact/maven-metadata.xml" <<METADATA
<?xml version="1.0" encoding="UTF-8"?>
<metadata>
  <groupId>com.vemo.qz</groupId>
  <artifactId>zt7310</artifactId>
  <versioning>
    <latest>$version</latest>
    <release>$version</release>
    <versions>
      <version>$version</version>
    </versions>
    <lastUpdated>$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M%S)</lastUpdated>
  </versioning>
</metadata>
METADATA
for file in "$dir"/* "$artifact/maven-metadata.xml"; do
    checksums "$file"
done
chmod 644 "$artifact"/*.* "$dir"/*
