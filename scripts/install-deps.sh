#!/bin/sh
# Installs the Debian packages that building, running and testing Velkor need,
# and only when one of them is missing.
set -eu

packages="
    cmake
    g++
    make
    qt6-base-dev
    qt6-qpa-plugins
    libgl-dev
    bash
    procps
    sed
    coreutils
"

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
$as_root apt-get update
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
