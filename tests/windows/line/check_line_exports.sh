#!/usr/bin/env bash
# The line DLL's expected exports must be the names a JVM of the target looks up for the
# native methods that Zt7310LinePort declares: the class is compiled and its natives read
# back with javap, so a native added, removed or changed in Java without the DLL's list
# (and module-definition file) following fails here.
# Arguments: target (x86 or x64), Java source folder, expected exports.
set -euo pipefail
target=$1 sources=$2 expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

javac -d "$work" --release 8 -Xlint:-options -sourcepath "$sources" \
    "$sources/com/vemo/qz/qzm/ui/device/Zt7310LinePort.java"
javap -p -s -cp "$work" com.vemo.qz.qzm.ui.device.Zt7310LinePort >"$work/members.txt"

# Each native's name and descriptor; on 32-bit x86 the name carries an underscore before
# and @ with the bytes of its arguments after: the JNI environment and the class, then
# four for each argument but a long or a double (eight).
awk -v target="$target" '
    / native / { sub(/\(.*/, ""); name = $NF; next }
    name != "" && /descriptor:/ {
        descriptor = $2; sub(/^\(/, "", descriptor); sub(/\).*/, "", descriptor)
        bytes = 8
        while (length(descriptor) > 0) {
            kind = substr(descriptor, 1, 1)
            if (kind == "[") {
                sub(/^\[+/, "", descriptor)
                if (substr(descriptor, 1, 1) == "L") sub(/^L[^;]*;/, "", descriptor); else descriptor = substr(descriptor, 2)
                bytes += 4
            } else if (kind == "L") {
                sub(/^L[^;]*;/, "", descriptor); bytes += 4
            } else {
                descriptor = substr(descriptor, 2); bytes += (kind == "J" || kind == "D") ? 8 : 4
            }
        }
        jni = "Java_com_vemo_qz_qzm_ui_device_Zt7310LinePort_" name
        print (target == "x86" ? "_" jni "@" bytes : jni)
        name = ""
    }' "$work/members.txt" | sort >"$work/natives.txt"

[ -s "$work/natives.txt" ] || { echo "javap showed no native methods of Zt7310LinePort" >&2; exit 1; }
if ! diff -u <(sort "$expected") "$work/natives.txt"; then
    echo "$expected differs from the natives Zt7310LinePort declares (+: declared in Java)" >&2
    exit 1
fi
echo "the $(wc -l <"$work/natives.txt") natives of Zt7310LinePort are the expected exports for $target"
