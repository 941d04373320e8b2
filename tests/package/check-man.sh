#!/bin/sh
# Usage: check-man.sh PAGE...
# Formats each manual page the way man shows it in a terminal and fails on
# any warning that groff or man gives.
set -eu
status=0
for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        printf '%s:\n%s\n' "$page" "$warnings"
        status=1
    fi
done
exit "$status"
