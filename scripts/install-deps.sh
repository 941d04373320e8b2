#!/bin/sh
# Usage: install-deps.sh LIST...
# Installs the Debian packages named in scripts/deps/LIST.list that are not
# installed yet; does nothing when all of them are.
set -eu

lists_dir="$(dirname "$0")/deps"
wanted=""
for list in "$@"; do
    wanted="$wanted $(sed -e 's/#.*//' "$lists_dir/$list.list")"
done

missing=""
for package in $wanted; do
    case " $missing " in *" $package "*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null; then
    as_root="sudo"
else
    echo "Installing packages needs root, and sudo is not installed: run this again as root, or install sudo." >&2
    exit 1
fi
$as_root apt-get update
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
