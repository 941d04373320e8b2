#!/bin/bash
# Usage: check-window.sh ROOT PICTURE      (on an X display, e.g. under tests/support/x-session.sh)
# Starts the velkor installed under ROOT on Qt's X11 platform (xcb) and checks
# that it maps its main window, titled "Velkor ...", with the window class
# that its desktop entry names, and that the window shows PICTURE.
# Exits 1 when the window is wrong or missing, 3 when it lacks the picture.
set -euo pipefail
root=$1
picture=$2

work=$(mktemp -d)
QT_QPA_PLATFORM=xcb "$root/usr/bin/velkor" >"$work/velkor.log" 2>&1 &
app=$!
trap 'kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    local status=$1
    shift
    echo "FAIL: $*" >&2
    sed 's/^/velkor: /' "$work/velkor.log" >&2
    exit "$status"
}

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velkor ' | head -n1) || true
[ -n "$window" ] || fail 1 "no window titled \"Velkor ...\" was mapped"
echo "Mapped: $(xdotool getwindowname "$window")"

# The desktop ties the window to its entry (and icon) through this class.
# Velkor's own entry (its application id ends in ".velkor"): on an installed
# system the folder holds other programs' entries too.
expected_class=$(sed -n 's/^StartupWMClass=//p' "$root"/usr/share/applications/*.velkor.desktop)
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
[ "$class" = "$expected_class" ] || fail 1 "window class \"$class\", the desktop entry names \"$expected_class\""

# Waits until the window has been painted, i.e. shows more than one colour.
screenshot() {
    local _
    for _ in $(seq 40); do
        import -window "$window" "$work/window.png"
        [ "$(identify -format '%k' "$work/window.png")" -gt 1 ] && return 0
        sleep 0.25
    done
    fail 1 "the window was never painted"
}

# Looks for the picture in the screenshot, first coarsely at a fifth of the
# size, then pixel for pixel around the coarse hit. The picture is laid on
# the window's background first, as the window shows it.
find_picture() {
    local shot=$work/window.png flat=$work/picture.png background match x y
    background=$(convert "$shot" -format '%[pixel:p{0,h-1}]' info:)
    convert "$picture" -background "$background" -flatten "$flat"
    convert "$shot" -resize 20% "$work/window-small.png"
    convert "$flat" -resize 20% "$work/picture-small.png"
    match=$(compare -metric RMSE -subimage-search "$work/window-small.png" "$work/picture-small.png" null: 2>&1 || true)
    [[ $match =~ @\ ([0-9]+),([0-9]+) ]] || return 1
    x=$((BASH_REMATCH[1] * 5 - 8))
    y=$((BASH_REMATCH[2] * 5 - 8))
    ((x >= 0)) || x=0
    ((y >= 0)) || y=0
    convert "$shot" -crop "$(identify -format '%[fx:w+16]x%[fx:h+16]' "$flat")+$x+$y" +repage "$work/around.png"
    match=$(compare -metric RMSE -subimage-search "$work/around.png" "$flat" null: 2>&1 || true)
    [[ $match =~ \(([0-9.e-]+)\)\ @\ ([0-9]+),([0-9]+) ]] || return 1
    awk -v error="${BASH_REMATCH[1]}" 'BEGIN { exit !(error < 0.01) }' || return 1
    echo "Picture shown at $((x + BASH_REMATCH[2])),$((y + BASH_REMATCH[3])) (error ${BASH_REMATCH[1]})"
}

screenshot
find_picture || fail 3 "the window does not show $picture"
