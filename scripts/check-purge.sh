#!/bin/sh
# Usage: check-purge.sh PACKAGE.deb      (as root, on a system to throw away)
# Installs the velkor package with apt-get and checks what removing and
# purging it does to /etc/sysctl.d/99-velkor.conf and to the machine's record
# in /var/lib/velkor: purging deletes a file that starts with Velkor's header
# and the record's folder, and leaves dpkg no trace of the package (not even
# "rc"); removing keeps both until the purge; a file of that name without the
# header stays, untouched.
set -eu
deb=$(realpath "$1")
dropin=/etc/sysctl.d/99-velkor.conf
header='# 99-velkor.conf (generado por Zandor)'
record_folder=/var/lib/velkor

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
install_package() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
    [ "$(dpkg-query -W -f '${Status}' velkor)" = "install ok installed" ] || fail "velkor did not install"
}
# dpkg -l knows nothing of the package.
no_trace() {
    if dpkg -l velkor >/dev/null 2>&1; then
        dpkg -l velkor >&2
        fail "dpkg still lists velkor after $1"
    fi
}
velkors_file() {
    mkdir -p /etc/sysctl.d
    printf '%s\nnet.ipv4.tcp_fin_timeout=15\n' "$header" >"$dropin"
}
# The record as root's install script leaves it.
velkors_record() {
    mkdir -m 0755 "$record_folder"
    printf 'net.ipv4.tcp_fin_timeout=60\n# fin\n' >"$record_folder/valores-anteriores.conf"
    chmod 0644 "$record_folder/valores-anteriores.conf"
}

install_package
velkors_file
velkors_record
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q velkor >/dev/null
[ ! -e "$dropin" ] || fail "purging left $dropin, which starts with Velkor's header"
[ ! -e "$record_folder" ] || fail "purging left $record_folder"
no_trace "apt-get purge"
echo "apt-get purge deletes $dropin with Velkor's header and $record_folder, and leaves no trace in dpkg -l"

install_package
velkors_file
velkors_record
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q velkor >/dev/null
[ -e "$dropin" ] || fail "removing without purging deleted $dropin"
[ -e "$record_folder/valores-anteriores.conf" ] || fail "removing without purging deleted the record in $record_folder"
[ "$(dpkg-query -W -f '${db:Status-Abbrev}' velkor)" = "rc " ] || fail "after apt-get remove velkor is not in state rc"
dpkg --purge velkor >/dev/null
[ ! -e "$dropin" ] || fail "purging a removed package left $dropin"
[ ! -e "$record_folder" ] || fail "purging a removed package left $record_folder"
no_trace "dpkg --purge"
echo "apt-get remove keeps $dropin and $record_folder; purging afterwards deletes both and leaves no trace"

install_package
foreign="# Written by the administrator
$header
net.ipv4.tcp_fin_timeout=15"
printf '%s\n' "$foreign" >"$dropin"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q velkor >/dev/null
[ "$(cat "$dropin" 2>/dev/null)" = "$foreign" ] || fail "purging changed or deleted $dropin, which does not start with Velkor's header"
no_trace "apt-get purge"
rm -f "$dropin"
echo "apt-get purge leaves a $dropin without Velkor's header as it was"
