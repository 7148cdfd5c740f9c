#!/usr/bin/env bash
# Builds the Debian package zt7310_VERSION_amd64.deb with dpkg-deb from the staged Linux
# release (scripts/release.sh calls it):
#     packaging/deb/build.sh STAGE BUILD VERSION COMMIT OUT
# STAGE is the unpacked Linux archive, BUILD its build folder (the tool's manifest and
# jar), OUT the folder the package goes to. Every file gets SOURCE_DATE_EPOCH as its time
# and root as its owner, so the same commit gives the same package.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$1 build=$2 version=$3 commit=$4 out=$5
: "${SOURCE_DATE_EPOCH:?packaging/deb/build.sh: SOURCE_DATE_EPOCH is not set}"
triplet=x86_64-linux-gnu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/zt7310
umask 022

# Debian's JNI folder is on the default java.library.path of Debian's Java runtimes.
install -D -m 644 "$stage/libZt7310.so" "$root/usr/lib/$triplet/jni/libZt7310.so"
install -m 644 "$stage/libZt7310Line.so" "$root/usr/lib/$triplet/jni/libZt7310Line.so"
install -D -m 644 "$stage/zt7310.jar" "$root/usr/share/java/zt7310-$version.jar"
ln -s "zt7310-$version.jar" "$root/usr/share/java/zt7310.jar"
install -m 644 "$stage/zt7310-sources.jar" "$root/usr/share/java/zt7310-$version-sources.jar"
install -m 644 "$stage/zt7310-javadoc.jar" "$root/usr/share/java/zt7310-$version-javadoc.jar"
install -D -m 644 "$stage/etc/Zt7310Driver.ini" "$root/etc/zt7310/Zt7310Driver.ini"

# The tool: the release's launcher behind /usr/bin/zt7310; the jars it runs on are
# Debian's own, named by the tool's manifest where their packages put them.
install -D -m 755 "$here/zt7310.sh" "$root/usr/bin/zt7310"
install -D -m 755 "$stage/bin/zt7310" "$root/usr/share/zt7310/zt7310"
install -m 644 "$stage/tool/zt7310-tool.jar" "$stage/tool/version.txt" "$root/usr/share/zt7310/"
install -D -m 644 "$stage/tool/libZt7310Inspect.so" "$root/usr/lib/$triplet/zt7310/libZt7310Inspect.so"
for jar in $(sed -n 's/^Class-Path: //p' "$build/tools/tool-manifest.txt"); do
    case $jar in
        /usr/share/java/*) ;;
        *) echo "packaging/deb/build.sh: the tool needs $jar, which no Debian package provides" >&2; exit 1 ;;
    esac
done

# The service: the release's unit, run from /usr/bin, with its user made by sysusers.d and
# its data folder by tmpfiles.d; installing leaves it stopped and disabled.
unit=$root/lib/systemd/system/zt7310-serve.service
mkdir -p "$(dirname "$unit")"
{
    echo "# The virtual network printer (zt7310 serve) as a service, as the Debian package zt7310"
    echo "# installs it: stopped and disabled until 'systemctl enable --now zt7310-serve'."
    echo "# Change its options with 'systemctl edit zt7310-serve': an empty ExecStart= line, then"
    echo "# the new one."
    echo
    sed -e '1,/^\[Unit\]/{/^#/d;/^$/d}' -e 's|/opt/zt7310/bin/zt7310|/usr/bin/zt7310|g' \
        -e 's|^Documentation=.*|Documentation=man:zt7310(1)|' "$stage/zt7310-serve.service"
} >"$unit"
chmod 644 "$unit"
if grep -n '/opt/' "$unit" >&2; then
    echo "packaging/deb/build.sh: the unit still points into /opt" >&2
    exit 1
fi
install -D -m 644 "$here/zt7310.sysusers" "$root/usr/lib/sysusers.d/zt7310.conf"
install -D -m 644 "$here/zt7310.tmpfiles" "$root/usr/lib/tmpfiles.d/zt7310.conf"

# Documentation: the copyright, the changelog, the manual page and the example.
doc=$root/usr/share/doc/zt7310
mkdir -p "$doc" "$root/usr/share/lintian/overrides"
sed "s|@YEAR@|$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y)|" "$here/copyright" >"$doc/copyright"
install -m 644 "$here/lintian-overrides" "$root/usr/share/lintian/overrides/zt7310"
install -D -m 644 "$stage/examples/PassbookDesk.java" "$doc/examples/PassbookDesk.java"
{
    echo "zt7310 ($version) unstable; urgency=medium"
    echo
    echo "  * Release $version, built from commit $commit."
    echo
    echo " -- Zt7310 developers <zt7310@example.org>  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"
mkdir -p "$root/usr/share/man/man1"
sed "s|@VERSION@|$version|" "$here/zt7310.1" | gzip -9n >"$root/usr/share/man/man1/zt7310.1.gz"
chmod 644 "$doc/copyright" "$doc/changelog.gz" "$root/usr/share/man/man1/zt7310.1.gz"

# The control files. The libraries' dependencies come from dpkg-shlibdeps, which reads
# debian/control of a folder it runs in.
mkdir -p "$root/DEBIAN" "$work/src/debian"
printf 'Source: zt7310\n\nPackage: zt7310\nArchitecture: amd64\n' >"$work/src/debian/control"
shlibs=$(cd "$work/src" && dpkg-shlibdeps -O -e"$root/usr/lib/$triplet/jni/libZt7310.so" \
    -e"$root/usr/lib/$triplet/jni/libZt7310Line.so" -e"$root/usr/lib/$triplet/zt7310/libZt7310Inspect.so" |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "packaging/deb/build.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
size=$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@SIZE@|$size|" -e "s|@SHLIBS@|$shlibs|" "$here/control.in" >"$root/DEBIAN/control"
echo /etc/zt7310/Zt7310Driver.ini >"$root/DEBIAN/conffiles"
install -m 755 "$here/postinst" "$here/prerm" "$here/postrm" "$root/DEBIAN/"
(cd "$root" && find . -path ./DEBIAN -prune -o -path ./etc -prune -o -type f -print | LC_ALL=C sort |
    sed 's|^\./||' | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/conffiles" "$root/DEBIAN/md5sums"

find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH dpkg-deb --root-owner-group -Zxz --build "$root" \
    "$out/zt7310_${version}_amd64.deb" >/dev/null
