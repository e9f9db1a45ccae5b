#!/usr/bin/env bash
# The modules' threads and zone indexes over an Octave session's life, each
# case in an octave-cli process of its own with SOFTZONE_NUM_THREADS=4 (each
# module's pool has three threads): the pools start with the first large
# call and stay; clearing a module (clear functions, clear all, clear
# classes, clear NAME) joins its threads, and clear mex, which clears no
# module in Octave, leaves everything working; a zone index keeps its module
# (and works) until its last copy goes, and a handle of an earlier load of
# the module is refused; exit with every pool running and indexes alive ends
# with status 0; SIGINT (timeout -s INT) stops a long call of each module with
# Octave's interrupt, every thread of it stopped. Thread counts come from
# /proc/self/task (thread_count.m).
#
# Usage: lifecycle_test.sh OCTAVE MEX_DIR TESTS_DIR
set -uo pipefail
octave=$1
mex_dir=$2
tests_dir=$3

export SOFTZONE_NUM_THREADS=4
failed=0
passed=0

# Runs the Octave code in a fresh session after the common start: the path,
# the threads Octave has of its own (base), and a large call of each module
# (zonetest, inzone, softintegral, a zone index's classify) as functions.
# With interrupt_after, SIGINT reaches Octave after that many seconds.
session() {
  local name=$1 code=$2 expect_status=${3:-0} interrupt_after=${4:-}
  local start="addpath ('$mex_dir', '$tests_dir');
    base = thread_count (-1);
    rand ('seed', 1);
    X = rand (2, 100000);
    big_zonetest = @() zonetest (X, [0 1 1; 0 0 1]);
    big_inzone = @() inzone (X(1, :), X(2, :), [0 1 1], [0 0 1]);
    big_integral = @() softintegral ('histogram', [0 1 2], [0.5 0.5], X(1, :), 1);
    check = @(got, want, what) assert (got, want, what);"
  local out status limit=(timeout -k 60 300)
  [ -n "$interrupt_after" ] && limit=(timeout --preserve-status -s INT -k 60 "$interrupt_after")
  out=$("${limit[@]}" "$octave" --quiet --norc --no-history --no-window-system --eval "$start $code" 2>&1)
  status=$?
  if [ "$status" -eq "$expect_status" ] && grep -q "^ok $name\$" <<<"$out"; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name (status $status, expected $expect_status)"
    echo "$out" | grep -v "ignoring const execution_exception" | sed 's/^/     /'
    failed=$((failed + 1))
  fi
}

# Each module that runs a large call has three threads; clear mex clears no
# module in Octave; clear functions clears every module but the zone index's,
# which z keeps, and that one goes with z.
session clear_functions "
  big_zonetest (); big_inzone (); big_integral ();
  z = zoneindex ([0 1 1; 0 0 1]); classify (z, X);
  check (thread_count (base + 12), base + 12, 'four pools');
  clear mex
  check (thread_count (base + 12), base + 12, 'clear mex clears nothing');
  check (classify (z, [0.5; 0.25]), true, 'z after clear mex');
  clear functions
  check (thread_count (base + 3), base + 3, 'only the zone index module kept');
  check (classify (z, [0.5; 0.25]), true, 'z after clear functions');
  clear z
  check (thread_count (base), base, 'no pool after the last zone index');
  big_zonetest ();
  check (thread_count (base + 3), base + 3, 'a new pool');
  clear zonetest
  check (thread_count (base), base, 'clear zonetest');
  disp ('ok clear_functions');"

# clear all clears the variables (and z's index) and then the modules; a copy
# kept outside the workspace keeps its module and keeps working.
for how in "clear all" "clear classes" "clear -all"; do
  session "${how// /_}" "
    big_zonetest (); big_integral ();
    z = zoneindex ([0 1 1; 0 0 1]); classify (z, X);
    setappdata (0, 'kept', z);
    setappdata (0, 'base', base);
    check (zoneindex_mex (4), 1, 'one index');
    $how
    base = getappdata (0, 'base');
    check = @(got, want, what) assert (got, want, what);
    check (thread_count (base + 3), base + 3, 'the zone index module only');
    z = getappdata (0, 'kept');
    assert (classify (z, [0.5 2; 0.25 0]), logical ([1 0]));
    w = zoneindex ([0 2 2; 0 0 2]);
    check (zoneindex_mex (4), 2, 'two indexes');
    clear z; rmappdata (0, 'kept');
    check (zoneindex_mex (4), 1, 'w alone');
    assert (classify (w, [1.5; 0.5]), true);
    disp ('ok ${how// /_}');"
done

# A handle of an earlier load of the module: refused by name, never followed.
session stale_handle "
  z = zoneindex ([0 1 1; 0 0 1]);
  handle = struct (z).handle;
  clear z
  clear functions
  [in, on, fault] = zoneindex_mex (2, handle, [0.5; 0.25]);
  assert (strncmp (char (fault), 'softzone:zoneindex:stale ', 25), char (fault));
  assert (isempty (in) && isempty (on));
  try
    zoneindex_mex (2, handle, [0.5; 0.25]);
    error ('no error');
  catch err
    assert (err.identifier, 'softzone:zoneindex:stale');
    assert (! isempty (strfind (err.message, 'z = zoneindex (node, edge)')));
  end_try_catch
  disp ('ok stale_handle');"

# Exit with every pool running and indexes alive, by exit and by the end of
# the code.
session exit_status "
  big_zonetest (); big_inzone (); big_integral ();
  z = zoneindex ([0 1 1; 0 0 1]); classify (z, X); w = z;
  check (thread_count (base + 12), base + 12, 'four pools');
  disp ('ok exit_status');
  exit (0);"
session end_of_code "
  big_zonetest (); z = zoneindex ([0 1 1; 0 0 1]); classify (z, X);
  disp ('ok end_of_code');"

# SIGINT stops a long call: a comb of 5,000 vertical teeth (each horizontal
# line crosses 10^4 edges) against 4 million points takes many seconds; the
# interrupt leaves through unwind_protect, where no thread runs any more and
# the pool is parked. Octave then ends with status 1.
comb="teeth = 5000; x0 = (0:teeth-1) / teeth; w = 1 / teeth;
  xs = reshape ([x0; x0 + w/2; x0 + w/2; x0 + w], 1, []);
  ys = repmat ([0 0 1 1], 1, teeth);
  node = [xs, 1, 0; ys, -0.1, -0.1];
  P = rand (2, 4e6);"
declare -A long=(
  [interrupt_zonetest]="zonetest (P, node);"
  [interrupt_inzone]="inzone (P(1, :), P(2, :), node(1, :), node(2, :));"
  [interrupt_classify]="classify (zoneindex (node), P);"
  [interrupt_softintegral]="softintegral ('histogram', linspace (0, 4, 2001), 0.125 + rand (1, 2000), 4 * P(1, :), 1 + P(2, :));"
)
for name in interrupt_zonetest interrupt_inzone interrupt_classify interrupt_softintegral; do
  session "$name" "
    $comb
    unwind_protect
      disp ('started'); fflush (stdout);
      ${long[$name]}
      disp ('the call ended before the interrupt');
    unwind_protect_cleanup
      pause (0.05);
      [n, running] = thread_count (base + 3);
      printf ('threads %d (base %d), running %d\n', n, base, running);
      if (n == base + 3 && running == 0)
        disp ('ok $name');
      end
      fflush (stdout);
    end_unwind_protect" 1 6
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
