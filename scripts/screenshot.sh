#!/bin/bash
# Usage: screenshot.sh [PROGRAM [OUTPUT]]
# Takes the README's screenshot: starts PROGRAM (build/velkor) on a virtual
# X display, ticks two options, presses "Generar conf" and saves the window,
# menu bar included, as OUTPUT (docs/screenshot.png). Needs the packages in
# scripts/deps/desktop.list and screenshot.list ("make screenshot" installs
# them), and user and network namespaces.
#
# The picture shows what a user of Debian 12 sees, whatever this machine's
# kernel has: the program runs in network and mount namespaces of its own,
# with Debian 12's stock values for the keys that Velkor reads and a network
# namespace holds, no drop-in files and no record of Velkor's. Nothing of the machine changes.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# Debian 12's stock values (kernel 6.1, CUBIC) for the keys that the file's
# sizes are raised to.
debian12_values=(
    "net.ipv4.tcp_congestion_control=cubic"
    "net.ipv4.tcp_rmem=4096 131072 6291456"
    "net.ipv4.tcp_wmem=4096 16384 4194304"
    "net.core.somaxconn=4096"
    "net.core.rmem_max=212992"
    "net.core.wmem_max=212992"
    "net.ipv4.tcp_ecn=2"
    "net.ipv4.tcp_fastopen=1"
    "net.ipv4.tcp_window_scaling=1"
    "net.ipv4.tcp_fin_timeout=60"
    "net.ipv4.tcp_keepalive_time=7200"
)
# What Velkor reads besides the kernel: empty, as on a machine it never tuned.
masked_folders="/etc/sysctl.d /var/lib/velkor"

case "${1:-}" in
--on-display)
    shift
    ;;
--in-namespace)
    shift
    # A value the namespace's kernel refuses (a congestion control outside
    # the machine's allowed list) is shown from a file of the namespace's own,
    # laid over the key; the files' folder leaves no trace once they are laid.
    shown=$(mktemp -d)
    mount -t tmpfs -o mode=0755 velkor-screenshot "$shown"
    for setting in "${debian12_values[@]}"; do
        key=${setting%%=*}
        value=${setting#*=}
        path=/proc/sys/${key//.//}
        if ! (printf '%s\n' "$value" >"$path") 2>/dev/null; then
            printf '%s\n' "$value" >"$shown/$key"
            mount --bind "$shown/$key" "$path"
        fi
        # The kernel shows the fields of a triple separated by tabs.
        actual=$(tr '\t' ' ' <"$path")
        if [ "$actual" != "$value" ]; then
            echo "screenshot.sh: $key is \"$actual\" in the namespace, not \"$value\"" >&2
            exit 1
        fi
    done
    umount --lazy "$shown"
    rmdir "$shown"
    for folder in $masked_folders; do
        if [ -d "$folder" ]; then
            mount -t tmpfs -o mode=0755 velkor-screenshot "$folder"
        fi
    done
    # Always a private X display, so that the picture does not depend on the
    # desktop that the script happens to run on; the X server picks its number.
    exec "$source_dir/tests/support/x-session.sh" 1280x1024 -- "$0" --on-display "$@"
    ;;
*)
    exec /usr/bin/unshare --map-root-user --net --mount "$0" --in-namespace "$@"
    ;;
esac
program=$(realpath "${1:-$source_dir/build/velkor}")
output=${2:-$source_dir/docs/screenshot.png}

# Where the controls stand: read from the window's own table of positions.
geometry=$source_dir/app/WindowGeometry.h
control() {
    sed -n "s/.* $1(\([0-9]*\), \([0-9]*\)\(, \([0-9]*\), \([0-9]*\)\)\{0,1\});.*/\1 \2 \4 \5/p" "$geometry"
}
read -r _ content_height < <(control contentSize)

QT_QPA_PLATFORM=xcb "$program" &
app=$!
trap 'kill "$app" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velkor ' | head -n1)

# The menu bar sits above the content area and adds its height to the window's.
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_bar=$((HEIGHT - content_height))

click_at() {
    xdotool mousemove --window "$window" "$1" "$((menu_bar + $2))" click 1
}
for box in cbECN cbBacklog; do
    read -r x y _ h < <(control "$box")
    click_at "$((x + 8))" "$((y + h / 2))"
done
read -r x y w h < <(control btnGenerar)
click_at "$((x + w / 2))" "$((y + h / 2))"
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "Saved $output"
