#!/usr/bin/env bash
# The Windows installers (scripts/test-release.sh runs it):
#     tests/package/check_msi.sh DIST VERSION
# Both are read by their tables: the files of their archive under Program Files (x86's
# under the 32-bit folder), the DLLs' folder appended to the machine's PATH and taken out
# again, the configuration never overwritten, an upgrade code of their own and a product
# code each. The x64 one is then installed with msiexec /qn under Wine's 64-bit loader,
# replaced by a newer installer of the same files with a changed configuration kept, and
# uninstalled: its files, its folder and its PATH entry must go.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(readlink -f "$1") version=$2
fail() { echo "check_msi: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; fi; rm -rf "$work"' EXIT
ZT7310_SETUP=build source "$root/scripts/setup.sh"
zt7310_install msitools wine wine64

table() { msiinfo export "$1" "$2" | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v name="$2" '$1 == name {print $2}'; }
for arch in x86 x64; do
    msi=$dist/zt7310-$version-windows-$arch.msi
    case $arch in
        x86) program_files=ProgramFilesFolder template='Intel;1033' component_bits=0 ;;
        x64) program_files=ProgramFiles64Folder template='x64;1033' component_bits=256 ;;
    esac
    [ "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" = "$template" ] || fail "$msi is not for $arch"
    [ "$(property "$msi" ProductVersion)" = "$version" ] || fail "$msi is not version $version"
    diff <(printf '%s\n' SHIPPING.txt Zt7310.dll Zt7310Driver.ini Zt7310Line.dll zt7310-javadoc.jar \
               zt7310-sources.jar zt7310.jar | LC_ALL=C sort) \
        <(table "$msi" File | tail -n +4 | cut -f3 | LC_ALL=C sort) || fail "$msi holds other files"
    table "$msi" Directory | grep -q $'^INSTALLDIR\t'"$program_files"$'\tZt7310' ||
        fail "$msi does not install into its Program Files folder"
    table "$msi" Environment | grep -qF $'PATH\t=-*PATH\t[~];[INSTALLDIR]\tLibraries' ||
        fail "$msi does not put its folder on the machine's PATH"
    for action in WriteEnvironmentStrings RemoveEnvironmentStrings; do
        table "$msi" InstallExecuteSequence | grep -q "^$action"$'\t' || fail "$msi does not run $action"
    done
    # An older version goes once this one is in, leaving the files they share in place.
    [ "$(table "$msi" InstallExecuteSequence | awk -F'\t' '$1 == "RemoveExistingProducts" {print $3}')" -gt \
        "$(table "$msi" InstallExecuteSequence | awk -F'\t' '$1 == "InstallFinalize" {print $3}')" ] ||
        fail "$msi removes an older version before it is in"
    table "$msi" Component | grep -q $'^Configuration\t{[0-9A-F-]*}\tETCDIR\t'"$((component_bits | 128))"$'\t' ||
        fail "$msi may overwrite a changed configuration"
    [ "$(table "$msi" Component | tail -n +4 | cut -f4 | sort -u | tr '\n' ' ')" = \
        "$component_bits $((component_bits | 128)) " ] || fail "$msi has components of the other architecture"
    upgrade=$(property "$msi" UpgradeCode)
    table "$msi" Upgrade | grep -q "^$upgrade"$'\t\t'"$version"$'\t' || fail "$msi replaces no older version"
    eval "upgrade_$arch=\$upgrade product_$arch=\$(property \"\$msi\" ProductCode)"
done
# shellcheck disable=SC2154
[ "$upgrade_x86" != "$upgrade_x64" ] && [ "$product_x86" != "$product_x64" ] ||
    fail "the two installers share an upgrade or product code"
echo "installers x86 and x64: their files, Program Files folders, PATH entry, upgrade and product codes"

# Under Wine's 64-bit loader, in a prefix of this test's own.
source "$root/tests/windows/wine_prefix.sh"
wine_prefix x64 "$work/wine" >/dev/null
msi=$dist/zt7310-$version-windows-x64.msi
folder="$WINEPREFIX/drive_c/Program Files/Zt7310"
msiexec() { "$loader" msiexec "$@" >"$work/msiexec.log" 2>&1 || { cat "$work/msiexec.log"; fail "msiexec $* failed"; }
    wineserver --wait; }
machine_path() { "$loader" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH |
    tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'; }
installed_products() { "$loader" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null |
    tr -d '\r' | grep -c "$1" || true; }
# Wine's drive Z: is the root of the file system.
windows_path() { local path; path=$(readlink -f "$1"); echo "Z:${path//\//\\}"; }
path_before=$(machine_path)

msiextract -C "$work/extracted" "$msi" >/dev/null
msiexec /i "$(windows_path "$msi")" /qn
for file in Zt7310.dll Zt7310Line.dll zt7310.jar zt7310-sources.jar zt7310-javadoc.jar SHIPPING.txt etc/Zt7310Driver.ini; do
    cmp "$folder/$file" "$work/extracted/Zt7310/$file" || fail "the installed $file is not the installer's"
done
[ "$(machine_path)" = "$path_before;C:\\Program Files\\Zt7310\\" ] || fail "the machine's PATH is now: $(machine_path)"
[ "$(installed_products "$product_x64")" = 1 ] || fail "Windows does not list $product_x64 as installed"
echo "x64 installer under Wine: msiexec /i /qn installed the files, PATH ends in C:\\Program Files\\Zt7310\\"

# A newer installer of the same files replaces it and keeps the changed configuration.
printf '[BRANCH]\r\n' >>"$folder/etc/Zt7310Driver.ini"
changed=$(sha256sum <"$folder/etc/Zt7310Driver.ini")
newer=${version%.*}.$((${version##*.} + 1))
mkdir "$work/stage"
cp -r "$work/extracted/Zt7310/." "$work/stage/"
SOURCE_DATE_EPOCH=$(date +%s) "$root/packaging/msi/build.sh" x64 "$work/stage" "$newer" test "$work/newer.msi"
msiexec /i "$(windows_path "$work/newer.msi")" /qn
newer_product=$(property "$work/newer.msi" ProductCode)
[ "$(installed_products "$product_x64")" = 0 ] && [ "$(installed_products "$newer_product")" = 1 ] ||
    fail "version $newer did not replace version $version"
[ "$(sha256sum <"$folder/etc/Zt7310Driver.ini")" = "$changed" ] || fail "the upgrade overwrote the changed configuration"
[ "$(machine_path)" = "$path_before;C:\\Program Files\\Zt7310\\" ] || fail "after the upgrade the PATH is: $(machine_path)"
echo "x64 installer under Wine: version $newer replaced $version, the changed configuration kept"

msiexec /x "$(windows_path "$work/newer.msi")" /qn
[ ! -e "$folder" ] || fail "the uninstall left: $(cd "$folder" && find . | tr '\n' ' ')"
# Wine's installer takes the entry out but leaves the ';' that joined it.
path_after=$(machine_path)
[ "${path_after%;}" = "$path_before" ] || fail "the uninstall left the PATH as: $path_after"
[ "$(installed_products "$newer_product")" = 0 ] || fail "Windows still lists $newer_product as installed"
echo "x64 installer under Wine: uninstalled, nothing left, PATH as before"
