#!/usr/bin/env bash
# The Octave package end to end: builds the archive with tools/package.sh,
# installs it with `pkg install` into a prefix under the work directory, with
# an arch prefix of its own (as `pkg prefix DIR` alone leaves the default
# one: the modules must go there, or `pkg test` fails on a missing folder), then
# in fresh Octave sessions runs `pkg load softzone` and
#  - the checks of package.tst against the installed functions;
#  - test NAME and demo (NAME, k) for every function (run_functions.m);
#  - `pkg test softzone`, judged by its counts (it returns normally whatever
#    fails): no failure, and the shipped suites among the files it ran.
# Nothing is written outside the work directory.
# Usage: package_test.sh OCTAVE SOURCE_DIR WORK_DIR
set -euo pipefail
octave=$1
source_dir=$2
work=$3

rm -rf "$work"
mkdir -p "$work/prefix" "$work/archprefix"
archive=$(bash "$source_dir/tools/package.sh" "$work")

# Both package lists point into the work directory, so neither the user's nor
# the system's list is read or written.
setup="pkg prefix '$work/prefix' '$work/archprefix'; pkg local_list '$work/local_packages'; pkg global_list '$work/global_packages';"
run_octave() {
  (cd "$work" && "$octave" --quiet --norc --no-history --no-window-system --eval "$setup $1")
}

run_octave "pkg install -local '$archive';"
installed=$(run_octave "info = pkg ('list', 'softzone'); printf ('%s\n', info{1}.version);")
[ "$installed" = "$(head -n 1 "$source_dir/VERSION")" ] ||
  { echo "the package installs version '$installed', VERSION holds $(head -n 1 "$source_dir/VERSION")" >&2; exit 1; }
run_octave "pkg load softzone; addpath('$source_dir/octave/tests'); run_test_files('$source_dir/octave/tests/package.tst');"
run_octave "pkg load softzone; addpath('$source_dir/octave/tests'); names = unique ([softzone(), {'inzone_mex', 'softexact', 'zoneindex_mex', 'softzone'}]); run_functions (names{:});"

# pkg test writes fntests.log into the working directory, the work directory.
out=$(run_octave "pkg test softzone" 2>&1)
echo "$out" | grep -E 'PASS|FAIL|-tst|\.m '
echo "$out" | grep -Eq '^ +FAIL +0$' || { echo "pkg test softzone: failures (or no summary)" >&2; exit 1; }
for suite in zonetest softdens softstat softexact inzone zoneindex; do
  echo "$out" | grep -q "tests/$suite-tst" || { echo "pkg test softzone did not run tests/$suite-tst" >&2; exit 1; }
done

# pkg unload takes the functions off the path but clears no module: zonetest's
# pool stays until exit; a zone index made before is released through the
# handle to its module that it holds, and its module's pool goes with it;
# the session ends cleanly.
out=$(SOFTZONE_NUM_THREADS=4 run_octave "pkg load softzone; addpath('$source_dir/octave/tests');
  base = thread_count (-1); X = rand (2, 100000); zonetest (X, [0 1 1; 0 0 1]);
  z = zoneindex ([0 1 1; 0 0 1]); classify (z, X); assert (thread_count (base + 6), base + 6);
  pkg unload softzone; clear z; assert (thread_count (base + 3), base + 3);
  disp ('unloaded'); exit (0);" 2>&1) || { echo "$out"; echo "pkg unload: the session failed" >&2; exit 1; }
if ! grep -q '^unloaded$' <<<"$out" || grep -q 'onCleanup' <<<"$out"; then
  echo "$out"
  echo "pkg unload: the zone index was not released cleanly" >&2
  exit 1
fi

# The modules are in the architecture-dependent folder only, each with its
# help file, and hold what their source lists name and nothing else: the
# baseline's index sort, which no module calls, is in none of them.
[ -z "$(find "$work/prefix" -name '*.mex')" ] || { echo "a module outside the arch prefix" >&2; exit 1; }
modules=$(find "$work/archprefix" -name '*.mex')
[ -n "$modules" ] || { echo "no module installed" >&2; exit 1; }
for m in $modules; do
  [ -f "${m%.mex}.m" ] || { echo "$m has no help file beside it" >&2; exit 1; }
done
for m in $modules; do
  if nm -C "$m" | grep -q sortByKey; then
    echo "$m holds sortByKey" >&2
    exit 1
  fi
done
