# Debian packages the scripts need, and the one way they install them: as
# root they are installed, otherwise the exact command is printed. Sourced by
# the scripts in tools/.

# Packages for building the modules, and for running them in Octave (the
# demo draws through gnuplot into a PNG): all the demo needs.
SOFTZONE_BUILD_PACKAGES="cmake g++ make"
SOFTZONE_OCTAVE_PACKAGES="octave liboctave-dev gnuplot-nox fonts-freefont-otf"
# GoogleTest, for every build beyond the modules alone (the C++ tests).
SOFTZONE_GTEST_PACKAGES="libgtest-dev"
# What the test suite needs beyond the build: GoogleTest, and GMT with its DCW
# country borders for comparing inzone with inpolygon.
SOFTZONE_TEST_PACKAGES="$SOFTZONE_GTEST_PACKAGES gmt gmt-dcw"
# Packages for the Python package and its tests (shapely for Zone.from_shapely;
# venv, pip, setuptools and wheel for the offline install test; dask, distributed,
# zarr and psutil for softzone.dask and its local-cluster tests).
SOFTZONE_PYTHON_PACKAGES="python3-dev python3-numpy pybind11-dev python3-pytest python3-hypothesis python3-shapely python3-venv python3-pip python3-setuptools python3-wheel python3-dask python3-distributed python3-zarr python3-psutil"
# Packages for the benchmarks (not needed by the build or the tests).
SOFTZONE_BENCH_PACKAGES="libbenchmark-dev libgeos++-dev libgeos-dev python3-matplotlib python3-shapely gmt gmt-dcw"
# Packages for the 32-bit Windows modules and running them under Wine.
SOFTZONE_WINDOWS_PACKAGES="g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 wine wine32:i386"

# Prints the packages of the list that are not installed.
missing_packages() {
  local p out=""
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      out="$out $p"
    fi
  done
  echo "$out"
}

# Installs the missing packages of the list as root; otherwise prints the
# command and fails.
ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:"
    echo "  sudo apt-get install --no-install-recommends$missing"
    return 1
  fi
  case "$missing" in
    *:i386*) dpkg --print-foreign-architectures | grep -q i386 || dpkg --add-architecture i386 ;;
  esac
  echo "Installing:$missing"
  apt-get update -q >/dev/null
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >/dev/null
}
