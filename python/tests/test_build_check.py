"""setup.py's check of the interpreter it builds for: without numpy, wheel or
setuptools the build stops before setuptools runs, with one message naming
the interpreter and every missing part with its Debian package (rather than
setuptools' "invalid command 'bdist_wheel'"); and the package's version, in
its metadata and as softzone.__version__, is the file VERSION's."""
import os
import subprocess
import sys

import pytest

SETUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "setup.py")


def run_setup(*args, isolated):
    """setup.py run by this interpreter; isolated: without its site folders
    (-S -I), so that numpy, wheel and setuptools cannot be imported."""
    flags = ["-S", "-I"] if isolated else []
    return subprocess.run([sys.executable, *flags, SETUP, *args], capture_output=True, text=True,
                          cwd=os.path.dirname(SETUP), timeout=120)


@pytest.mark.parametrize("command, parts", [
    ("bdist_wheel", ["setuptools (python3-setuptools)", "numpy (python3-numpy)", "wheel (python3-wheel)"]),
    ("build_ext", ["setuptools (python3-setuptools)", "numpy (python3-numpy)"]),
])
def test_missing_parts_are_named_at_once(command, parts):
    out = run_setup(command, isolated=True)
    assert out.returncode == 1
    first = out.stderr.splitlines()[0]
    assert first.startswith("softzone cannot be built for %s (Python " % sys.executable), first
    assert first.endswith("it lacks %s." % ", ".join(parts)), first
    assert "apt-get install" in out.stderr and "Traceback" not in out.stderr


def test_a_query_runs_without_the_check_and_the_version_is_the_projects():
    out = run_setup("--version", isolated=False)
    assert out.returncode == 0 and "cannot be built" not in out.stderr
    with open(os.path.join(os.path.dirname(SETUP), "VERSION")) as f:
        version = f.read().strip()
    assert out.stdout.strip().splitlines()[-1] == version
    import softzone
    assert softzone.__version__ == version
