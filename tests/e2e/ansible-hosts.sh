#!/bin/bash
# Usage: private-namespace.sh ansible-hosts.sh VELKORCTL PLAYBOOKS
#
# Runs the playbooks shipped in PLAYBOOKS (docs/ansible) with ansible-playbook
# over SSH against two test hosts, as users run them. The controller is the
# private namespace of private-namespace.sh; each host is a network and mount
# namespace of its own made here, reached through a veth pair from the
# controller's network namespace (nothing changes in the machine's own), with
# - its own sshd, with a host key made here and its own /run/sshd;
# - its own sysctl folders (empty), /var/lib (an overlay), /run, /tmp,
#   /var/log, /home and /root;
# - a user of its own, in private copies of /etc/passwd, /etc/group and
#   /etc/shadow, who logs in with a key made here and becomes root through
#   sudo with a private sudoers;
# - velkorctl (VELKORCTL) as /usr/local/bin/velkorctl.
# The hosts start from different somaxconn values (an older kernel's 128, and
# 4096), so Velkor's file differs between them.
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/wait-until.sh
. "$here/../support/wait-until.sh"
sysctl_folders="/etc/sysctl.d /run/sysctl.d /usr/local/lib/sysctl.d /usr/lib/sysctl.d /lib/sysctl.d"
# name:user:uid:somaxconn:subnet
hosts="host-a:velkor-ops-a:61011:128:10.77.1 host-b:velkor-ops-b:61012:4096:10.77.2"
boxes=(--ecn --backlog --timeouts)
host_velkorctl=/usr/local/bin/velkorctl

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

fail() {
    echo "ansible-hosts.sh: $*" >&2
    exit 1
}

# One test host: run in its own new mount and network namespaces; ends as sshd.
host() {
    set -e
    local name=$1 user=$2 uid=$3 somaxconn=$4 velkorctl=$5 work=$6
    local home=/home/$user private=/run/velkor-host

    for folder in $sysctl_folders; do
        if [ -d "$folder" ]; then
            mount -t tmpfs -o mode=0755 velkor-host "$folder"
        fi
    done
    # What the host takes from the controller, before /tmp becomes its own.
    mount -t tmpfs -o mode=0755 velkor-host-run /run
    mkdir -p /run/sshd "$private/etc" "$private/var-lib/changes" "$private/var-lib/work"
    install -m 0600 "$work/$name/ssh_host_ed25519_key" "$private/ssh_host_ed25519_key"
    mount -t tmpfs -o mode=0755 velkor-host-bin /usr/local/bin
    install -m 0755 "$velkorctl" "$host_velkorctl"
    local key
    key=$(cat "$work/ops_key.pub")
    mount -t tmpfs -o mode=1777 velkor-host-tmp /tmp
    mount -t overlay -o "lowerdir=/var/lib,upperdir=$private/var-lib/changes,workdir=$private/var-lib/work" \
        velkor-host-var-lib /var/lib
    mount -t tmpfs -o mode=0755 velkor-host-log /var/log
    mount -t tmpfs -o mode=0700 velkor-host-root /root
    mount -t tmpfs -o mode=0755 velkor-host-home /home

    if getent passwd "$user" >/dev/null || getent passwd "$uid" >/dev/null; then
        fail "user $user or id $uid exists on this machine already"
    fi
    cp /etc/passwd /etc/group /etc/shadow "$private/etc/"
    echo "$user:x:$uid:$uid::$home:/bin/bash" >>"$private/etc/passwd"
    echo "$user:x:$uid:" >>"$private/etc/group"
    # No password, not locked: the key alone logs in.
    echo "$user:*:20000:0:99999:7:::" >>"$private/etc/shadow"
    chmod 0640 "$private/etc/shadow"
    chown root:shadow "$private/etc/shadow" 2>/dev/null || true
    printf '%s\n' 'Defaults env_reset' 'Defaults !syslog' \
        'Defaults secure_path="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"' \
        'root ALL=(ALL:ALL) ALL' "$user ALL=(root) NOPASSWD: ALL" >"$private/etc/sudoers"
    chmod 0440 "$private/etc/sudoers"
    for file in passwd group shadow sudoers; do
        mount --bind "$private/etc/$file" "/etc/$file"
    done

    mkdir -m 0755 "$home"
    mkdir -m 0700 "$home/.ssh"
    echo "$key" >"$home/.ssh/authorized_keys"
    chmod 0600 "$home/.ssh/authorized_keys"
    chown -R "$uid:$uid" "$home"

    ip link set lo up
    sysctl -q -w "net.core.somaxconn=$somaxconn"

    printf '%s\n' 'Port 22' "HostKey $private/ssh_host_ed25519_key" "PidFile $private/sshd.pid" \
        'AuthorizedKeysFile .ssh/authorized_keys' 'PubkeyAuthentication yes' 'PasswordAuthentication no' \
        'KbdInteractiveAuthentication no' 'PermitRootLogin no' 'UsePAM no' 'UseDNS no' 'PrintMotd no' \
        'PrintLastLog no' "AllowUsers $user" 'Subsystem sftp internal-sftp' >"$private/sshd_config"
    exec /usr/sbin/sshd -D -f "$private/sshd_config" -E "$private/sshd.log"
}

