#!/bin/sh
# Draws the icon theme's fixed-size PNGs (16x16.png ... 256x256.png) from the
# logo's source, resources/Image1.svg. Needs rsvg-convert (Debian package
# librsvg2-bin); the PNGs are committed, so building Velkor does not.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "${size}x${size}.png" ../../resources/Image1.svg
done
