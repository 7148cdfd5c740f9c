#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing.
# Sourced by the other scripts; safe to run again.
set -euo pipefail

ZT7310_PACKAGES=(
    cmake g++ make
    openjdk-17-jdk-headless
    googletest libgtest-dev
    junit5
    fonts-wqy-zenhei
)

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

zt7310_install "${ZT7310_PACKAGES[@]}"
