#!/bin/bash
# Usage: wayland-session.sh COMMAND...
# Runs COMMAND as a client of a private weston compositor on its headless
# back end (no screen needed) with one 1920x1080 output, then stops it. Exits 77 (skipped) when weston
# or Qt's Wayland platform plugin (package qt6-wayland) is missing.
set -euo pipefail

if [ ! -x /usr/bin/weston ]; then
    echo "SKIP: /usr/bin/weston is missing (package weston)" >&2
    exit 77
fi
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland*.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland platform plugin is missing (package qt6-wayland)" >&2
    exit 77
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=velkor-test
unset DISPLAY

/usr/bin/weston --backend=headless-backend.so --width=1920 --height=1080 --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; rm -rf "$work"' EXIT

# Waits for the compositor's socket, for 30 seconds at most.
for _ in $(seq 600); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; then
    echo "FAIL: weston did not start" >&2
    cat "$work/weston.log" >&2
    exit 1
fi

status=0
"$@" || status=$?
exit "$status"
