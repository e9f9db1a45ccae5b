#!/usr/bin/env bash
# The Octave package end to end: builds the archive with tools/package.sh,
# installs it with `pkg install` into a prefix under the work directory, then
# in a second, fresh Octave runs `pkg load softzone` and the checks of
# package.tst against the installed functions. Nothing is written outside the
# work directory.
# Usage: package_test.sh OCTAVE SOURCE_DIR WORK_DIR
set -euo pipefail
octave=$1
source_dir=$2
work=$3

rm -rf "$work"
mkdir -p "$work/prefix"
archive=$(bash "$source_dir/tools/package.sh" "$work")

# Both package lists point into the work directory, so neither the user's nor
# the system's list is read or written.
setup="pkg prefix '$work/prefix' '$work/prefix'; pkg local_list '$work/local_packages'; pkg global_list '$work/global_packages';"
run_octave() {
  "$octave" --quiet --norc --no-history --no-window-system --eval "$setup $1"
}

run_octave "pkg install -local '$archive';"
run_octave "pkg load softzone; addpath('$source_dir/octave/tests'); run_test_files('$source_dir/octave/tests/package.tst');"

# The installed modules hold what their source lists name and nothing else:
# the baseline's index sort, which no module calls, is in none of them.
modules=$(find "$work/prefix" -name '*.mex')
[ -n "$modules" ] || { echo "no module installed" >&2; exit 1; }
for m in $modules; do
  if nm -C "$m" | grep -q sortByKey; then
    echo "$m holds sortByKey" >&2
    exit 1
  fi
done
