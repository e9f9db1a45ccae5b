#!/usr/bin/env bash
# Builds the GNU Octave package archive softzone-<version>.tar.gz into the
# given directory (default: build/package): DESCRIPTION, INDEX and COPYING,
# the help files under inst/, and under src/ the module sources with the
# Makefile that `pkg install` runs (mkoctfile --mex). Prints the archive's path.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/package}

name=softzone
version=$(sed -n 's/^Version: *//p' octave/package/DESCRIPTION)
project_version=$(sed -n 's/^project(softzone VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
  echo "octave/package/DESCRIPTION has version $version, CMakeLists.txt has $project_version" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top="$stage/$name-$version"
mkdir -p "$top/inst" "$top/src"
cp octave/package/DESCRIPTION octave/package/INDEX octave/package/COPYING "$top/"
cp octave/inst/zonetest.m octave/inst/softdens.m octave/inst/softstat.m "$top/inst/"
cp octave/package/Makefile "$top/src/Makefile"

# The sources of the three modules, in the tree's own layout.
for dir in host host/octave zonetest softdata softdens softstat; do
  mkdir -p "$top/src/$dir"
  find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.map' \) \
    -exec cp {} "$top/src/$dir/" \;
done

mkdir -p "$out"
archive="$(cd "$out" && pwd)/$name-$version.tar.gz"
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -czf "$archive" "$name-$version"
echo "$archive"
