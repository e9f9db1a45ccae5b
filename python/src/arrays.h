// The Python front's reading of its array arguments: numpy arrays (or
// anything numpy.asarray takes) turned into the plain doubles and counts the
// core takes, and the errors a caller meets for what cannot be turned.
//
// Rules a caller relies on:
//  - Every function here runs with the GIL held. A failure raises TypeError
//    (the wrong kind of values: complex, bool, object, text, float128) or
//    ValueError (a wrong shape or value) through pybind11, with a message that
//    starts with the argument's name; nothing the caller owns is changed.
//  - A C-contiguous, aligned, native-order float64 array is used as it is,
//    never copied. Any other real array (float16, float32, any integer type,
//    any strides, Fortran order) is converted once into a new C-contiguous
//    float64 array with the same values; an integer that float64 cannot hold
//    exactly is a ValueError, never rounded.
//  - The returned record keeps the array it reads alive.
#ifndef PYTHON_SRC_ARRAYS_H
#define PYTHON_SRC_ARRAYS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pyfront {

namespace py = pybind11;

// A C-contiguous float64 array and what the core reads of it.
struct DoubleArray {
  py::array array;               // owns data (the caller's array or a converted copy)
  const double* data = nullptr;  // its values in C order
  std::vector<std::size_t> shape;
  std::size_t size = 0;          // the product of shape
};

// The array obj as numpy sees it: itself when it is an ndarray, else
// numpy.asarray(obj); a ValueError naming the argument when numpy cannot.
py::array asNdarray(py::handle obj, const char* name);

// The shape of a as a text, "(3, 2)".
std::string shapeText(const py::array& a);

// obj as float64 values in C order. Rejects any kind of value but float
// (up to 64 bits) and integer with a TypeError.
DoubleArray readDoubles(py::handle obj, const char* name);

// An (N, 2) array of x, y rows, as the core's pairs. A (2, N) array with
// N != 2 gets a message that says how to pass it. finite: reject NaN and
// infinite coordinates (ValueError). allowEmpty: accept N = 0.
DoubleArray readPairs(py::handle obj, const char* name, bool finite, bool allowEmpty);

// An (E, 2) array of integer vertex indices counted from 0, each in
// 0..vertexCount-1, as the core's edge ends: the same pairs as doubles
// counted from 1. Floats are a TypeError (as for numpy's own indexing),
// negative or too large indices a ValueError naming the first one. Zero
// rows give no edge ends (a polygon without edges, which holds no point).
std::vector<double> readEdges(py::handle obj, const char* name, std::size_t vertexCount);

// The thread count argument: None gives 0 (the core's setting), otherwise an
// integer (not a bool) of at least 1; one past what unsigned holds gives its
// largest value (the core caps the count anyway).
unsigned readThreads(py::handle obj);

// The threads a computation asked for with readThreads runs on: the core's
// setting (parallel::threadSetting, SOFTZONE_NUM_THREADS or every core)
// for 0, else the number given.
unsigned coreThreads(unsigned requested);

}  // namespace pyfront

#endif  // PYTHON_SRC_ARRAYS_H
