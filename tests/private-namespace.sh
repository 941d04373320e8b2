#!/bin/bash
# Usage: private-namespace.sh COMMAND [ARG...]
#
# Runs COMMAND as root inside its own mount and network namespace, with every
# folder that `sysctl --system` reads masked by an empty tmpfs and
# /etc/sysctl.conf masked by an empty file. Installing the drop-in file and
# reloading settings there changes only that private namespace: the network
# settings it can set belong to the namespace's own network stack, and no
# file outside it changes.
#
# pkexec needs the system bus and polkit: a D-Bus system bus and polkitd are
# started when none is running, and stopped again at the end.
#
# Exits 77 (a skipped test) where root or namespaces are not available.
set -u

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "installing through pkexec for real needs root (to make a private namespace)"
unshare --mount --net true 2>/dev/null || skip "this machine cannot make mount and network namespaces"
command -v pkexec >/dev/null || skip "pkexec is not installed"

started_pids=()
stop_started() {
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
}
trap stop_started EXIT

bus_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1
}
polkit_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.PolicyKit1 2>/dev/null | grep -q 'boolean true'
}
wait_until() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

if ! bus_answers; then
    mkdir -p /run/dbus
    bus_pid=$(dbus-daemon --system --fork --print-pid --nopidfile) || { echo "cannot start the system bus" >&2; exit 1; }
    started_pids+=("$bus_pid")
    wait_until bus_answers || { echo "the system bus does not answer" >&2; exit 1; }
fi
if ! polkit_answers; then
    /usr/lib/polkit-1/polkitd --no-debug >/dev/null 2>&1 &
    started_pids+=("$!")
    wait_until polkit_answers || { echo "polkitd does not answer" >&2; exit 1; }
fi

unshare --mount --net --propagation private -- bash -c '
    set -e
    for folder in /etc/sysctl.d /run/sysctl.d /usr/local/lib/sysctl.d /usr/lib/sysctl.d /lib/sysctl.d; do
        if [ -d "$folder" ] && ! mountpoint -q "$folder"; then
            mount -t tmpfs -o mode=0755 velkor-masked "$folder"
        fi
    done
    if [ -e /etc/sysctl.conf ]; then
        mount --bind /dev/null /etc/sysctl.conf
    fi
    export VELKOR_PRIVATE_NAMESPACE=1
    exec "$@"
' velkor-private "$@"
