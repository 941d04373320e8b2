#!/bin/sh
# Usage: validate-metainfo.sh validate FILE...
#        validate-metainfo.sh validate-tree ROOT
# Runs this system's appstreamcli on Velkor's AppStream metadata, strictly
# (every report above pedantic fails) and without the network.
#
# The metadata is written in the current AppStream format, which names the
# developer with <developer id="..."><name>...</name></developer>. AppStream
# before 1.0 (Debian 12, Ubuntu 24.04) does not know that element yet and
# reports it as an unknown tag; there, and only there, that one report is let
# through. Any other report fails on every release.
set -eu
command=$1
shift

# The reports that a validator older than the format may give on current
# metadata, as appstreamcli prints them (after "X: <component>:<line>: ").
older_validator_reports='unknown-tag developer'

version=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
output=$(appstreamcli "$command" --no-net --strict "$@" 2>&1) && status=0 || status=$?
printf '%s\n' "$output"
[ "$status" -eq 0 ] && exit 0

case $version in
    0.*) ;;
    *) exit "$status" ;;
esac
reports=$(printf '%s\n' "$output" | grep -E '^ *[EWIP]: ' || true)
if [ -z "$reports" ]; then
    echo "validate-metainfo.sh: appstreamcli $version failed (status $status) without naming a report" >&2
    exit "$status"
fi
others=$(printf '%s\n' "$reports" | sed -E 's/^ *[EWIP]: [^ ]*: //' | grep -vxF "$older_validator_reports" || true)
if [ -n "$others" ]; then
    exit "$status"
fi
echo "validate-metainfo.sh: AppStream $version predates the <developer> element of AppStream 1.0; its report on it is let through"
