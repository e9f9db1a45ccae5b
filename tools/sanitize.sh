#!/usr/bin/env bash
# Builds the whole C++ test suite (everything under tests/, which runs against
# the stand-in host) with AddressSanitizer and UndefinedBehaviorSanitizer in
# its own build directory and runs it. Any sanitizer report ends its test with
# a failure, and so does any leak found when a test program exits.
#
#   bash tools/sanitize.sh
#
# The build goes to build-asan (SOFTZONE_ASAN_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_GTEST_PACKAGES

build=${SOFTZONE_ASAN_DIR:-build-asan}
jobs=$(nproc)
# float-cast-overflow is not part of GCC's "undefined" group: a double that does
# not fit the integer it is converted to is a fault here too.
san="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"

# Warnings are the main build's business; this build only looks for faults.
env -u CI cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="$san" \
  -DCMAKE_SHARED_LINKER_FLAGS="$san" -DCMAKE_MODULE_LINKER_FLAGS="$san" \
  -DSOFTZONE_WERROR=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="report_objects=1"

# Only the test programs and what they link; the modules for the real hosts
# cannot load a sanitizer runtime and are not built here.
make -C "$build/tests" -j "$jobs" --no-print-directory
ctest --test-dir "$build/tests" -LE octave --output-on-failure -j "$jobs"
