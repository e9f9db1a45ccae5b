#!/usr/bin/env bash
# Runs the module driver under 32-bit Wine, headless, in a fresh Wine prefix
# that is removed afterwards, and passes on its output (with Unix line ends)
# and its exit status.
#
#   run_wine.sh WINE WINESERVER DRIVER.exe [DRIVER OPTIONS] MODULE...
set -uo pipefail
wine=$1 wineserver=$2 driver=$3
shift 3

prefix=$(mktemp -d "${TMPDIR:-/tmp}/softzone-wine.XXXXXX")
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT

export WINEPREFIX=$prefix
export HOME=${HOME:-$prefix}
export WINEDEBUG=-all
export WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# The driver and the stand-in host's DLLs sit together; files (the modules,
# the reference values) are given by their names as Wine sees them, options
# as they are.
cd "$(dirname "$driver")" || exit 1
args=()
for a in "$@"; do
  case $a in
    --*) args+=("$a") ;;
    *) args+=("Z:$(realpath -m "$a" | tr / '\\')") ;;
  esac
done

"$wine" "$(basename "$driver")" "${args[@]}" </dev/null 2>wine-stderr.log | tr -d '\r'
status=${PIPESTATUS[0]}
"$wineserver" -w
if [ "$status" -ne 0 ]; then
  echo >&2
  echo "module driver exited with status $status; Wine's messages:" >&2
  cat wine-stderr.log >&2
fi
exit "$status"
