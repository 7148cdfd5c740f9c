#!/usr/bin/env bash
# Installs the Debian packages that are missing, sourced by the other scripts; safe to run
# again. What it installs depends on ZT7310_SETUP, set by the caller:
#     build   the library and the jar: a compiler, CMake and a JDK (the tool is left out
#             without FontBox)
#     tool    that, and what the tool needs: picocli, which reads its command line, the
#             fonts its previews draw text in (a Chinese one, and DejaVu for the letters it
#             lacks), FontBox with Commons Logging, with which it embeds them in its PDFs,
#             and libcups's headers, so that its printer lines reach print queues
#     all     (the default) that, and what the tests need: GoogleTest, JUnit, Apache PDFBox
#             (they read the preview's PDFs back), chromium (they open the virtual
#             printer's page), the printer lines' peers: socat (serial lines), p910nd
#             (a raw-port printer), cupsd with its commands, libcups's headers and the
#             socket backend of the package cups (print queues; a private print server
#             also sends jobs to the virtual printer through a raw queue), and Ghostscript
#             with the print system's drivers and PPD compiler, and the inkjet driver of
#             printer-driver-gutenprint (they write printer data in the standard command set,
#             as other programs do, for the preview to read)
# Stages that need more (MinGW-w64, Wine, clang) install it themselves with zt7310_install.
set -euo pipefail

ZT7310_BUILD_PACKAGES=(cmake g++ make openjdk-17-jdk-headless)
ZT7310_TOOL_PACKAGES=(fonts-wqy-zenhei fonts-dejavu-core libfontbox2-java libcommons-logging-java libpicocli-java
                      libcups2-dev)
ZT7310_TEST_PACKAGES=(googletest libgtest-dev junit5 libpdfbox2-java chromium
                      socat p910nd cups cups-daemon cups-client libcups2-dev ghostscript cups-ppdc
                      printer-driver-gutenprint snmpd snmp)

zt7310_missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || echo "$package"
    done
}

zt7310_install() {
    local missing
    missing=$(zt7310_missing_packages "$@")
    [ -z "$missing" ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: $(echo $missing)" >&2
    $sudo apt-get update -qq >&2
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >&2
}

case ${ZT7310_SETUP:-all} in
    build) zt7310_install "${ZT7310_BUILD_PACKAGES[@]}" ;;
    tool) zt7310_install "${ZT7310_BUILD_PACKAGES[@]}" "${ZT7310_TOOL_PACKAGES[@]}" ;;
    all) zt7310_install "${ZT7310_BUILD_PACKAGES[@]}" "${ZT7310_TOOL_PACKAGES[@]}" "${ZT7310_TEST_PACKAGES[@]}" ;;
    *) echo "setup.sh: ZT7310_SETUP is build, tool or all, not '$ZT7310_SETUP'" >&2; exit 2 ;;
esac
