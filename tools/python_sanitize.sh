#!/usr/bin/env bash
# Runs the Python package's tests against a build of the package under a
# sanitizer: ThreadSanitizer (GCC's runtime, preloaded into Debian's Python,
# which is not built with it; clang-14's shared runtime crashes under Python
# here) or AddressSanitizer with UndefinedBehaviorSanitizer. Any report fails
# the run. Sanitizer reports go straight to standard error (pytest captures
# only Python's streams here), and a refused huge allocation returns null, so
# that it reaches Python as a MemoryError as it does without a sanitizer.
#
#   bash tools/python_sanitize.sh thread|address
#
# Each build goes to build-python-tsan or build-python-asan, configured with
# SOFTZONE_PYTHON_ONLY (the core and the Python front alone).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_PYTHON_PACKAGES

kind=${1:-}
python=/usr/bin/python3
case "$kind" in
  thread)
    build=build-python-tsan
    san="-fsanitize=thread -fno-omit-frame-pointer"
    runtime=$(g++ -print-file-name=libtsan.so)
    # Python's own allocator and threads are not instrumented: only reports
    # that involve the package's code are of interest, and each fails.
    export TSAN_OPTIONS="halt_on_error=1:exitcode=66:report_signal_unsafe=0:allocator_may_return_null=1"
    ;;
  address)
    build=build-python-asan
    san="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
    runtime="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)"
    # The interpreter frees little at exit, so leaks are not looked for.
    export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:strict_string_checks=1:allocator_may_return_null=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    ;;
  *)
    echo "usage: $0 thread|address" >&2
    exit 2
    ;;
esac

env -u CI cmake -S . -B "$build" -DSOFTZONE_PYTHON_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPython3_EXECUTABLE="$python" -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_MODULE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target softzone_python >/dev/null

# The suites but the install test, which builds the package again unsanitized.
PYTHONPATH="$build/python" PYTHONDONTWRITEBYTECODE=1 LD_PRELOAD="$runtime" \
  "$python" -m pytest -q -p no:cacheprovider --capture=sys python/tests/test_zonetest.py \
  python/tests/test_soft.py python/tests/test_exact.py python/tests/test_fuzz.py \
  python/tests/test_runtime.py::test_an_interrupt_in_this_process_stops_the_call
