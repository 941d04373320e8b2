#!/bin/bash
# Usage: package.sh DEB_DIR VERSION SOURCE_DIR SCRATCH   (on an X display)
# Unpacks the velkor package that "make deb" left in DEB_DIR into SCRATCH, as
# a throwaway root, and checks the layout and the running program there.
# Without a package it exits 77 (skipped), unless VELKOR_REQUIRE_PACKAGE=1.
set -euo pipefail
deb_dir=$1
version=$2
source_dir=$3
scratch=$4
tests_dir=$(dirname "$0")

shopt -s nullglob
debs=("$deb_dir"/velkor_*.deb)
if [ "${#debs[@]}" -eq 0 ]; then
    if [ "${VELKOR_REQUIRE_PACKAGE:-0}" = 1 ]; then
        echo "FAIL: no package in $deb_dir" >&2
        exit 1
    fi
    echo "Skipped: no package in $deb_dir yet; \"make deb\" builds one"
    exit 77
fi
[ "${#debs[@]}" -eq 1 ] || { echo "FAIL: more than one package in $deb_dir: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
package_version=$(dpkg-deb --field "$deb" Version)
if [ "$package_version" != "$version" ]; then
    echo "FAIL: $deb is version $package_version, the project is $version (debian/changelog)" >&2
    exit 1
fi

rm -rf "$scratch"
dpkg -x "$deb" "$scratch"
"$tests_dir/check-layout.sh" "$scratch" "$source_dir"
# The README and its pages under docs/ are the package's documentation, as
# they are in the sources, so that the README's links lead to them.
doc_dir=$scratch/usr/share/doc/velkor
while IFS= read -r page; do
    cmp -s "$source_dir/$page" "$doc_dir/$page" || { echo "FAIL: usr/share/doc/velkor/$page is missing or differs from $page" >&2; exit 1; }
done < <(cd "$source_dir" && { echo README.md; find docs -type f; })
echo "The package's documentation holds README.md and docs/ as they are"
"$tests_dir/check-window.sh" "$scratch" "$source_dir/resources/Image1.png"
