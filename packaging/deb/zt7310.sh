#!/bin/sh
# The command-line tool as the Debian package installs it: the release's launcher, given
# the package's folders.
ZT7310_VERSION_FILE=/usr/share/zt7310/version.txt
ZT7310_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu/jni:/usr/lib/x86_64-linux-gnu/zt7310
ZT7310_CLASSPATH=/usr/share/java/zt7310.jar:/usr/share/zt7310/zt7310-tool.jar
export ZT7310_VERSION_FILE ZT7310_LIBRARY_PATH ZT7310_CLASSPATH
exec /usr/share/zt7310/zt7310 "$@"
