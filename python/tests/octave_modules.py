"""Runs the toolbox's Octave modules on the tests' data, so that the package's
results can be compared with the modules' bit for bit. The build tells where
the modules and Octave are (SOFTZONE_OCTAVE_MEX_DIR, SOFTZONE_OCTAVE); tests
that need them skip when either is missing."""
import os
import subprocess
import tempfile

import numpy as np
import pytest

MEX_DIR = os.environ.get("SOFTZONE_OCTAVE_MEX_DIR", "")
OCTAVE = os.environ.get("SOFTZONE_OCTAVE", "")


def available(module):
    return bool(OCTAVE) and os.path.exists(os.path.join(MEX_DIR, module + ".mex"))


def require(module):
    if not available(module):
        pytest.skip("the Octave module %s is not built here" % module)


def run(script, arrays):
    """Writes each named float64 array to a file NAME.bin in a fresh folder,
    runs the Octave script there (with the modules on the path and the
    helper `get(name)` reading such a file back as a row), and returns the
    folder's NAME.out files as float64 arrays."""
    with tempfile.TemporaryDirectory() as work:
        for name, value in arrays.items():
            np.asarray(value, dtype=np.float64).tofile(os.path.join(work, name + ".bin"))
        prelude = (
            "addpath('%s');\n"
            "function v = get(name)\n f = fopen([name '.bin'], 'r'); v = fread(f, Inf, 'double')'; fclose(f);\nend\n"
            "function put(name, v)\n f = fopen([name '.out'], 'w'); fwrite(f, double(v), 'double'); fclose(f);\nend\n"
        ) % MEX_DIR
        with open(os.path.join(work, "run.m"), "w") as f:
            f.write("1;\n" + prelude + script)
        done = subprocess.run(
            [OCTAVE, "--quiet", "--norc", "--no-history", "--no-window-system", "run.m"],
            cwd=work, capture_output=True, text=True, timeout=600)
        assert done.returncode == 0, done.stdout + done.stderr
        out = {}
        for name in os.listdir(work):
            if name.endswith(".out"):
                out[name[:-4]] = np.fromfile(os.path.join(work, name), dtype=np.float64)
        return out
