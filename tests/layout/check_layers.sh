#!/usr/bin/env bash
# The layers as the sources show them: no file of the core includes anything
# but the core's own headers ("core/...") and the C++ standard library's
# (<name>, without extension or folder), and the core's source lists name only
# the core's files. Prints each offending line; fails when there is one.
#
#   check_layers.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2

failed=0
while IFS= read -r hit; do
  echo "FAIL $hit"
  failed=1
done < <(
  grep -rnE '^[[:space:]]*#[[:space:]]*include' core --include='*.h' --include='*.cpp' |
    grep -vE '#[[:space:]]*include[[:space:]]+"core/[a-z_/]+\.h"' |
    grep -vE '#[[:space:]]*include[[:space:]]+<[a-z_]+>'
)
while IFS= read -r hit; do
  echo "FAIL core/sources.mk names a file outside the core: $hit"
  failed=1
done < <(sed -n 's/^[a-z_0-9]* *= *//p' core/sources.mk | tr ' ' '\n' | grep . |
         grep -vE '^(core/[a-z_/]+\.cpp|\$\([a-z_0-9]+_core\))$')

[ "$failed" -eq 0 ] && echo "ok   the core includes only itself and the standard library"
exit "$failed"
