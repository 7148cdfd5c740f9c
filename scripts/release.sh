#!/usr/bin/env bash
# Builds the release archives, in fresh build folders below build/release, into dist/ (or
# the folder given with --out):
#     zt7310-VERSION-linux-x86_64.tar.gz  libZt7310.so, libZt7310Line.so (the printer
#                                         lines), zt7310.jar with its sources and
#                                         Javadoc, etc/Zt7310Driver.ini, the example, a note,
#                                         and the command-line tool: bin/zt7310 and tool/
#     zt7310-VERSION-windows-x86.zip      Zt7310.dll and Zt7310Line.dll for 32-bit Java
#                                         runtimes (decorated exports), the jar with its
#                                         sources and Javadoc, etc\Zt7310Driver.ini with
#                                         CR LF, a note
#     zt7310-VERSION-windows-x64.zip      the same for 64-bit Java runtimes
#     zt7310-VERSION-windows-x86.msi      the Windows installers of the two archives' files
#     zt7310-VERSION-windows-x64.msi      (packaging/msi/build.sh, with msitools' wixl)
#     zt7310_VERSION_amd64.deb           the Debian package (packaging/deb/build.sh)
#     maven/                              the jars as com.vemo.qz:zt7310:VERSION in a Maven
#                                         repository (packaging/maven/build.sh)
#     SHA256SUMS                          every file above
# The files come from the project's install rules. The DLLs are cross-built with
# MinGW-w64; nothing here runs Wine, and only the build's packages, MinGW-w64 and Debian's
# packaging tools are installed.
#
# Two runs on one commit give the same bytes, wherever the tree is and whenever they run:
# every file's time is the commit's (SOURCE_DATE_EPOCH), archives hold their files in name
# order owned by root, jars and zips are normalised by strip-nondeterminism, the
# compilers see the tree's folder as '.', and the DLLs carry no link time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/dist
while [ $# -gt 0 ]; do
    case $1 in
        --out) [ $# -ge 2 ] || { echo "release.sh: --out needs a folder" >&2; exit 2; }
               out=$2; shift 2 ;;
        *) echo "usage: scripts/release.sh [--out FOLDER]" >&2; exit 2 ;;
    esac
done
# The tool's packages too: the archive ships the tool with the jars it runs on.
ZT7310_SETUP=tool source "$root/scripts/setup.sh"
# libcups's headers: the line library shipped reaches print queues.
zt7310_install g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 libcups2-dev dpkg-dev strip-nondeterminism \
    wixl msitools uuid-runtime faketime
umask 022

commit=unknown
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    commit=$(git -C "$root" rev-parse --short HEAD)
    if ! git -C "$root" diff --quiet HEAD; then
        commit="$commit with uncommitted changes"
        echo "release.sh: the tree has uncommitted changes; the notes say so" >&2
    fi
    : "${SOURCE_DATE_EPOCH:=$(git -C "$root" log -1 --format=%ct)}"
fi
# Outside a clone, the time of the newest source.
: "${SOURCE_DATE_EPOCH:=$(find "$root/CMakeLists.txt" "$root/src" "$root/java" -type f -printf '%T@\n' | sort -n |
    tail -n 1 | cut -d. -f1)}"
export SOURCE_DATE_EPOCH

builds=$root/build/release
rm -rf "$builds"
mkdir -p "$builds/stage" "$out"
out=$(cd "$out" && pwd)

# The install rules put everything at the top of the archive, the configuration in etc/.
flat=(-DCMAKE_INSTALL_LIBDIR=. -DCMAKE_INSTALL_BINDIR=. -DCMAKE_INSTALL_SYSCONFDIR=etc
      -DZT7310_INSTALL_JAVADIR=.)

