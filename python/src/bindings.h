// The parts of the Python module softzone._core, each adding its functions
// and classes to the module. The public package (python/softzone) wraps them
// in plain Python functions with the user's documentation.
#ifndef PYTHON_SRC_BINDINGS_H
#define PYTHON_SRC_BINDINGS_H

#include <pybind11/pybind11.h>

namespace pyfront {

// zonetest and the prepared zone (zone_binding.cpp).
void bindZone(pybind11::module_& m);

// inzone, Octave's inpolygon over NaN-separated rings (inzone_binding.cpp).
void bindInzone(pybind11::module_& m);

// softdens and softstat (soft_binding.cpp).
void bindSoft(pybind11::module_& m);

// The exact soft-data integrals over batches of normal densities
// (exact_binding.cpp).
void bindExact(pybind11::module_& m);

}  // namespace pyfront

#endif  // PYTHON_SRC_BINDINGS_H
