#!/usr/bin/env bash
# Builds the C++ test programs (everything under tests/, which runs against the
# stand-in host) in their own build directory and runs each one whole under
# valgrind's memcheck. Any invalid read or write, use of an uninitialised value
# in a decision, bad free, or definite or indirect leak fails the run.
#
#   bash tools/valgrind.sh
#
# The build goes to build-valgrind (SOFTZONE_VALGRIND_DIR); the programs run
# several at once (SOFTZONE_VALGRIND_JOBS, default: the number of cores), each
# with its log in build-valgrind/valgrind-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_GTEST_PACKAGES valgrind

build=${SOFTZONE_VALGRIND_DIR:-build-valgrind}
cores=$(nproc)
jobs=${SOFTZONE_VALGRIND_JOBS:-$cores}

env -u CI cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSOFTZONE_WERROR=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
make -C "$build/tests" -j "$cores" --no-print-directory

logs="$build/valgrind-logs"
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t programs < <(find "$build/tests" -type f -perm -u+x -not -path '*/CMakeFiles/*' | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "no test programs found under $build/tests"
  exit 1
fi

# Runs one test program under memcheck; prints its verdict line.
run_one() {
  local program=$1 logs=$2 name
  name=$(basename "$program")
  if valgrind --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect \
      --errors-for-leak-kinds=definite,indirect --track-origins=yes --log-file="$logs/$name.log" \
      "$program" --gtest_brief=1 >"$logs/$name.out" 2>&1; then
    echo "passed: $name"
  else
    echo "FAILED: $name (see $logs/$name.log and $logs/$name.out)"
    tail -40 "$logs/$name.log"
    tail -20 "$logs/$name.out"
    return 1
  fi
}
export -f run_one

echo "Running ${#programs[@]} test programs under valgrind, $jobs at a time"
status=0
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs" >"$logs/summary.txt" || status=1
cat "$logs/summary.txt"
passed=$(grep -c '^passed:' "$logs/summary.txt" || true)
failed=$(grep -c '^FAILED:' "$logs/summary.txt" || true)
echo "valgrind: $passed passed, $failed failed"
exit "$status"
