#!/bin/bash
# Usage: host-guard.sh snapshot|verify STATE_FILE [ROOT]
#
# Records, then compares, what the test suite must never change on the
# machine whose root folder is ROOT (/ unless given): the files under
# etc/sysctl.d and etc/sysctl.conf, the kernel values of every key Velkor
# reads or sets (from proc/sys), root's record in var/lib/velkor, root's
# answers in run/velkor, the system bus's folder run/dbus (the suite runs a
# bus of its own only inside its namespace), the user and group files
# etc/passwd, etc/group and etc/shadow, and polkit's rules folders (the
# namespace lays its own copies of all these over the machine's: a mount that
# failed would let a test write to the real ones).
set -eu

keys="net.ipv4.tcp_available_congestion_control net.ipv4.tcp_congestion_control net.core.default_qdisc
      net.ipv4.tcp_window_scaling net.ipv4.tcp_ecn net.ipv4.tcp_fastopen net.core.rmem_max net.core.wmem_max
      net.ipv4.tcp_rmem net.ipv4.tcp_wmem net.core.netdev_max_backlog net.core.somaxconn
      net.ipv4.tcp_fin_timeout net.ipv4.tcp_keepalive_time"
# Watched with their content: every file below these paths, and the paths themselves.
content_paths="etc/sysctl.d etc/sysctl.conf var/lib/velkor etc/passwd etc/group etc/shadow
               etc/polkit-1/rules.d usr/share/polkit-1/rules.d"
# Watched for what is there, not for what the files hold.
listed_paths="run/velkor run/dbus"
watched="sysctl files, kernel values, /var/lib/velkor, /run/velkor, /run/dbus, /etc/passwd, /etc/group, /etc/shadow and polkit's rules"

# A missing path prints nothing and an unreadable file the same text, both times.
# prints the same both times.
state() {
    local key value path
    for key in $keys; do
        # read, a builtin, keeps the guard quick on a busy machine.
        IFS= read -r value 2>/dev/null <"$root/proc/sys/${key//.//}" || value="(unreadable)"
        printf '%s = %s\n' "$key" "$value"
    done
    for path in $content_paths $listed_paths; do
        find "$root/$path" -printf '%p %y %M %u %g %s\n' 2>/dev/null | sed "s|^$root/|/|" | sort
    done
    for path in $content_paths; do
        find "$root/$path" -type f -exec sha256sum {} + 2>&1 | sed "s|  $root/|  /|" | sort
    done
}

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 snapshot|verify STATE_FILE [ROOT]" >&2
    exit 2
fi
root=${3:-/}
root=${root%/}
if [ -n "$root" ] && [ ! -d "$root" ]; then
    echo "$0: $root is not a folder" >&2
    exit 2
fi

case "$1" in
snapshot)
    state >"$2"
    ;;
verify)
    if ! state | diff -u "$2" - ; then
        echo "The test suite changed this machine's $watched (see above)." >&2
        exit 1
    fi
    echo "This machine's $watched are as they were before the tests."
    ;;
*)
    echo "usage: $0 snapshot|verify STATE_FILE [ROOT]" >&2
    exit 2
    ;;
esac
