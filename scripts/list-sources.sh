#!/bin/sh
# Usage: list-sources.sh
# Prints, NUL-separated and relative to the top of the source tree, the files
# that make up the sources as they are in the work tree now. In a git clone
# those are the files git tracks or would track (ignored files and files
# deleted but not yet committed left out). In an unpacked source tarball,
# where there is no git, they are all files but those of build folders, i.e.
# folders holding a CMakeCache.txt.
set -eu
cd "$(dirname "$0")/.."

if [ -e .git ]; then
    if ! command -v git >/dev/null; then
        echo "list-sources.sh: this is a git clone but git is not installed (scripts/deps/packaging.list names it)" >&2
        exit 1
    fi
    git ls-files -z --cached --others --exclude-standard \
        | xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh
    exit 0
fi

find . -type d -exec test -e '{}/CMakeCache.txt' ';' -prune -o \( -type f -o -type l \) -printf '%P\0'
