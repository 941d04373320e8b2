#!/bin/sh
# Usage: ./build.sh [TARGET...]      (sh build.sh ... works as well)
# The first command on a bare Debian or Ubuntu system: installs make when it
# is missing, then runs "make TARGET...". The make targets (see Makefile and
# docs/building.md) install whatever else they need.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh bootstrap
exec make "$@"