# build NAME TARGETS CMAKE-ARGUMENTS...: configures and builds TARGETS (space-separated)
# in build/release/NAME, then installs them, stripped, into the staging folder.
build() {
    local name=$1 targets=$2
    shift 2
    local dir=$builds/$name
    echo "== $name" >&2
    # The compilers see the tree's folder as '.'; the DLLs' headers carry no link time.
    local ldflags=""
    [[ $name == windows-* ]] && ldflags=-Wl,--no-insert-timestamp
    CXXFLAGS="-ffile-prefix-map=$root/=" LDFLAGS=$ldflags cmake -S "$root" -B "$dir" "${flat[@]}" "$@" >/dev/null
    # shellcheck disable=SC2086
    cmake --build "$dir" -j"$(nproc)" --target $targets >/dev/null
    version=$(cat "$dir/version.txt")
    stage=$builds/stage/zt7310-$version-$name
    cmake --install "$dir" --prefix "$stage" --strip >/dev/null
}

# note TEMPLATE NAME.=VALUE...: the shipping note, its placeholders filled.
note() {
    local template=$1 expressions=() pair
    shift
    for pair in "VERSION=$version" "COMMIT=$commit" "NAME=$(basename "$stage")" "$@"; do
        expressions+=(-e "s|@${pair%%=*}@|${pair#*=}|g")
    done
    sed "${expressions[@]}" "$root/packaging/$template"
}

# The newest version of a runtime library's symbols that the library asks for.
newest_symbol_version() {  # newest_symbol_version PREFIX LIBRARY
    objdump -T "$2" | grep -oE "\(${1}_[0-9.]+\)" | tr -d '()' | sed "s/^${1}_//" | sort -V | tail -n 1
}
# The first GCC release whose libstdc++ provides a GLIBCXX_3.4.x version.
gcc_of_glibcxx() {
    case $1 in
        3.4.19) echo 4.8.3 ;; 3.4.20) echo 4.9 ;; 3.4.21) echo 5.1 ;; 3.4.22) echo 6.1 ;;
        3.4.23) echo 7.1 ;; 3.4.24) echo 7.2 ;; 3.4.25) echo 8.1 ;; 3.4.26) echo 9.1 ;;
        3.4.27) echo 9.2 ;; 3.4.28) echo 10.1 ;; 3.4.29) echo 11.1 ;; 3.4.30) echo 12.1 ;;
        3.4.31) echo 13.1 ;; 3.4.32) echo 14.1 ;; 3.4.33) echo 15.1 ;;
        *) echo "(unknown: GLIBCXX_$1)" ;;
    esac
}

# Linux: the build type the tests and the benchmarks use, without its debug information.
build linux-x86_64 "Zt7310 Zt7310Line zt7310 zt7310_source_jars zt7310_tool Zt7310Inspect" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT7310_TESTS=OFF
mkdir -p "$stage/examples"
cp "$root/examples/PassbookDesk.java" "$stage/examples/"
# The tool: its launcher, its jar and inspection library, and the jars its manifest names
# (found where Debian puts them at build time), so that it runs without a build or a
# source tree.
dir=$builds/linux-x86_64
install -D -m 755 "$root/packaging/bin/zt7310" "$stage/bin/zt7310"
# The virtual printer as a service: the unit runs bin/zt7310 serve from /opt/zt7310.
install -m 644 "$root/packaging/systemd/zt7310-serve.service" "$stage/zt7310-serve.service"
install -D -m 644 "$dir/tools/zt7310-tool.jar" "$stage/tool/zt7310-tool.jar"
install -m 644 "$dir/version.txt" "$stage/tool/version.txt"
install -m 755 "$dir/tools/libZt7310Inspect.so" "$stage/tool/libZt7310Inspect.so"
strip --strip-unneeded "$stage/tool/libZt7310Inspect.so"
mkdir -p "$stage/tool/lib"
for jar in $(sed -n 's/^Class-Path: //p' "$dir/tools/tool-manifest.txt"); do
    cp "$(readlink -f "$jar")" "$stage/tool/lib/$(basename "$jar")"
