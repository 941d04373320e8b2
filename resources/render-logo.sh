#!/bin/sh
# Draws resources/Image1.png (150 by 150) from the logo's source, Image1.svg.
# Needs rsvg-convert (Debian package librsvg2-bin); the PNG is committed, so
# building Velkor does not.
set -eu
cd "$(dirname "$0")"
rsvg-convert --width 150 --height 150 --output Image1.png Image1.svg
