#!/usr/bin/env bash
# The version is written once, in the file VERSION: every build and package
# takes it from there (CMake's project(), the Windows modules' resources, the
# Python package's metadata and __version__, the Octave package's
# DESCRIPTION). This check fails when a copy comes back, and when a text that
# must name the version (NEWS's heading, the README's archive names) names
# another.
# Usage: check_version.sh SOURCE_DIR
set -euo pipefail
cd "$1"
status=0
fail() { echo "$*" >&2; status=1; }

version=$(head -n 1 VERSION)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "VERSION holds '$version', not a version such as 1.2.3"
[ "$(wc -l <VERSION)" -eq 1 ] || fail "VERSION must be one line"

# No second definition.
grep -nE '^project\([A-Za-z_]+ VERSION [0-9]' CMakeLists.txt mex/windows/cross/CMakeLists.txt &&
  fail "a project() names its version itself instead of reading VERSION"
grep -nE '^version *= *"' pyproject.toml && fail "pyproject.toml names the version instead of reading VERSION"
grep -nE '^Version:' octave/package/DESCRIPTION &&
  fail "octave/package/DESCRIPTION names the version (tools/package.sh writes it from VERSION)"
grep -rnE '__version__ *= *["'"'"']' python/softzone && fail "python/softzone names the version (CMake writes _version.py)"

# Texts that name the version name this one.
head -n 1 octave/package/NEWS | grep -q "softzone $version\$" ||
  fail "octave/package/NEWS does not start with the changes of softzone $version"
while read -r named; do
  [ "$named" = "softzone-$version.tar.gz" ] || fail "README.md names $named, not softzone-$version.tar.gz"
done < <(grep -oE 'softzone-[0-9][0-9.]*[0-9]\.tar\.gz' README.md)
exit $status
