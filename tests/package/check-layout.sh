#!/bin/bash
# Usage: check-layout.sh ROOT SOURCE_DIR
# Checks that Velkor installed under ROOT (ROOT/usr being the prefix) put
# every file where the desktop and the program look for it, and nothing
# anywhere else: the program on the PATH, its picture where it loads it, and
# one application id naming the desktop entry, the metadata and the icons.
set -euo pipefail
root=$1
source_dir=$2
usr=$root/usr

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$usr/bin/velkor" ] || fail "usr/bin/velkor is missing or not executable"
cmp -s "$usr/share/velkor/Image1.png" "$source_dir/resources/Image1.png" \
    || fail "usr/share/velkor/Image1.png is missing or is not the logo"

shopt -s nullglob
entries=("$usr"/share/applications/*.desktop)
[ "${#entries[@]}" -eq 1 ] || fail "expected one desktop entry in usr/share/applications, found ${#entries[@]}"
entry=${entries[0]}
id=$(basename "$entry" .desktop)
desktop-file-validate "$entry" || fail "$entry does not validate"

entry_value() {
    sed -n "s/^$1=//p" "$entry"
}
[ "$(entry_value Exec)" = velkor ] || fail "the desktop entry does not start velkor"
[ "$(entry_value Icon)" = "$id" ] || fail "the desktop entry's icon is not named $id"

metainfo=$usr/share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "usr/share/metainfo/$id.metainfo.xml is missing"
grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo does not carry the id $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $id.desktop"
# The metadata together with the desktop entry and icons it refers to.
"$(dirname "$0")/validate-metainfo.sh" validate-tree "$root" || fail "the metadata in $root does not validate"

icons=$usr/share/icons/hicolor
[ -f "$icons/scalable/apps/$id.svg" ] || fail "the scalable icon $id.svg is missing"
[ -f "$icons/48x48/apps/$id.png" ] || fail "the 48x48 icon that every theme falls back on is missing"
for png in "$icons"/*/apps/*.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    actual=$(identify -format '%wx%h' "$png")
    [ "$actual" = "$size" ] || fail "${png#"$root"/} is $actual pixels"
done

[ -n "$(echo "$usr"/share/man/man1/velkor.1*)" ] || fail "the manual page velkor.1 is missing"
[ -n "$(echo "$usr"/share/man/es/man1/velkor.1*)" ] || fail "the Spanish manual page velkor.1 is missing"
[ -x "$usr/bin/velkorctl" ] || fail "velkorctl is missing"
[ -n "$(echo "$usr"/share/man/man1/velkorctl.1*)" ] || fail "the manual page velkorctl.1 is missing"
[ -n "$(echo "$usr"/share/man/es/man1/velkorctl.1*)" ] || fail "the Spanish manual page velkorctl.1 is missing"
[ -n "$(echo "$usr"/share/doc/velkor/ansible/velkor-apply.yml*)" ] || fail "the Ansible playbooks are missing"

# Every installed file is one of the above (or the package's documentation).
id_re=${id//./\\.}
installed=$(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n')
unexpected=$(grep -Ev \
    -e '^usr/bin/velkor(ctl)?$' \
    -e '^usr/share/velkor/Image1\.png$' \
    -e "^usr/share/applications/$id_re\.desktop\$" \
    -e "^usr/share/metainfo/$id_re\.metainfo\.xml\$" \
    -e "^usr/share/icons/hicolor/([0-9]+x[0-9]+/apps/$id_re\.png|scalable/apps/$id_re\.svg)\$" \
    -e '^usr/share/man/(es/)?man1/velkor\.1(\.gz)?$' \
    -e '^usr/share/man/(es/)?man1/velkorctl\.1(\.gz)?$' \
    -e '^usr/share/doc/velkor/' <<<"$installed" || true)
[ -z "$unexpected" ] || fail "installed where nothing looks for it: $unexpected"

echo "Installed layout is complete for $id"