done
library=$stage/libZt7310.so
line_library=$stage/libZt7310Line.so
glibcxx=$(newest_symbol_version GLIBCXX "$library")
line_glibcxx=$(newest_symbol_version GLIBCXX "$line_library")
note SHIPPING-linux.txt "GLIBC=$(newest_symbol_version GLIBC "$library")" "GLIBCXX=$glibcxx" \
    "GCC=$(gcc_of_glibcxx "$glibcxx")" "CXXABI=$(newest_symbol_version CXXABI "$library")" \
    "LINE_GLIBC=$(newest_symbol_version GLIBC "$line_library")" "LINE_GLIBCXX=$line_glibcxx" \
    "LINE_GCC=$(gcc_of_glibcxx "$line_glibcxx")" "LINE_CXXABI=$(newest_symbol_version CXXABI "$line_library")" \
    >"$stage/SHIPPING.txt"
linux=$(basename "$stage")

# Windows: the build type of the Windows test stage. A cross build leaves out the Java
# side, the tool and the tests by itself; the jars, the same on every platform, come from
# the Linux build.
jars=("$builds/stage/$linux/zt7310.jar" "$builds/stage/$linux/zt7310-sources.jar"
      "$builds/stage/$linux/zt7310-javadoc.jar")
build windows-x86 "Zt7310 Zt7310Line" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release
cp "${jars[@]}" "$stage/"
note SHIPPING-windows.txt "PLATFORM=32-bit (x86)" "OTHER=64-bit (x64)" \
    "JVM=A 32-bit (x86) Java runtime, version 8 or later; a 64-bit one cannot load these DLLs." \
    "EXPORT_KIND=their decorated standard-call names" \
    "EXPORT_EXAMPLE=_Java_com_vemo_qz_qzm_ui_device_Zt7310_initialize@20" | sed 's/$/\r/' >"$stage/SHIPPING.txt"
windows_x86=$(basename "$stage")

build windows-x64 "Zt7310 Zt7310Line" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release
cp "${jars[@]}" "$stage/"
note SHIPPING-windows.txt "PLATFORM=64-bit (x64)" "OTHER=32-bit (x86)" \
    "JVM=A 64-bit (x64) Java runtime, version 8 or later; a 32-bit one cannot load these DLLs." \
    "EXPORT_KIND=their plain names" \
    "EXPORT_EXAMPLE=Java_com_vemo_qz_qzm_ui_device_Zt7310_initialize" | sed 's/$/\r/' >"$stage/SHIPPING.txt"
windows_x64=$(basename "$stage")

# Archives and the package: files in name order, owned by root, with the commit's time.
find "$builds/stage" -name '*.jar' -exec strip-nondeterminism --type jar {} + >/dev/null
find "$builds/stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -rf "$out"/zt7310-*.tar.gz "$out"/zt7310-*.zip "$out"/zt7310-*.msi "$out"/zt7310_*.deb "$out/maven" "$out/SHA256SUMS"
tar --sort=name --owner=0 --group=0 --numeric-owner -C "$builds/stage" -cf - "$linux" | gzip -9n >"$out/$linux.tar.gz"
for name in "$windows_x86" "$windows_x64"; do
    (cd "$builds/stage" && find "$name" -type f | LC_ALL=C sort |
        xargs cmake -E tar cf "$out/$name.zip" --format=zip)
    strip-nondeterminism --type zip "$out/$name.zip" >/dev/null
done
for arch in x86 x64; do
    "$root/packaging/msi/build.sh" "$arch" "$builds/stage/zt7310-$version-windows-$arch" "$version" "$commit" \
        "$out/zt7310-$version-windows-$arch.msi"
done
"$root/packaging/deb/build.sh" "$builds/stage/$linux" "$builds/linux-x86_64" "$version" "$commit" "$out"
"$root/packaging/maven/build.sh" "$builds/stage/$linux" "$version" "$commit" "$out/maven"
files=("$linux.tar.gz" "$windows_x86.zip" "$windows_x64.zip" "$windows_x86.msi" "$windows_x64.msi"
       "zt7310_${version}_amd64.deb")
(cd "$out" && find "${files[@]}" maven -type f | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)

echo "Release $version (commit $commit) in $out:"
(cd "$out" && ls -l "${files[@]}" SHA256SUMS | awk '{print "  " $5 "\t" $9}')
echo "  and maven/com/vemo/qz/zt7310/$version/"
