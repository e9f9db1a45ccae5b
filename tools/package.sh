#!/usr/bin/env bash
# Builds the GNU Octave package archive softzone-<version>.tar.gz into the
# given directory (default: build/package): DESCRIPTION, INDEX, NEWS and
# COPYING, the functions under inst/ with the test suites under inst/tests/,
# and under src/ the module sources and help files with the Makefile that
# `pkg install` runs (mkoctfile --mex). Prints the archive's path.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/package}

name=softzone
# The version is written once, in the file VERSION; DESCRIPTION gets it here.
version=$(head -n 1 VERSION)
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "VERSION must hold a version such as 1.2.3; it holds '$version'" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top="$stage/$name-$version"
mkdir -p "$top/inst" "$top/src"
sed "s/^# Version:.*/Version: $version/" octave/package/DESCRIPTION >"$top/DESCRIPTION"
[ "$(grep -c '^Version:' "$top/DESCRIPTION")" -eq 1 ] || { echo "DESCRIPTION: no place for the version" >&2; exit 1; }
cp octave/package/INDEX octave/package/COPYING octave/package/NEWS "$top/"
cp octave/package/Makefile "$top/src/Makefile"
# The overview (help softzone) and the demo.
cp octave/package/softzone.m octave/demo/softzone_demo.m "$top/inst/"

# The test suites of the installed functions, with their helpers, in
# inst/tests: pkg test runs the test blocks of the .m files in the package's
# folders and the files whose names end in -tst, so each suite NAME.tst ships
# as tests/NAME-tst. The suites that need the source tree, test-only modules
# or GMT stay behind.
mkdir -p "$top/inst/tests"
for suite in zonetest softdens softstat softexact inzone zoneindex; do
  cp "octave/tests/$suite.tst" "$top/inst/tests/$suite-tst"
done
cp octave/tests/message_of.m octave/tests/soft_arguments.m octave/tests/soft_density_error_cases.m \
  octave/tests/soft_rule_id.m "$top/inst/tests/"

# The modules of mex/modules.mk and their sources in the tree's own layout:
# the core, the gateways and the host layer with the Octave backend (not the
# stand-in host, the other hosts' error exits nor the Windows build). Each
# module's help file goes to src/help/: the Makefile puts it beside its
# module in the package's architecture-dependent folder.
modules=$(sed -n 's/^modules *= *//p' mex/modules.mk)
mkdir -p "$top/src/help"
for m in $modules; do cp "mex/$m/$m.m" "$top/src/help/"; done
# The Octave functions a module serves and their private helpers, if any.
for m in $modules; do
  (cd "mex/$m" && find . -name '*.m' ! -path "./$m.m" -exec cp --parents -t "$top/inst" {} +)
done
cp --parents -t "$top/src" core/sources.mk mex/modules.mk mex/host/octave/mexfunction.map
find core mex \( -path mex/windows -o -path mex/host/standin -o -path mex/host/matlab \
  -o -path mex/host/classic \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' \) -exec cp --parents -t "$top/src" {} +

mkdir -p "$out"
archive="$(cd "$out" && pwd)/$name-$version.tar.gz"
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -czf "$archive" "$name-$version"
echo "$archive"
