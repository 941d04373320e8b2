#!/bin/bash
# Usage: host-guard.sh snapshot|verify STATE_FILE
#
# Records, then compares, what the test suite must never change on this
# machine: the files under /etc/sysctl.d and /etc/sysctl.conf, the kernel
# values of every key Velkor reads or sets, root's record in /var/lib/velkor,
# root's answers in /run/velkor, and the system bus's folder /run/dbus (the suite runs a bus of its own only
# inside its namespace).
set -eu

keys="net.ipv4.tcp_available_congestion_control net.ipv4.tcp_congestion_control net.core.default_qdisc
      net.ipv4.tcp_window_scaling net.ipv4.tcp_ecn net.ipv4.tcp_fastopen net.core.rmem_max net.core.wmem_max
      net.ipv4.tcp_rmem net.ipv4.tcp_wmem net.core.netdev_max_backlog net.core.somaxconn
      net.ipv4.tcp_fin_timeout net.ipv4.tcp_keepalive_time"

state() {
    for key in $keys; do
        printf '%s = %s\n' "$key" "$(/sbin/sysctl -n "$key" 2>&1)"
    done
    find /etc/sysctl.d /etc/sysctl.conf -printf '%p %M %s\n' 2>/dev/null | sort
    find /etc/sysctl.d /etc/sysctl.conf -type f -exec sha256sum {} + 2>/dev/null | sort
    find /var/lib/velkor -printf '%p %y %M %s\n' 2>/dev/null | sort
    find /var/lib/velkor -type f -exec sha256sum {} + 2>/dev/null | sort
    find /run/velkor -printf '%p %y %M %s\n' 2>/dev/null | sort
    find /run/dbus -printf '%p %y %M\n' 2>/dev/null | sort
}

case "${1:-}" in
snapshot)
    state >"$2"
    ;;
verify)
    if ! state | diff -u "$2" - ; then
        echo "The test suite changed this machine's sysctl files, kernel values, /var/lib/velkor, /run/velkor or /run/dbus (see above)." >&2
        exit 1
    fi
    echo "This machine's sysctl files, kernel values, /var/lib/velkor, /run/velkor and /run/dbus are as they were before the tests."
    ;;
*)
    echo "usage: $0 snapshot|verify STATE_FILE" >&2
    exit 2
    ;;
esac
