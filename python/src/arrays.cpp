/*
 * Turns Python arguments into the flat C-order doubles, edge ends and thread counts that the core
 * takes. An array passes through asNdarray, then a dtype check, then a shape check where its rows
 * are pairs, and only then a conversion, so numpy's forced cast never meets complex or object
 * values. readDoubles and readPairs end in convertDoubles, while readEdges goes through 64-bit
 * integers and shifts the indices to count from 1. The data pointer of a DoubleArray points into
 * the array held beside it, so it stays valid only while that array is held.
 */
#include "python/src/arrays.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/parallel/pieces.h"

namespace pyfront {

namespace {

using npy = py::detail::npy_api;

// numpy.asarray, looked up once.
py::object& numpyAsarray() {
  // Allocated and never deleted, so no static destructor drops a Python reference at process exit,
  // when the interpreter may already be gone.
  static py::object* fn = new py::object(py::module_::import("numpy").attr("asarray"));
  return *fn;
}

std::string dtypeName(const py::array& a) { return py::str(a.dtype()).cast<std::string>(); }

// True for float up to 64 bits and for every integer type.
bool isRealKind(const py::array& a) {
  const py::dtype dt = a.dtype();
  const char kind = dt.kind();
  // A long double also has kind 'f', so only its item size (12 or 16 bytes where it is wider than
  // a double) turns it away; bool ('b') and complex ('c') fail on the kind.
  return (kind == 'f' && dt.itemsize() <= 8) || kind == 'i' || kind == 'u';
}

void requireReal(const py::array& a, const char* name) {
  if (!isRealKind(a))
    throw py::type_error(std::string(name) +
                         " must hold real numbers (a float or integer dtype); got " + dtypeName(a));
}

// a as a C-contiguous aligned array of the given numpy type number, converted
// by numpy where it is not one already (the same array when it is).
py::array asContiguous(const py::array& a, int typeNumber) {
  auto& api = npy::get();
  PyObject* descr = api.PyArray_DescrFromType_(typeNumber);  // reference stolen below
  // FORCECAST makes numpy cast without refusing a loss of value, so exactness is the caller's to
  // check, as convertDoubles does. The two zeros leave the number of dimensions unrestricted.
  PyObject* converted = api.PyArray_FromAny_(
      a.ptr(), descr, 0, 0,
      npy::NPY_ARRAY_ENSUREARRAY_ | npy::NPY_ARRAY_C_CONTIGUOUS_ | npy::NPY_ARRAY_ALIGNED_ |
          npy::NPY_ARRAY_FORCECAST_,
      nullptr);
  if (converted == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::array>(converted);
}

bool usableAsIs(const py::array& a) {
  // check_ looks at the type and layout but not at alignment, which a view into a packed record
  // can lack, so that flag is read separately.
  return py::array_t<double, py::array::c_style>::check_(a) &&
         (a.flags() & npy::NPY_ARRAY_ALIGNED_) != 0;
}

// Fails unless every 64-bit integer of source is the double at the same
// place of converted: float64 holds every integer up to 2^53 exactly, and
// only some above.
void requireExactIntegers(const py::array& source, const py::array& converted, const char* name) {
  // Signed and unsigned sources are compared in their own 64-bit type, since neither type holds
  // the other's whole range.
  const bool isUnsigned = source.dtype().kind() == 'u';
  const auto* d = static_cast<const double*>(converted.data());
  const auto n = static_cast<std::size_t>(converted.size());
  const py::array ints = asContiguous(source, isUnsigned ? npy::NPY_ULONGLONG_ : npy::NPY_LONGLONG_);
  for (std::size_t i = 0; i < n; ++i) {
    bool exact;
    std::string text;
    if (isUnsigned) {
      const auto v = static_cast<const unsigned long long*>(ints.data())[i];
      // The bound is tested first because casting a double of 2^64 or more to a 64-bit integer is
      // undefined; 2^64 - 1 rounds up to 2^64 and fails here. Below that the round trip decides:
      // 9007199254740993 becomes 9007199254740992.0, which casts back to a different integer.
      exact = d[i] < 18446744073709551616.0 && static_cast<unsigned long long>(d[i]) == v;
      text = std::to_string(v);
    } else {
      const auto v = static_cast<const long long*>(ints.data())[i];
      // -2^63 is an exact double and a valid long long, so the lower bound is included; 2^63, to
      // which the largest long long rounds, is not.
      exact = d[i] >= -9223372036854775808.0 && d[i] < 9223372036854775808.0 &&
              static_cast<long long>(d[i]) == v;
      text = std::to_string(v);
    }
    if (!exact)
      throw py::value_error(std::string(name) + " holds the integer " + text + " (element " +
                            std::to_string(i) +
                            " in C order), which float64 cannot represent exactly");
  }
}

// The doubles of a, whose values the caller has found real.
DoubleArray convertDoubles(const py::array& a, const char* name) {
  DoubleArray out;
  if (usableAsIs(a)) {
    out.array = a;
  } else {
    out.array = asContiguous(a, npy::NPY_DOUBLE_);
    const py::dtype dt = a.dtype();
    // Narrower integers skip the check: 32 bits stay far below 2^53, so their doubles are exact.
    if (dt.kind() != 'f' && dt.itemsize() == 8) requireExactIntegers(a, out.array, name);
  }
  out.data = static_cast<const double*>(out.array.data());
  out.size = static_cast<std::size_t>(out.array.size());
  // A 0-d array leaves shape empty while size is 1.
  for (py::ssize_t k = 0; k < out.array.ndim(); ++k)
    out.shape.push_back(static_cast<std::size_t>(out.array.shape(k)));
  return out;
}

// Fails unless a is (N, 2): a (2, N) array gets a hint to transpose it.
void requirePairShape(const py::array& a, const char* name, const char* rows) {
  if (a.ndim() == 2 && a.shape(1) == 2) return;
  // The first letter of rows picks the noun, so the text for coordinates has to start with 'x' and
  // the text for edges must not.
  std::string text = std::string(name) + " must be an (N, 2) array, one (" + rows +
                     ") row per " + (rows[0] == 'x' ? "point" : "edge") + "; got shape " +
                     shapeText(a);
  // A 2 x 2 array has already returned above and is read as two rows, so the hint is given only
  // where the second dimension is not 2.
  if (a.ndim() == 2 && a.shape(0) == 2) text += " (for a 2 x N array pass its transpose, .T)";
  throw py::value_error(text);
}

std::string number(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

}  // namespace

py::array asNdarray(py::handle obj, const char* name) {
  if (npy::get().PyArray_Check_(obj.ptr())) return py::reinterpret_borrow<py::array>(obj);
  try {
    py::object a = numpyAsarray()(obj);
    return py::reinterpret_steal<py::array>(a.release());
  } catch (py::error_already_set& e) {
    const std::string text = std::string(name) + " cannot be read as an array: " +
                             py::str(e.value()).cast<std::string>();
    // Only a TypeError from numpy keeps its kind; any other failure reaches the caller as a
    // ValueError.
    if (e.matches(PyExc_TypeError)) throw py::type_error(text);
    throw py::value_error(text);
  }
}

std::string shapeText(const py::array& a) {
  std::string text = "(";
  for (py::ssize_t k = 0; k < a.ndim(); ++k) {
    if (k > 0) text += ", ";
    text += std::to_string(a.shape(k));
  }
  // One dimension is written as Python writes such a tuple, "(3,)"; a 0-d array gives "()".
  if (a.ndim() == 1) text += ",";
  return text + ")";
}

DoubleArray readDoubles(py::handle obj, const char* name) {
  const py::array a = asNdarray(obj, name);
  requireReal(a, name);
  return convertDoubles(a, name);
}

DoubleArray readPairs(py::handle obj, const char* name, bool finite, bool allowEmpty) {
  const py::array a = asNdarray(obj, name);
  requireReal(a, name);
  requirePairShape(a, name, "x, y");
  if (!allowEmpty && a.shape(0) == 0)
    throw py::value_error(std::string(name) + " must hold at least one vertex; got shape " +
                          shapeText(a));
  DoubleArray out = convertDoubles(a, name);
  if (finite) {
    for (std::size_t i = 0; i < out.size; ++i) {
      if (!std::isfinite(out.data[i])) {
        // Each row holds two doubles, so a NaN at i = 5 is reported as row 2, with elements 4 and
        // 5 printed.
        const std::size_t row = i / 2;
        throw py::value_error(std::string(name) + " must hold finite coordinates; row " +
                              std::to_string(row) + " is (" + number(out.data[2 * row]) + ", " +
                              number(out.data[2 * row + 1]) + ")");
      }
    }
  }
  return out;
}

std::vector<double> readEdges(py::handle obj, const char* name, std::size_t vertexCount) {
  const py::array a = asNdarray(obj, name);
  const char kind = a.dtype().kind();
  if (kind != 'i' && kind != 'u')
    throw py::type_error(std::string(name) +
                         " must be an integer array of vertex indices counted from 0; got " +
                         dtypeName(a));
  requirePairShape(a, name, "first, second vertex index");
  const auto count = static_cast<std::size_t>(a.shape(0));
  const bool isUnsigned = kind == 'u';
  // Every integer width is widened to 64 bits here, so the range test below sees the value the
  // caller gave, before any rounding to double.
  const py::array ints = asContiguous(a, isUnsigned ? npy::NPY_ULONGLONG_ : npy::NPY_LONGLONG_);
  std::vector<double> ends(2 * count);
  const std::string range = std::string(name) + " must hold vertex indices from 0 to " +
                            std::to_string(vertexCount - 1) + " (len(nodes) - 1); edge ";
  for (std::size_t i = 0; i < 2 * count; ++i) {
    unsigned long long value;
    if (isUnsigned) {
      value = static_cast<const unsigned long long*>(ints.data())[i];
      if (!(value < vertexCount))
        throw py::value_error(range + std::to_string(i / 2) + " has " + std::to_string(value));
    } else {
      const long long v = static_cast<const long long*>(ints.data())[i];
      // The sign is tested before the cast, so the cast keeps the value, and the message shows the
      // negative index as given.
      if (v < 0 || static_cast<unsigned long long>(v) >= vertexCount)
        throw py::value_error(range + std::to_string(i / 2) + " has " + std::to_string(v));
      value = static_cast<unsigned long long>(v);
    }
    // With 4 vertices the row (3, 0) becomes 4.0, 1.0. The addition cannot wrap, because value is
    // below vertexCount.
    ends[i] = static_cast<double>(value + 1);
  }
  return ends;
}

unsigned readThreads(py::handle obj) {
  if (obj.is_none()) return 0;
  // A Python bool is an int and would pass PyNumber_Index as 0 or 1, so it has to be refused
  // first.
  if (PyBool_Check(obj.ptr())) throw py::type_error("threads must be an integer or None; got a bool");
  // Takes ints and objects with __index__, such as numpy integers, but not floats. The result is a
  // new reference, dropped once its value has been read.
  PyObject* index = PyNumber_Index(obj.ptr());
  if (index == nullptr) {
    PyErr_Clear();
    throw py::type_error("threads must be an integer or None; got " +
                         py::str(py::type::of(obj).attr("__name__")).cast<std::string>());
  }
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(index, &overflow);
  Py_DECREF(index);
  // On overflow value is -1, whichever the sign, so it is compared with 1 only when overflow is 0;
  // otherwise a huge positive count would be refused as too small.
  if (overflow < 0 || (overflow == 0 && value < 1))
    throw py::value_error("threads must be at least 1; got " + py::str(obj).cast<std::string>());
  // 10**30 sets overflow to 1 and 5000000000 exceeds a 32-bit unsigned; both give the largest
  // unsigned.
  if (overflow > 0 || value > static_cast<long long>(std::numeric_limits<unsigned>::max()))
    return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(value);
}

unsigned coreThreads(unsigned requested) {
  // 0 can only stand for None here, since readThreads refuses an integer below 1.
  return requested == 0 ? parallel::threadSetting() : requested;
}

}  // namespace pyfront
