#!/bin/sh
# Usage: test-release.sh RELEASE      (as root; e.g. bookworm, trixie, forky)
#
# Tries Velkor as a new user of a Debian release would, on a bare system of
# that release: in a fresh minimal root made from Debian's archive, the
# README's set-up command ./build.sh test installs everything and runs the
# whole test suite, then make deb, make lintian and make test-deb build,
# check and test the package, make bench-net QUICK=1 measures one emulated
# path, and the package is installed with apt-get and its window opened. Before all that, while the root is still bare, the
# package is built with the nocheck build profile from the Build-Depends that
# this profile needs alone, then with its build-time tests from all the
# Build-Depends. After it, autopkgtest runs the package's own tests
# (debian/tests) on the built package in a second bare root of the release
# (its chroot backend), where removing and purging the package are tried last.
#
# The bare root is kept as a tarball in $VELKOR_ROOTS_DIR/RELEASE (by default
# /var/cache/velkor/roots/RELEASE) and made again only when the archive's
# Release file carries another date than the one it was made from. Each run
# unpacks it afresh into RELEASE/work; downloaded packages are kept in
# RELEASE/archives for the next run. Everything is mounted in a private mount
# namespace, so nothing stays mounted afterwards.
#
# A release whose Release file has expired (Valid-Until in the past, as
# happens to testing when its archive is not refreshed) is refused, since
# apt refuses it too; VELKOR_ALLOW_EXPIRED_RELEASE=1 checks against it anyway.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
release=${1:?usage: test-release.sh RELEASE}
mirror=${VELKOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${VELKOR_ROOTS_DIR:-/var/cache/velkor/roots}/$release
allow_expired=${VELKOR_ALLOW_EXPIRED_RELEASE:-0}
# Where the sources are copied to inside the root.
inside_source=/root/velkor

say() {
    printf '== %s: %s\n' "$release" "$*"
}
fail() {
    printf 'test-release.sh: %s: %s\n' "$release" "$*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root: it makes a root file system and mounts into it"
"$source_dir/scripts/install-deps.sh" release-check

# The archive's Release file says when the release was last updated and,
# for testing and unstable, until when that update may be trusted.
release_file=$(curl -fsS "$mirror/dists/$release/Release") \
    || fail "cannot read $mirror/dists/$release/Release: is \"$release\" a Debian release?"
field() {
    printf '%s\n' "$release_file" | sed -n "/^[A-Za-z-]*: *\$/q; s/^$1: *//p"
}
release_date=$(field Date)
valid_until=$(field Valid-Until)
[ -n "$release_date" ] || fail "$mirror/dists/$release/Release carries no Date"
apt_options=""
if [ -n "$valid_until" ] && [ "$(date -d "$valid_until" +%s)" -lt "$(date +%s)" ]; then
    if [ "$allow_expired" != 1 ]; then
        fail "the archive's Release file for $release expired on $valid_until (it was made on $release_date;
today is $(date -u '+%a, %d %b %Y')). apt refuses an expired release, so no root of it can be made or set up:
the archive has not been refreshed since. Run again later, or check against the expired archive anyway with
VELKOR_ALLOW_EXPIRED_RELEASE=1."
    fi
    say "WARNING: the Release file expired on $valid_until; checking anyway, as VELKOR_ALLOW_EXPIRED_RELEASE=1 asks"
    apt_options='Acquire::Check-Valid-Until "false";'
fi

mkdir -p "$cache/archives"
if [ -f "$cache/root.tar" ] && [ "$(cat "$cache/release-date" 2>/dev/null)" = "$release_date" ]; then
    say "reusing the bare root made from the archive of $release_date"
else
    say "making a bare root from the archive of $release_date"
    rm -f "$cache/root.tar" "$cache/release-date"
    mmdebstrap --variant=minbase --format=tar ${apt_options:+--aptopt="$apt_options"} \
        "$release" "$cache/root.tar.new" "$mirror"
    mv "$cache/root.tar.new" "$cache/root.tar"
    printf '%s\n' "$release_date" >"$cache/release-date"
fi

root=$cache/work
# The second bare root, inside the first so that autopkgtest reaches it there.
testbed=/srv/testbed
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$cache/root.tar"
mkdir -p "$root$testbed"
tar -C "$root$testbed" -xf "$cache/root.tar"
if [ -n "$apt_options" ]; then
    for bare in "$root" "$root$testbed"; do
        printf '// Set by test-release.sh: this release'"'"'s Release file has expired.\n%s\n' "$apt_options" \
            >"$bare/etc/apt/apt.conf.d/99velkor-allow-expired"
    done
fi
# The sources as a user gets them: no build folder, no git history.
mkdir -p "$root$inside_source"
(cd "$source_dir" && scripts/list-sources.sh | tar --null --files-from=- -cf -) | tar -C "$root$inside_source" -xf -

# What the new user types, then the package: built, checked, installed with
# apt-get and started from where it was installed.
steps='
set -eu
cd "$1"
testbed=$2
# The package, built from the Build-Depends alone: first with the nocheck
# build profile, which needs no test-only ones and runs no test; then with
# the rest, and the tests that dh_auto_test runs.
package_build() {
    log=/root/deb-$1.log
    shift
    scripts/build-deb.sh /root/deb "$@" >"$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
    grep -E -e "-DVELKOR_BUILD_TESTS=|dh_auto_test|tests passed|Test +#" "$log" || true
    ls /root/deb/velkor_*.deb
    rm -rf /root/deb
}
echo "== the package with the nocheck build profile, from only the Build-Depends it needs"
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --build-profiles=nocheck ./
package_build nocheck -Pnocheck
if grep -E "tests passed|No tests were found" /root/deb-nocheck.log; then
    echo "the build with the nocheck profile ran tests" >&2
    exit 1
fi
echo "== the package with its build-time tests, from only the Build-Depends"
DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q ./
package_build tests
grep -Eq "^100% tests passed, 0 tests failed out of [1-9]" /root/deb-tests.log || {
    echo "the package build ran no tests" >&2
    exit 1
}
echo "== ./build.sh test"
VELKOR_REQUIRE_ORCA=1 ./build.sh test
echo "== make deb"
make deb
echo "== make lintian"
make lintian
echo "== make test-deb"
make test-deb
echo "== make bench-net QUICK=1 PATHS=shallow (skips, saying why, without namespaces or TUN)"
# The emulator failing its own checks (a machine too busy to keep time) gives
# no figures and says nothing about the release; any other failure does.
bench_status=0
make bench-net QUICK=1 PATHS=shallow >/root/bench-net.log 2>&1 || bench_status=$?
cat /root/bench-net.log
if [ "$bench_status" -ne 0 ]; then
    grep -q "The emulator was off on:" /root/bench-net.log || exit 1
    echo "bench-net: the emulator was off on this machine, so it gave no figures"
fi
echo "== apt-get install ./build/deb/velkor_*.deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y ./build/deb/velkor_*.deb
echo "== the installed program opens its window"
tests/support/x-session.sh 1280x1024 -- tests/package/check-window.sh / resources/Image1.png
echo "== autopkgtest on the package, in the second bare root"
scripts/install-deps.sh autopkgtest
tree=$(mktemp -d)
scripts/list-sources.sh | tar --null --files-from=- -cf - | tar -C "$tree" -xf -
# The bare root has no package lists yet. (Not --apt-upgrade: on Debian 12 it
# has tee write to /proc/self/fd/2, which empties a log file this runs into.)
autopkgtest --setup-commands="apt-get update -q" ./build/deb/velkor_*.deb "$tree/" -- chroot "$testbed"
rm -rf "$tree"
echo "== removing and purging the package, in the second bare root"
cp ./build/deb/velkor_*.deb "$testbed/tmp/velkor.deb"
cp scripts/check-purge.sh "$testbed/tmp/"
chroot "$testbed" sh /tmp/check-purge.sh /tmp/velkor.deb
apt-get autoclean -q
'

say "running the README's set-up and the checks in the root"
started=$(date +%s)
status=0
unshare --mount --propagation private sh -c '
    set -eu
    root=$1
    testbed=$2
    shift 2
    # A mount point of its own, so that unshare works inside the root too.
    mount --bind "$root" "$root"
    for bare in "$root" "$root$testbed"; do
        mount -t proc proc "$bare/proc"
        mount --rbind /sys "$bare/sys"
        mount --rbind /dev "$bare/dev"
        mount -t tmpfs -o mode=0755 run "$bare/run"
        mount -t tmpfs -o mode=1777 tmp "$bare/tmp"
        mount --bind "$root/../archives" "$bare/var/cache/apt/archives"
        cp /etc/resolv.conf "$bare/etc/resolv.conf"
    done
    exec chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root TERM=dumb sh -c "$@"
' test-release "$root" "$testbed" "$steps" steps "$inside_source" "$testbed" || status=$?
elapsed=$(($(date +%s) - started))

if [ "$status" -ne 0 ]; then
    fail "FAILED (status $status) after ${elapsed}s; the root is left in $root for a look"
fi
rm -rf "$root"
say "all green in ${elapsed}s"
