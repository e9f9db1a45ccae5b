#!/usr/bin/env bash
# Builds the C++ test programs (everything under tests/, which runs against the
# stand-in host) with clang's ThreadSanitizer in their own build directory and
# runs them: the zone index's threaded set-up and classification, and every
# other test program alike. Any data race or other ThreadSanitizer report
# fails its test.
#
#   bash tools/tsan.sh
#
# The build goes to build-tsan (SOFTZONE_TSAN_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

ensure_packages $SOFTZONE_BUILD_PACKAGES clang-14 libclang-rt-14-dev

build=${SOFTZONE_TSAN_DIR:-build-tsan}
jobs=$(nproc)
san="-fsanitize=thread -fno-omit-frame-pointer"

# Warnings are the main build's business; this build only looks for faults.
env -u CI cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="$san" \
  -DCMAKE_SHARED_LINKER_FLAGS="$san" -DCMAKE_MODULE_LINKER_FLAGS="$san" \
  -DSOFTZONE_WERROR=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

# Only the test programs and what they link; the modules for the real hosts
# cannot load a sanitizer runtime and are not built here.
make -C "$build/tests" -j "$jobs" --no-print-directory
ctest --test-dir "$build/tests" -LE octave --output-on-failure -j "$jobs"
