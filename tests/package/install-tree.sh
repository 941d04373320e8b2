#!/bin/bash
# Usage: install-tree.sh BUILD_DIR SOURCE_DIR SCRATCH   (on an X display)
# Installs the build with "cmake --install" under SCRATCH/usr and checks the
# layout and the running program. Then takes the picture away, to see that
# the window check notices a window without it.
set -euo pipefail
build_dir=$1
source_dir=$2
scratch=$3
tests_dir=$(dirname "$0")

rm -rf "$scratch"
cmake --install "$build_dir" --prefix "$scratch/usr" >/dev/null
"$tests_dir/check-layout.sh" "$scratch" "$source_dir"
"$tests_dir/check-window.sh" "$scratch" "$source_dir/resources/Image1.png"

rm "$scratch/usr/share/velkor/Image1.png"
status=0
"$tests_dir/check-window.sh" "$scratch" "$source_dir/resources/Image1.png" 2>/dev/null || status=$?
if [ "$status" -ne 3 ]; then
    echo "FAIL: without its picture the window check gave status $status, not 3" >&2
    exit 1
fi
echo "Without its picture the window is found to lack it"
