#!/bin/bash
# Usage: private-namespace.sh COMMAND [ARG...]
#
# Runs COMMAND as root inside its own mount and network namespace, where
# installing the drop-in file, reloading settings and asking polkit change
# nothing outside:
# - every folder that `sysctl --system` reads is masked by an empty tmpfs,
#   whether or not something is mounted there already, and /etc/sysctl.conf,
#   where there is one, by an empty file; the network settings belong to the
#   namespace's own network stack;
# - /tmp and /run are tmpfs of their own (where the suite itself lies in the
#   machine's /tmp, its folder is bound in again at the same place);
# - /var/lib is the machine's seen through an overlay whose changes stay in
#   the private /run, so that root's record (/var/lib/velkor) is the
#   namespace's own and tests may put anything at its place;
# - a D-Bus system bus and polkitd of their own run on the private /run/dbus,
#   with the suite's polkit rules (polkit-rules.js) in place of this machine's;
# - the suite's users (below) exist in private copies of /etc/passwd and
#   /etc/group.
# The bus and polkitd end with COMMAND, and the namespace with them.
#
# Exits 77 (a skipped test) where root, namespaces or the programs are missing.
set -u

# The suite's users: polkit lets velkor-allowed run pkexec without asking,
# refuses velkor-refused, and lets velkor-once check its rights but refuses it
# the install (a second password dialog that is dismissed). velkor-asked, the
# one member of sudo among them, must type an administrator's password.
test_users="velkor-allowed:61001 velkor-refused:61002 velkor-once:61003 velkor-asked:61004"
administrator=velkor-asked
mask_source=velkor-masked
sysctl_folders="/etc/sysctl.d /run/sysctl.d /usr/local/lib/sysctl.d /usr/lib/sysctl.d /lib/sysctl.d"
polkitd=/usr/lib/polkit-1/polkitd
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=wait-until.sh
. "$here/wait-until.sh"

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

fail() {
    echo "private-namespace.sh: $*" >&2
    exit 1
}

inside() {
    set -e
    for folder in $sysctl_folders; do
        if [ -d "$folder" ]; then
            mount -t tmpfs -o mode=0755 "$mask_source" "$folder"
        fi
    done
    if [ -e /etc/sysctl.conf ]; then
        mount --bind /dev/null /etc/sysctl.conf
    fi
    mount -t tmpfs -o mode=0755 velkor-run /run
    mkdir -p /run/dbus /run/velkor-etc /run/velkor-machine-tmp
    # /tmp becomes the namespace's own. The suite's own folders that lie in
    # the machine's /tmp (a clone built there) stay where they were.
    mount --bind /tmp /run/velkor-machine-tmp
    mount -t tmpfs -o mode=1777 velkor-tmp /tmp
    for path in "$here" "$(dirname "$1")" "$PWD"; do
        case $path in
        /tmp/?*)
            top=${path#/tmp/}
            top=${top%%/*}
            if [ ! -e "/tmp/$top" ]; then
                mkdir "/tmp/$top"
                mount --bind "/run/velkor-machine-tmp/$top" "/tmp/$top"
            fi
            ;;
        esac
    done
    umount /run/velkor-machine-tmp
    mkdir -p /run/velkor-var-lib/changes /run/velkor-var-lib/work
    mount -t overlay -o lowerdir=/var/lib,upperdir=/run/velkor-var-lib/changes,workdir=/run/velkor-var-lib/work \
        velkor-var-lib /var/lib

    cp /etc/passwd /etc/group /run/velkor-etc/
    for entry in $test_users; do
        name=${entry%%:*}
        id=${entry##*:}
        if getent passwd "$name" >/dev/null || getent passwd "$id" >/dev/null; then
            fail "user $name or id $id exists on this machine already"
        fi
        echo "$name:x:$id:$id::/nonexistent:/bin/bash" >>/run/velkor-etc/passwd
        echo "$name:x:$id:" >>/run/velkor-etc/group
    done
    if grep -q '^sudo:' /run/velkor-etc/group; then
        sed -i -e "/^sudo:/{s/:\$/:$administrator/;t;s/\$/,$administrator/}" /run/velkor-etc/group
    else
        echo "sudo:x:61099:$administrator" >>/run/velkor-etc/group
    fi
    mount --bind /run/velkor-etc/passwd /etc/passwd
    mount --bind /run/velkor-etc/group /etc/group

    mkdir -p /run/velkor-rules
    cp "$here/polkit-rules.js" /run/velkor-rules/10-velkor-tests.rules
    chmod 0755 /run/velkor-rules
    chmod 0644 /run/velkor-rules/10-velkor-tests.rules
    for folder in /etc/polkit-1/rules.d /usr/share/polkit-1/rules.d; do
        if [ -d "$folder" ]; then
            mount --bind /run/velkor-rules "$folder"
        fi
    done

    set +e
    pids=()
    trap 'kill "${pids[@]}" 2>/dev/null; wait' EXIT
    bus_pid=$(dbus-daemon --system --fork --print-pid --nopidfile) || fail "cannot start the system bus"
    pids+=("$bus_pid")
    wait_until bus_answers || fail "the system bus does not answer"
    "$polkitd" --no-debug >/dev/null 2>&1 &
    pids+=("$!")
    wait_until polkit_answers || fail "polkitd does not answer"

    VELKOR_PRIVATE_NAMESPACE=1 VELKOR_MASK_SOURCE=$mask_source "$@"
}

bus_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1
}

polkit_answers() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.PolicyKit1 2>/dev/null | grep -q 'boolean true'
}

if [ "${1:-}" = --inside ]; then
    shift
    inside "$@"
    exit
fi

[ "$(id -u)" -eq 0 ] || skip "installing through pkexec for real needs root (to make a private namespace)"
unshare --mount --net true 2>/dev/null || skip "this machine cannot make mount and network namespaces"
for program in pkexec dbus-daemon dbus-send setpriv "$polkitd"; do
    command -v "$program" >/dev/null || skip "$program is not installed"
done
exec unshare --mount --net --propagation private -- bash "$here/private-namespace.sh" --inside "$@"
