#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes their seed corpora and runs each harness
# for a fixed time, several at once. Fails when any harness reports a broken
# rule, a sanitizer finding, a leak or a hang.
#
#   bash tools/fuzz.sh [seconds-per-harness] [harness ...]
#
# The time per harness is the first argument, else SOFTZONE_FUZZ_SECONDS, else
# 60. SOFTZONE_FUZZ_JOBS caps how many harnesses run at once (default: the
# number of cores). The build goes to build-fuzz (SOFTZONE_FUZZ_DIR). Each
# harness keeps what it learns in build-fuzz/corpus/<harness>, so a later run
# starts from there; failing inputs go to build-fuzz/crashes/<harness>/ and the
# logs to build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

fuzz_packages="clang-14 libclang-rt-14-dev"
ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_GTEST_PACKAGES $fuzz_packages

seconds=${1:-${SOFTZONE_FUZZ_SECONDS:-60}}
[ $# -gt 0 ] && shift
build=${SOFTZONE_FUZZ_DIR:-build-fuzz}
cores=$(nproc)
jobs=${SOFTZONE_FUZZ_JOBS:-$cores}

san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Warnings are the main build's business; this build only looks for faults.
env -u CI cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DSOFTZONE_FUZZ=ON -DSOFTZONE_WERROR=OFF >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target fuzzers -j "$cores"

IFS=';' read -r -a harnesses <"$build/fuzz/fuzzers.txt"
[ $# -gt 0 ] && harnesses=("$@")
rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/logs"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Runs one harness for the given time over its corpus, its seeds and the
# inputs kept in fuzz/regressions/<harness>.
run_harness() {
  local h=$1
  local dirs=("$build/corpus/$h" "$build/seeds/$h")
  [ -d "fuzz/regressions/$h" ] && dirs+=("fuzz/regressions/$h")
  mkdir -p "$build/corpus/$h" "$build/crashes/$h"
  "$build/fuzz/$h" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$h/" "${dirs[@]}" \
    >"$build/logs/$h.log" 2>&1
}

echo "Fuzzing ${#harnesses[@]} harnesses for ${seconds} s each, $jobs at a time"
declare -A pids
status=0
running=0
for h in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_harness "$h" &
  pids[$h]=$!
  running=$((running + 1))
done

passed=0
failed=0
for h in "${harnesses[@]}"; do
  if wait "${pids[$h]}"; then
    result=ok
    passed=$((passed + 1))
  else
    result=FAILED
    failed=$((failed + 1))
    status=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$h.log" | tail -1 | awk '{print $2}')
  corpus=$(find "$build/corpus/$h" -type f | wc -l)
  printf '%-26s %-7s %10s executions, %5s corpus entries\n' "$h" "$result" "${execs:-?}" "$corpus"
  if [ "$result" = FAILED ]; then
    grep -m 30 -E 'RULE BROKEN|ERROR:|runtime error|SUMMARY|Test unit written|timeout' \
      "$build/logs/$h.log" || tail -30 "$build/logs/$h.log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit "$status"
