#!/bin/sh
# Usage: install-deps.sh LIST...
# Installs the Debian packages named in scripts/deps/LIST.list that are not
# installed yet; does nothing when all of them are.
set -eu

lists_dir="$(dirname "$0")/deps"
wanted=""
for list in "$@"; do
    wanted="$wanted $(sed -e 's/#.*//' "$lists_dir/$list.list")"
done

missing=""
for package in $wanted; do
    case " $missing " in *" $package "*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null; then
    as_root="sudo"
else
    echo "Installing packages needs root, and sudo is not installed: run this again as root, or install sudo." >&2
    exit 1
fi

# Another apt (unattended-upgrades on a fresh system, a software centre) may
# hold apt's locks for a while: wait for them rather than fail.
lock_wait_seconds=300
lists_lock=/var/lib/apt/lists/lock

# Whether some process holds a lock on FILE, as the kernel lists it. Only the
# inode is compared: in a container, the device that /proc/locks names is the
# one below the overlay, not the one stat reports.
is_locked() {
    [ -e "$1" ] || return 1
    awk -v inode=":$(stat -L -c %i "$1")" '
        { for (i = 5; i <= 7; ++i) if (substr($i, length($i) - length(inode) + 1) == inode) found = 1 }
        END { exit !found }' /proc/locks
}

# apt-get update takes the package lists' lock without waiting for it, so it
# is tried again while another process holds that lock, for as long as the
# install waits. A failure with the lock free is tried once more, in case the
# lock was given up between the two.
deadline=$(($(date +%s) + lock_wait_seconds))
tried_unlocked=false
until $as_root apt-get update; do
    if is_locked "$lists_lock"; then
        tried_unlocked=false
    elif $tried_unlocked; then
        exit 1
    else
        tried_unlocked=true
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
        echo "Another process has held $lists_lock for $lock_wait_seconds seconds: try again once it is done." >&2
        exit 1
    fi
    echo "Trying apt-get update again in a few seconds."
    sleep 3
done
# The tests start sshd in namespaces of their own; installing openssh-server
# must start and enable none on the machine itself. Debian's ssh service does
# not run while /etc/ssh/sshd_not_to_be_run exists; during the install a
# policy-rc.d of ours denies every service start (unless the machine has one
# of its own already); afterwards the service is disabled, and no sshd may
# listen that did not before (ss comes with iproute2, in the same list).
quiet_services=""
case " $missing " in *" openssh-server "*) quiet_services="ssh" ;; esac
our_policy=""
sshd_listening() {
    ss -Hltnp 2>/dev/null | grep -c '"sshd' || true
}
if [ -n "$quiet_services" ]; then
    listening_before=$(sshd_listening)
    $as_root mkdir -p /etc/ssh
    $as_root touch /etc/ssh/sshd_not_to_be_run
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        our_policy=/usr/sbin/policy-rc.d
        printf '#!/bin/sh\n# Written by install-deps.sh for one install: no service starts.\nexit 101\n' |
            $as_root tee "$our_policy" >/dev/null
        $as_root chmod 0755 "$our_policy"
        trap '$as_root rm -f "$our_policy"' EXIT
    fi
fi

# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -o DPkg::Lock::Timeout=$lock_wait_seconds \
    -y --no-install-recommends $missing

if [ -n "$quiet_services" ]; then
    [ -z "$our_policy" ] || $as_root rm -f "$our_policy"
    # Offline: no running systemd is needed to remove the unit's links.
    if command -v systemctl >/dev/null; then
        $as_root systemctl --quiet disable ssh.service ssh.socket
    fi
    if command -v update-rc.d >/dev/null && [ -e /etc/init.d/ssh ]; then
        $as_root update-rc.d ssh disable >/dev/null
    fi
    if [ "$(sshd_listening)" -gt "$listening_before" ]; then
        echo "An sshd listens on this machine after installing openssh-server; stop it (the tests need none)." >&2
        exit 1
    fi
fi
