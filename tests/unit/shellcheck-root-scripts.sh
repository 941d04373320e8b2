#!/bin/bash
# Usage: shellcheck-root-scripts.sh ROOT_SCRIPTS_PROGRAM
# Lints every script the engine hands to root, as the engine sends it, with
# this machine's shellcheck. Exit 77 (skipped) when shellcheck is missing.
set -u
if ! command -v shellcheck >/dev/null; then
    echo "shellcheck is not installed (scripts/deps/test.list)" >&2
    exit 77
fi
folder=$(mktemp -d) || exit 1
trap 'rm -rf -- "$folder"' EXIT
"$1" "$folder" || { echo "$1 could not write the scripts" >&2; exit 1; }
shellcheck --version | sed -n 2p
failed=0
for script in "$folder"/*.sh; do
    # root runs each as the command string of "bash -lc", without a #! line.
    shellcheck --shell=bash --severity=style --norc -- "$script" || failed=1
done
exit "$failed"
