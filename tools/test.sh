#!/usr/bin/env bash
# Builds the toolbox and runs every test: the C++ tests against the stand-in
# host, the Octave tests in the real host, the Python package's tests, and
# the 32-bit Windows modules under Wine where the cross tools are present or
# can be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_OCTAVE_PACKAGES $SOFTZONE_TEST_PACKAGES \
  $SOFTZONE_PYTHON_PACKAGES

if [ -n "$(missing_packages $SOFTZONE_WINDOWS_PACKAGES)" ] && [ "$(id -u)" -ne 0 ]; then
  echo "Skipping the Windows tests: install the cross tools and Wine with" \
    "'sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install" \
    "--no-install-recommends $SOFTZONE_WINDOWS_PACKAGES'"
else
  ensure_packages $SOFTZONE_WINDOWS_PACKAGES
fi

build=${SOFTZONE_BUILD_DIR:-build}
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
