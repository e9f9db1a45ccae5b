#!/usr/bin/env bash
# Builds the GNU Octave modules, and nothing else (no tests, test libraries,
# benchmarks or Windows cross build), into ./build-demo and runs the demo in
# Octave: a grid of points against a polygon with a hole through inzone and
# zonetest, drawn into a PNG, and softdens and softstat beside their closed
# forms and beside the exact integrals (softintegral, softmoment,
# softposterior). Run as root it installs the Debian packages it needs;
# otherwise it prints the apt-get line and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. tools/packages.sh

ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_OCTAVE_PACKAGES

build=${SOFTZONE_DEMO_DIR:-build-demo}
log="$build.log"
echo "Building the Octave modules in $build (log: $log)"
{
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOFTZONE_MODULES_ONLY=ON &&
    cmake --build "$build" --target octave_modules -j "$(nproc)"
} >"$log" 2>&1 || { cat "$log"; exit 1; }

mexdir=$(cd "$build" && pwd)/mex
png=$(cd "$build" && pwd)/demo/softzone_demo.png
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
echo "The picture of the classification is at $png"
