#!/usr/bin/env bash
# Builds the Windows installer of one architecture with msitools' wixl from the staged
# Windows release (scripts/release.sh calls it):
#     packaging/msi/build.sh ARCH STAGE VERSION COMMIT OUT-FILE
# ARCH is x86 or x64. Its codes are name-based UUIDs: the same release gives the same
# installer, a new version a new product code, a new commit a new package code, and each
# architecture keeps its upgrade code and component codes for ever. wixl and msibuild
# write the time they run into the installer; they run with the clock stopped at
# SOURCE_DATE_EPOCH (faketime).
set -euo pipefail
: "${SOURCE_DATE_EPOCH:?packaging/msi/build.sh: SOURCE_DATE_EPOCH is not set}"
at_release_time=(faketime -f "$(TZ=UTC date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')")
export TZ=UTC
here=$(cd "$(dirname "$0")" && pwd)
arch=$1 stage=$2 version=$3 commit=$4 out=$5
# A fixed namespace of this project's installers, and the UUID of a name in it.
namespace=6f1c2a52-3b7e-4d0a-9c55-2e8f7a1d7310
code() { uuidgen --sha1 --namespace "$namespace" --name "$1" | tr a-z A-Z; }
case $arch in
    x86) bits=32 win64=no program_files=ProgramFilesFolder ;;
    x64) bits=64 win64=yes program_files=ProgramFiles64Folder ;;
    *) echo "packaging/msi/build.sh: ARCH is x86 or x64, not '$arch'" >&2; exit 2 ;;
esac
# wixl reads the files named by the installer's source relative to its folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/zt7310.wxs" "$work/"
ln -s "$(cd "$stage" && pwd)" "$work/stage"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
(cd "$work" && "${at_release_time[@]}" wixl --arch "$arch" --output "$out" \
    -D Version="$version" -D Commit="$commit" -D Bits="$bits" -D Win64="$win64" \
    -D ProgramFilesFolder="$program_files" \
    -D UpgradeCode="$(code "upgrade $arch")" -D ProductCode="$(code "product $arch $version")" \
    -D LibrariesGuid="$(code "component libraries $arch")" -D JarsGuid="$(code "component jars $arch")" \
    -D ConfigurationGuid="$(code "component configuration $arch")" \
    zt7310.wxs)
# The DLLs' folder at the end of the machine's PATH while the libraries are installed:
# '=' sets it on install, '-' takes it out again on uninstall, '*' is the system's
# environment, and "[~];" appends to the value there.
"${at_release_time[@]}" msibuild "$out" \
    -q "CREATE TABLE \`Environment\` (\`Environment\` CHAR(72) NOT NULL, \`Name\` CHAR(255) NOT NULL LOCALIZABLE, \`Value\` CHAR(255) LOCALIZABLE, \`Component_\` CHAR(72) NOT NULL PRIMARY KEY \`Environment\`)" \
    -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('PATH', '=-*PATH', '[~];[INSTALLDIR]', 'Libraries')" \
    -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)" \
    -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"
# The configuration's component is never overwritten (attribute 128), so that an upgrade
# keeps a configuration the branch changed; wixl knows no NeverOverwrite either.
attributes=$(msiinfo export "$out" Component | awk -F'\t' '$1 == "Configuration" {print $4}')
[ -n "$attributes" ] || { echo "packaging/msi/build.sh: no component Configuration in $out" >&2; exit 1; }
# An older version is removed once this one is in (after InstallFinalize, 6600): removed
# first, it would take the changed configuration with it. wixl gives the package a random
# code; the package code of this build replaces it.
"${at_release_time[@]}" msibuild "$out" \
    -q "UPDATE \`Component\` SET \`Attributes\` = $((attributes | 128)) WHERE \`Component\` = 'Configuration'" \
    -q "UPDATE \`InstallExecuteSequence\` SET \`Sequence\` = 6610 WHERE \`Action\` = 'RemoveExistingProducts'" \
    -s "Zt7310 printer driver $version for $bits-bit Java runtimes" "Zt7310 developers" \
    "$(msiinfo suminfo "$out" | sed -n 's/^Template: //p')" "{$(code "package $arch $version $commit")}"
