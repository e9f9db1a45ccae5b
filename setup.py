"""Builds softzone._core with the project's own CMake, configured with
SOFTZONE_PYTHON_ONLY (the core and the Python front alone) for the
interpreter that runs this build, and puts the module into the package.
The package's metadata is in pyproject.toml."""
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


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


setup(ext_modules=[CMakeExtension("softzone._core")], cmdclass={"build_ext": CMakeBuild})