if [ "${1:-}" = --host ]; then
    shift
    host "$@"
    exit
fi

[ "${VELKOR_PRIVATE_NAMESPACE:-}" = 1 ] || fail "run me through private-namespace.sh"
[ $# -eq 2 ] || fail "usage: private-namespace.sh ansible-hosts.sh VELKORCTL PLAYBOOKS"
velkorctl=$1
playbooks=$2
for program in ansible-playbook /usr/sbin/sshd ssh ssh-keygen sudo nsenter ip python3; do
    command -v "$program" >/dev/null || skip "$program is not installed"
done

set -e
work=$(mktemp -d /tmp/velkor-ansible.XXXXXX)
declare -A pid address
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait' EXIT
# The controller's /root becomes its own below, which hides a source tree or
# build that lies there (a clone in root's home): the hosts' script, velkorctl
# and the playbooks are copied out first.
mkdir -p "$work/tests/e2e" "$work/tests/support" "$work/playbooks"
cp "$here/ansible-hosts.sh" "$work/tests/e2e/"
cp "$here/../support/wait-until.sh" "$work/tests/support/"
cp "$velkorctl" "$work/velkorctl"
cp "$playbooks"/*.yml "$work/playbooks/"
here=$work/tests/e2e
velkorctl=$work/velkorctl
playbooks=$work/playbooks
# The controller's own home for ssh and Ansible: never root's.
mount -t tmpfs -o mode=0700 velkor-controller-root /root
export HOME=$work/home
mkdir -m 0700 "$HOME"
ip link set lo up
ssh-keygen -q -t ed25519 -N '' -C velkor-test -f "$work/ops_key"

in_own_network() {
    [ "$(readlink "/proc/$1/ns/net")" != "$(readlink /proc/self/ns/net)" ]
}

ssh_answers() {
    timeout 1 bash -c "exec 3<>/dev/tcp/$1/22" 2>/dev/null
}

inventory=$work/hosts.ini
echo '[velkor]' >"$inventory"
number=0
for entry in $hosts; do
    IFS=: read -r name user uid somaxconn subnet <<<"$entry"
    number=$((number + 1))
    mkdir "$work/$name"
    ssh-keygen -q -t ed25519 -N '' -C "$name" -f "$work/$name/ssh_host_ed25519_key"
    unshare --mount --net --propagation private -- \
        bash "$here/ansible-hosts.sh" --host "$name" "$user" "$uid" "$somaxconn" "$velkorctl" "$work" &
    pid[$name]=$!
    pids+=("$!")
    wait_until in_own_network "${pid[$name]}" || fail "$name has no network namespace of its own"
    ip link add "velkor$number" type veth peer name "velkor${number}h"
    ip link set "velkor${number}h" netns "${pid[$name]}"
    ip addr add "$subnet.1/24" dev "velkor$number"
    ip link set "velkor$number" up
    nsenter --target "${pid[$name]}" --net ip addr add "$subnet.2/24" dev "velkor${number}h"
    nsenter --target "${pid[$name]}" --net ip link set "velkor${number}h" up
    address[$name]=$subnet.2
    wait_until ssh_answers "${address[$name]}" || fail "sshd of $name does not answer"
    echo "${address[$name]} $(cut -d' ' -f1,2 "$work/$name/ssh_host_ed25519_key.pub")" >>"$work/known_hosts"
    echo "$name ansible_host=${address[$name]} ansible_user=$user" >>"$inventory"
done
cat >>"$inventory" <<EOF
[velkor:vars]
ansible_python_interpreter=/usr/bin/python3
ansible_ssh_private_key_file=$work/ops_key
ansible_ssh_common_args=-F none -o UserKnownHostsFile=$work/known_hosts -o GlobalKnownHostsFile=/dev/null -o StrictHostKeyChecking=yes -o IdentitiesOnly=yes
EOF
: >"$work/ansible.cfg"
export ANSIBLE_CONFIG=$work/ansible.cfg ANSIBLE_LOCAL_TEMP=$work/ansible-local ANSIBLE_SSH_CONTROL_PATH_DIR=$work/cp \
    ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_SSH_USETTY=0 ANSIBLE_HOST_KEY_CHECKING=1
extra_vars="{\"velkorctl\": \"$host_velkorctl\", \"velkor_boxes\": [\"${boxes[0]}\", \"${boxes[1]}\", \"${boxes[2]}\"]}"

# Runs a command as root on a host, in its namespaces.
on_host() {
    local name=$1
    shift
    # Its root as well as its mounts: entering a mount namespace alone would
    # leave a chroot (the release check's) for the machine's own root.
    nsenter --target "${pid[$name]}" --mount --net --root --wd=/ -- "$@"
}

# Runs one of the playbooks; its output goes to $work/LOG.log and is shown
# when a check fails. Prints the exit status.
play() {
    local log=$1 playbook=$2 status=0
    ansible-playbook -i "$inventory" -e "$extra_vars" "$playbooks/$playbook" >"$work/$log.log" 2>&1 || status=$?
    echo "$status"
}

# A count of the play recap (ok, changed, failed...) for one host.
recap() {
    local log=$1 name=$2 field=$3
    grep -E "^$name +:" "$work/$log.log" | tail -n 1 | grep -oE "$field=[0-9]+" | cut -d= -f2
}

check_that() {
    local what=$1 log=$2
    shift 2
    if ! "$@"; then
        [ -z "$log" ] || cat "$work/$log.log" >&2
        fail "$what"
    fi
}

# Runs a playbook and checks how it ended ("succeeds" or "fails") and each
# host's recap, as "CHANGED FAILED" counts for host-a, then host-b.
expect_run() {
    local log=$1 playbook=$2 outcome=$3 status name counts
    shift 3
    status=$(play "$log" "$playbook")
    if [ "$outcome" = succeeds ]; then
        check_that "$log: the run should succeed (exit $status)" "$log" test "$status" = 0
    else
        check_that "$log: the run should fail (exit $status)" "$log" test "$status" != 0
    fi
    for name in host-a host-b; do
        counts="$(recap "$log" "$name" changed) $(recap "$log" "$name" failed)"
        check_that "$log: $name should have changed and failed $1, not $counts" "$log" test "$counts" = "$1"
        shift
    done
}

set +e
for name in host-a host-b; do
    on_host "$name" "$host_velkorctl" generate "${boxes[@]}" >"$work/$name.expected" ||
        fail "velkorctl generate failed on $name"
    on_host "$name" "$host_velkorctl" status --json >"$work/$name.before" || fail "velkorctl status failed on $name"
done
# Bad options as root, and apply without root, change nothing.
on_host host-a "$host_velkorctl" apply --ecn --fast >/dev/null 2>&1
status=$?
check_that "apply with a bad option should exit 2, not $status" "" test "$status" = 2
on_host host-a setpriv --reuid=61011 --regid=61011 --clear-groups "$host_velkorctl" apply --ecn >/dev/null 2>&1
status=$?
check_that "apply without root should exit 2, not $status" "" test "$status" = 2
check_that "nothing should be installed or recorded after refusals" "" \
    on_host host-a test ! -e /etc/sysctl.d/99-velkor.conf -a ! -e /var/lib/velkor

check_that "the hosts' files should differ in somaxconn" "" \
    test "$(grep somaxconn "$work/host-a.expected") $(grep somaxconn "$work/host-b.expected")" = \
    "net.core.somaxconn=1024 net.core.somaxconn=4096"

# The first run changes both hosts, each to the file velkorctl builds there.
expect_run first velkor-apply.yml succeeds "1 0" "1 0"
for name in host-a host-b; do
    check_that "$name's file should be the one velkorctl generate gave there" first \
        cmp -s "$work/$name.expected" <(on_host "$name" cat /etc/sysctl.d/99-velkor.conf)
    check_that "velkorctl check should exit 0 on $name" first \
        on_host "$name" "$host_velkorctl" check "${boxes[@]}" >/dev/null
done
expect_run check velkor-check.yml succeeds "0 0" "0 0"

# The second run changes nothing.
expect_run second velkor-apply.yml succeeds "0 0" "0 0"

# A value changed by hand on one host: the check names that host alone.
on_host host-a sysctl -q -w net.ipv4.tcp_fin_timeout=42
expect_run drift velkor-check.yml fails "0 1" "0 0"
check_that "the check should name the key that drifted" drift grep -q 'net.ipv4.tcp_fin_timeout' "$work/drift.log"

# Applying again sets it back there alone.
expect_run third velkor-apply.yml succeeds "1 0" "0 0"

# Restore brings each host back to its own values, and the file goes.
expect_run restore velkor-restore.yml succeeds "1 0" "1 0"
for name in host-a host-b; do
    check_that "$name should be back at its own values" restore \
        cmp -s "$work/$name.before" <(on_host "$name" "$host_velkorctl" status --json)
    check_that "$name's file should be gone" restore on_host "$name" test ! -e /etc/sysctl.d/99-velkor.conf
    left=$(on_host "$name" find /tmp /root /home -mindepth 1 -user root)
    check_that "root should have left nothing in $name's /tmp or homes: $left" "" test -z "$left"
done
echo "PASS: two hosts over SSH: applied, checked, unchanged, drift found on one, restored"
