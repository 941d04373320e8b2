#!/bin/sh
# Usage: check-validator.sh METAINFO
# Checks that validate-metainfo.sh passes METAINFO and fails each copy of it
# spoilt by one typical mistake, on whichever AppStream is installed.
set -eu
metainfo=$1
validate="$(dirname "$0")/validate-metainfo.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$validate" validate "$metainfo" >"$work/log" 2>&1 || { cat "$work/log"; echo "FAIL: $metainfo does not validate" >&2; exit 1; }

status=0
# Each mistake: a name and the sed expression that makes it.
while IFS='|' read -r mistake expression; do
    spoilt="$work/$mistake.metainfo.xml"
    sed -e "$expression" "$metainfo" >"$spoilt"
    if cmp -s "$metainfo" "$spoilt"; then
        echo "FAIL: the sed expression for \"$mistake\" changed nothing" >&2
        status=1
    elif "$validate" validate "$spoilt" >"$work/log" 2>&1; then
        cat "$work/log"
        echo "FAIL: the metadata with $mistake passed validation" >&2
        status=1
    else
        echo "rejected as it should be: $mistake"
    fi
done <<'MISTAKES'
a misspelled tag|s|<summary>|<sumary>|
the developer element misspelled|s|<developer id=|<developper id=|;s|</developer>|</developper>|
no summary|/<summary/d
an unknown licence|s|<project_license>.*</project_license>|<project_license>Velkor-Licence</project_license>|
MISTAKES
exit "$status"
