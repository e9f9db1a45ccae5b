#!/usr/bin/env bash
# The README's offline install in a fresh venv, on a copy of the sources:
#   /usr/bin/python3 -m venv --system-site-packages .venv
#   .venv/bin/pip install --no-index --no-build-isolation .
# then an import from another folder and one call of each function.
#
#   install_test.sh SOURCE_DIR PYTHON
set -euo pipefail
source_dir=$1
python=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources as a fresh checkout holds them, without any build tree.
mkdir "$work/src"
(cd "$source_dir" && tar cf - --exclude='./build*' --exclude=./.git --exclude=./.venv \
  --exclude='*.egg-info' --exclude=__pycache__ .) | (cd "$work/src" && tar xf -)

cd "$work/src"
"$python" -m venv --system-site-packages .venv
.venv/bin/pip install --no-index --no-build-isolation . >"$work/pip.log" 2>&1 || {
  cat "$work/pip.log"
  exit 1
}

cd "$work"
SOFTZONE_SOURCE="$work/src" "$work/src/.venv/bin/python" - <<'PY'
import os
import numpy as np
import softzone

here = os.path.dirname(softzone.__file__)
assert "site-packages" in here, here
for name in ("py.typed", "__init__.pyi"):
    assert os.path.exists(os.path.join(here, name)), name
inside, on = softzone.zonetest([[0.5, 0.5], [2, 0.5], [1, 0.5]], [[0, 0], [1, 0], [1, 1], [0, 1]])
assert inside.tolist() == [True, False, True] and on.tolist() == [False, False, True]
I, err, status = softzone.softdens(1, 3, [0, 1, 2], [0.5, 0.5], 1.0, 1.0, 1e-9, 1e-9)
assert abs(I - 0.3413447) < 1e-6 and status == 0
with open(os.path.join(os.environ["SOFTZONE_SOURCE"], "VERSION")) as f:
    version = f.read().strip()
from importlib.metadata import version as installed_version
assert softzone.__version__ == installed_version("softzone") == version, (softzone.__version__, version)
print("installed", softzone.__version__, "in", here)
PY
