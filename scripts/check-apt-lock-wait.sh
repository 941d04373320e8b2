#!/bin/bash
# Usage: check-apt-lock-wait.sh [PACKAGE]
# As root, on a machine whose packages may change: shows that install-deps.sh
# waits for apt's locks instead of failing. While another process holds the
# package lists' lock for 15 seconds and dpkg's locks for 30, as an
# unattended upgrade does, it installs PACKAGE (hello by default), which must
# be missing. PACKAGE is purged again after.
set -euo pipefail
package=${1:-hello}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run this as root"
[ -x /usr/bin/python3 ] || fail "this needs /usr/bin/python3 (package python3) to hold apt's locks"
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'
}
installed "$package" && fail "$package is installed already; name a missing package"

work=$(mktemp -d)
holder=
finish() {
    if [ -n "$holder" ]; then
        kill "$holder" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    if installed "$package"; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$package" >/dev/null
    fi
    rm -rf "$work"
}
trap finish EXIT

# install-deps.sh reads its lists beside itself: a copy of it, with a list
# that names only the missing package.
cp "$source_dir/scripts/install-deps.sh" "$work/"
mkdir "$work/deps"
echo "$package" >"$work/deps/check.list"

# apt locks its files with fcntl (not flock, which apt never sees). Each
# marker is written before its lock is given up, so a marker that is missing
# once the install is done means the install did not wait for that lock.
mkfifo "$work/held"
/usr/bin/python3 - "$work" <<'EOF' &
import fcntl, os, sys, time
work = sys.argv[1]
def lock(path):
    f = open(path, "a")
    fcntl.lockf(f, fcntl.LOCK_EX)
    return f
dpkg = [lock("/var/lib/dpkg/lock-frontend"), lock("/var/lib/dpkg/lock")]
lists = lock("/var/lib/apt/lists/lock")
with open(os.path.join(work, "held"), "w") as held:
    held.write("held\n")
time.sleep(15)
open(os.path.join(work, "lists-released"), "w").close()
lists.close()
time.sleep(15)
open(os.path.join(work, "dpkg-released"), "w").close()
for f in dpkg:
    f.close()
EOF
holder=$!
# Opened for reading and writing, the pipe does not block, so that a holder
# that fails before taking the locks ends the wait.
exec 3<>"$work/held"
read -r -t 120 -u 3 _ || fail "the locks were not taken within 120 seconds"
echo "== apt's locks are held by process $holder; installing $package"

"$work/install-deps.sh" check || fail "install-deps.sh failed while apt's locks were held"
[ -e "$work/lists-released" ] || fail "the package lists were updated while their lock was held"
[ -e "$work/dpkg-released" ] || fail "$package was installed while dpkg's lock was held"
installed "$package" || fail "install-deps.sh succeeded, but $package is not installed"
echo "PASS: install-deps.sh waited for apt's locks and installed $package"
