#!/bin/bash
# Usage: x-session.sh [--window-manager] [--accessibility] WIDTHxHEIGHT -- COMMAND...
# Runs COMMAND on a private virtual X display of that size, with openbox as
# its window manager (so that windows get a title bar) and with a private
# session bus and accessibility bus when asked; stops all of them after.
# Nothing that already runs on the machine is used. Exits 77 (skipped) when a
# program that this needs is missing.
set -euo pipefail

window_manager=false
accessibility=false
while [ "$1" != -- ] && [[ $1 == --* ]]; do
    case $1 in
    --window-manager) window_manager=true ;;
    --accessibility) accessibility=true ;;
    *) echo "x-session.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
screen=$1
shift
[ "$1" = -- ] && shift

needs() {
    if [ ! -x "$1" ]; then
        echo "SKIP: $1 is missing (package $2)" >&2
        exit 77
    fi
}
needs /usr/bin/Xvfb xvfb
needs /usr/bin/xprop x11-utils
$window_manager && needs /usr/bin/openbox openbox
if $accessibility; then
    needs /usr/bin/dbus-daemon dbus-daemon
    needs /usr/bin/dbus-send dbus-bin
    needs /usr/bin/python3 python3
    needs /usr/libexec/at-spi-bus-launcher at-spi2-core
fi

# Waits until COMMAND succeeds, for 30 seconds at most.
wait_for() {
    local what=$1 _
    shift
    for _ in $(seq 600); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "FAIL: $what did not start" >&2
    cat "$work"/*.log >&2 2>/dev/null || true
    exit 1
}

work=$(mktemp -d)
pids=()
stop() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT

# Xvfb picks a free display number itself and writes it to the pipe. It
# must not reset when its last client goes, or the next one may find it gone.
# What it says goes to its log, shown only when it fails to start: its keymap
# compiler warns about the release's keyboard data, and autopkgtest fails a
# test that writes to standard error.
mkfifo "$work/display"
/usr/bin/Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r number <"$work/display"
export DISPLAY=:$number
unset WAYLAND_DISPLAY

wait_for "the X server" /usr/bin/xprop -root

if $window_manager; then
    /usr/bin/openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    # A window manager announces itself on the root window when it is ready.
    wait_for openbox sh -c '/usr/bin/xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
fi

if $accessibility; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    /usr/bin/dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-address=4 4>"$work/bus" &
    pids+=($!)
    wait_for "the session bus" test -s "$work/bus"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
    # The accessibility bus, with the registry that screen readers ask.
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
    pids+=($!)
    wait_for "the accessibility bus" /usr/bin/dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
fi

status=0
"$@" || status=$?
exit "$status"
