#!/usr/bin/env bash
# Runs one JUnit test class in a fresh JVM with JNI checking on, in a clean working
# directory. Fails on a failed test, on any JNI warning the JVM prints, and on a signal
# handler of the JVM's that native code replaced.
set -u
java=$1 libdir=$2 console=$3 classpath=$4 class=$5 workdir=$6
rm -rf "$workdir" && mkdir -p "$workdir" && cd "$workdir" || exit 1
"$java" -Xcheck:jni -Djava.library.path="$libdir" -jar "$console" \
    --class-path "$classpath" --select-class "$class" \
    --disable-banner --details=tree --fail-if-no-tests > jvm-output.txt 2>&1
status=$?
cat jvm-output.txt
if grep -nE 'WARNING in native method|FATAL ERROR in native method|JNI local refs|JNI call made|handler modified' jvm-output.txt; then
    echo "JNI warnings in the output of $class" >&2
    exit 1
fi
exit $status
