#!/usr/bin/env bash
# Builds the benchmarks and prints the side-by-side tables in one run: zonetest
# against GEOS's IndexedPointInAreaLocator, the sorted walk, Octave's inpolygon
# and matplotlib (where installed), with ratios and the goals met or missed;
# inzone against zonetest and inpolygon from Octave, and their cores in
# process; then the soft-data integrand against its floor and calls against an
# empty module's, through the stand-in host and from Octave; the Python package
# against shapely and matplotlib.
#
#   tools/bench.sh [--quick]
#
# --quick measures 10^5 instead of 10^6 points and repeats less, to check that
# everything runs. The build directory is $SOFTZONE_BENCH_DIR (default
# build-bench). The machine's other load slows every contender alike, since
# each figure is the least of repetitions taken in turn.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh

quick=""
reps=5
if [ "${1:-}" = "--quick" ]; then
  quick="--quick"
  reps=2
fi

ensure_packages $SOFTZONE_BUILD_PACKAGES $SOFTZONE_GTEST_PACKAGES $SOFTZONE_BENCH_PACKAGES

build=${SOFTZONE_BENCH_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
if [ ! -x "$build/bench/zone_table" ]; then
  echo "The benchmarks were not built: see the cmake output for what is missing." >&2
  exit 1
fi

# Octave's output without the line some builds print on exit.
quiet_octave() { grep -v "ignoring const execution_exception" || true; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
notes="$work/notes.txt"
: >"$notes"

echo "# Benchmarks"
echo
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n1), $(nproc) cores;" \
  "$(date -u +%Y-%m-%d), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)."
echo

octave=$(command -v octave-cli || command -v octave || true)
have_octave_modules=""
if [ -n "$octave" ] && [ -f "$build/mex/zonetest.mex" ]; then have_octave_modules=1; fi

# Real borders from Debian's gmt-dcw, where gmt is installed (run in the work
# folder, where gmt leaves its history file).
if command -v gmt >/dev/null 2>&1; then
  mkdir -p "$work/borders"
  for code in CH NO GB CA AU US CN; do
    (cd "$work/borders" && gmt coast -E"$code" -M >"$code.txt" 2>/dev/null) || rm -f "$work/borders/$code.txt"
  done
  export SOFTZONE_BENCH_BORDERS="$work/borders"
else
  echo "gmt is not installed (Debian: gmt gmt-dcw): the real borders are left out." >>"$notes"
fi

"$build/bench/zone_table" run "$work" $quick
if [ -n "$have_octave_modules" ]; then
  # The whole call on one thread, then on all cores (the module reads
  # SOFTZONE_NUM_THREADS once per process).
  SOFTZONE_NUM_THREADS=1 "$octave" --norc --quiet --eval \
    "addpath('$PWD/$build/mex'); addpath('$PWD/$build/bench-mex'); addpath('$PWD/bench'); zone_octave('$work', $reps, '1')" 2>&1 | quiet_octave
  "$octave" --norc --quiet --eval \
    "addpath('$PWD/$build/mex'); addpath('$PWD/$build/bench-mex'); addpath('$PWD/bench'); zone_octave('$work', $reps, '')" 2>&1 | quiet_octave
else
  echo "The whole call from Octave and inpolygon were not measured: Octave or $build/mex/zonetest.mex is missing." >>"$notes"
fi
if /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  /usr/bin/python3 bench/zone_matplotlib.py "$work"
else
  echo "matplotlib is not installed for /usr/bin/python3: its column is left out (nothing is installed for it)." >>"$notes"
fi
echo "inpolygon and matplotlib take one ring of vertices, so the disc with holes (an edge list) has no figure for them; they run on the first min(N, 10^9/E) points." >>"$notes"
echo "The sorted walk runs on the first 5*10^9/E points (at most N) of each shape; its flags are compared with the index's on those points." >>"$notes"

echo "## zonetest: $( [ -n "$quick" ] && echo "10^5" || echo "10^6") points, uniform over (or on a lattice over) the bounding box grown by 10% on every side; the comb and the clustered and stretched shapes with a tenth of them"
echo
"$build/bench/zone_table" report "$work"

echo
echo "## inzone against zonetest and inpolygon, from Octave"
echo
if [ -n "$have_octave_modules" ] && [ -f "$build/mex/inzone_mex.mex" ]; then
  "$octave" --norc --quiet --eval \
    "addpath('$PWD/$build/mex'); addpath('$PWD/bench'); inzone_octave($reps, $( [ -n "$quick" ] && echo true || echo false ))" 2>&1 | quiet_octave
else
  echo "Not measured: Octave or $build/mex/inzone_mex.mex is missing."
fi
echo
echo "## inzone's core beside zonetest's, in process (Google Benchmark, ns_per_point over the whole run)"
echo
"$build/bench/inzone_bench" --benchmark_repetitions=$reps --benchmark_report_aggregates_only=true \
  --benchmark_filter="$( [ -n "$quick" ] && echo 'star10000$' || echo '.' )" 2>/dev/null |
  grep -E '^(Benchmark|inzone|zonetest).*(median|Time)' || true

echo
echo "## softdens and softstat: the integrand per evaluation against its floor"
echo
echo "The floor computes only the Gaussian factor's exp (softstat: and the power) at the same abscissae, those of the 20 trapezoid stages."
echo
echo "| module | density | integrand ns/eval | floor ns/eval | ratio | in the quadrature: ns/eval | floor | ratio |"
echo "|---|---|---|---|---|---|---|---|"
"$build/bench/softdens_table" $quick evaluations
"$build/bench/softstat_table" $quick evaluations
echo
echo "## softdens and softstat: a call against an empty module's call, through the stand-in host"
echo
echo "| module | call | evaluations | call us | empty module us | ratio | computation alone us |"
echo "|---|---|---|---|---|---|---|"
"$build/bench/softdens_table" $quick calls
"$build/bench/softstat_table" $quick calls
if [ -n "$have_octave_modules" ] && [ -f "$build/bench-mex/softzone_empty.mex" ]; then
  echo
  echo "## softdens and softstat from Octave"
  "$octave" --norc --quiet --eval \
    "addpath('$PWD/$build/mex'); addpath('$PWD/$build/bench-mex'); addpath('$PWD/bench'); soft_octave($reps)" 2>&1 | quiet_octave
fi
if [ -d "$build/python/softzone" ]; then
  echo
  echo "## The Python package against shapely and matplotlib"
  echo
  PYTHONPATH="$build/python" /usr/bin/python3 bench/python_table.py $quick --reps "$reps"
  echo
  echo "## The exact integrals from Python against the C++ benchmark"
  echo
  PYTHONPATH="$build/python" /usr/bin/python3 bench/python_exact.py "$build" --reps "$reps"
else
  echo "The Python package was not built (pybind11-dev, python3-dev, python3-numpy): its table is left out." >>"$notes"
fi
