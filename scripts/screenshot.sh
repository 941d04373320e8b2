#!/bin/bash
# Usage: screenshot.sh [PROGRAM [OUTPUT]]
# Takes the README's screenshot: starts PROGRAM (build/velkor) on a virtual
# X display, ticks two options, presses "Generar conf" and saves the window,
# menu bar included, as OUTPUT (docs/screenshot.png). Needs the packages in
# scripts/deps/desktop.list and screenshot.list ("make screenshot" installs them).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# Always a private X display, so that the picture does not depend on the
# desktop that the script happens to run on; the X server picks its number.
if [ "${1:-}" != --on-display ]; then
    exec "$source_dir/tests/x-session.sh" 1280x1024 -- "$0" --on-display "$@"
fi
shift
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
