#!/bin/sh
# Usage: build-deb.sh OUT_DIR [DPKG_BUILDPACKAGE_OPTION...]
# Builds the Debian package from a clean copy of the source tree: the files
# that scripts/list-sources.sh names (from a git clone or an unpacked source
# tarball), as they are in the work tree now, without build folders. The
# package, with its .changes and .buildinfo files, ends up in OUT_DIR;
# earlier contents of OUT_DIR are removed. Options after OUT_DIR go to
# dpkg-buildpackage, e.g. -Pnocheck.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=$1
shift

version=$(dpkg-parsechangelog --file "$source_dir/debian/changelog" --show-field Version)
copy="$out_dir/velkor-$version"
file_list=$(mktemp)
trap 'rm -f "$file_list"' EXIT
rm -rf "$out_dir"
mkdir -p "$copy"
# Listed before anything is copied, so that an output folder inside the tree
# is never copied into itself.
"$source_dir/scripts/list-sources.sh" >"$file_list"
tar -C "$source_dir" --null --files-from="$file_list" -cf - | tar -C "$copy" -xf -

(cd "$copy" && dpkg-buildpackage --build=binary --no-sign --jobs="${JOBS:-$(nproc)}" "$@")
rm -rf "$copy"
ls "$out_dir"
