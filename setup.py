"""Builds softzone._core with the project's own CMake, configured with
SOFTZONE_PYTHON_ONLY (the core and the Python front alone) for the
interpreter that runs this build, and puts the module into the package.
The package's metadata is in pyproject.toml."""
import importlib.util
import os
import platform
import shutil
import subprocess
import sys
import sysconfig

ROOT = os.path.dirname(os.path.abspath(__file__))

# Debian's packages for the whole build, as the README names them.
DEBIAN_PACKAGES = ("cmake g++ pybind11-dev python3-dev python3-numpy python3-venv python3-pip "
                   "python3-setuptools python3-wheel")
# Commands that build nothing and need none of the build's parts.
QUERIES = {"--help", "-h", "--help-commands", "--version", "--name", "clean", "sdist"}


def interpreter_text():
    """This interpreter, and the one a venv was made from, as the user knows them."""
    text = "%s (Python %s)" % (sys.executable, platform.python_version())
    if sys.prefix != sys.base_prefix:
        base = getattr(sys, "_base_executable", None)
        text += ", a venv of %s" % (base if base and base != sys.executable else sys.base_prefix)
    return text


def missing_parts():
    """What this interpreter and machine lack for the build, with Debian's package for each.

    pip runs setup.py's metadata commands first; without wheel they fail with
    setuptools' own "invalid command 'bdist_wheel'", and without numpy the
    CMake step fails much later. Checking here names them all at once.
    """
    missing = []
    if importlib.util.find_spec("setuptools") is None:
        missing.append("setuptools (python3-setuptools)")
    if importlib.util.find_spec("numpy") is None:
        missing.append("numpy (python3-numpy)")
    wheel_commands = {"bdist_wheel", "dist_info", "editable_wheel"}
    if ("setuptools.build_meta" in sys.modules or wheel_commands & set(sys.argv[1:])) \
            and importlib.util.find_spec("wheel") is None:
        missing.append("wheel (python3-wheel)")
    if not os.path.exists(os.path.join(sysconfig.get_paths()["include"], "Python.h")):
        missing.append("the C headers Python.h (python3-dev)")
    if shutil.which("cmake") is None:
        missing.append("cmake (cmake)")
    return missing


def require_build_parts():
    """Ends the build at once, naming the interpreter and what it lacks."""
    if QUERIES & set(sys.argv[1:]):
        return
    missing = missing_parts()
    if not missing:
        return
    lines = ["softzone cannot be built for %s: it lacks %s." % (interpreter_text(), ", ".join(missing))]
    if os.path.realpath(sys.base_prefix) == "/usr":
        lines.append("Install Debian's packages: sudo apt-get install " + DEBIAN_PACKAGES)
    else:
        lines += ["Debian's packages serve Debian's /usr/bin/python3 only; build with it:",
                  "  sudo apt-get install " + DEBIAN_PACKAGES,
                  "  /usr/bin/python3 -m venv --system-site-packages .venv",
                  "  .venv/bin/pip install --no-index --no-build-isolation ."]
    sys.exit("\n".join(lines))


# Before setuptools is imported, so that its absence gets the same message.
require_build_parts()

from setuptools import Extension, setup  # noqa: E402
from setuptools.command.build_ext import build_ext  # noqa: E402


class CMakeExtension(Extension):
    """An extension that CMake builds: setuptools compiles nothing itself."""

    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures and builds the module's target, then copies it into place."""

    def build_extension(self, ext):
        build_dir = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        package_dir = os.path.join(build_dir, "package", "softzone")
        jobs = os.environ.get("SOFTZONE_BUILD_JOBS", str(min(6, os.cpu_count() or 1)))
        subprocess.check_call([
            "cmake", "-S", ROOT, "-B", build_dir,
            "-DSOFTZONE_PYTHON_ONLY=ON",
            "-DCMAKE_BUILD_TYPE=Release",
            "-DPython3_EXECUTABLE=" + sys.executable,
            "-DSOFTZONE_PYTHON_PACKAGE_DIR=" + package_dir,
        ])
        subprocess.check_call(["cmake", "--build", build_dir, "--target", "softzone_python",
                               "-j", jobs])
        built = [f for f in os.listdir(package_dir) if f.startswith("_core.") and f.endswith(".so")]
        if len(built) != 1:
            raise RuntimeError("CMake did not build softzone._core into " + package_dir)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(package_dir, built[0]), target)
        # The version module CMake writes from the file VERSION.
        shutil.copyfile(os.path.join(package_dir, "_version.py"),
                        os.path.join(os.path.dirname(target), "_version.py"))


setup(ext_modules=[CMakeExtension("softzone._core")], cmdclass={"build_ext": CMakeBuild})
