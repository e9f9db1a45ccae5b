#!/usr/bin/env bash
# Builds the toolbox into ./build and runs the GNU Octave demo: zonetest on a
# grid of points against a polygon with a hole, drawn into a PNG, and softdens
# and softstat beside their closed forms and beside the exact integrals
# (softintegral, softmoment, softposterior). Run as root it installs the Debian
# packages it needs; otherwise it prints the apt-get line and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. tools/packages.sh

ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_OCTAVE_PACKAGES

build=${SOFTZONE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

mexdir=$(cd "$build" && pwd)/mex
png=$(cd "$build" && pwd)/demo/zonetest_demo.png
mkdir -p "$(dirname "$png")"
octave=$(command -v octave-cli || command -v octave)

echo
# Octave 7.3 reports a spurious "ignoring const execution_exception&" line
# when it exits after loading a MEX module; only that exact line is dropped,
# and Octave's exit status is kept.
{ "$octave" --quiet --norc --no-history --no-window-system \
    --eval "addpath('$mexdir', '$root/octave/demo'); softzone_demo('$png');" 2>&1 1>&3 3>&- |
    sed '/^error: ignoring const execution_exception& while preparing to exit$/d' >&2; } 3>&1
echo
echo "The picture of the zonetest classification is at $png"
