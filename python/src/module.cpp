// The compiled part of the softzone package: the core's computations for
// numpy arrays. The package's Python layer (python/softzone/__init__.py)
// documents and re-exports them; nothing here is meant to be called directly.
#include <pybind11/pybind11.h>

#include "python/src/bindings.h"
#include "python/src/runtime.h"

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled core of softzone; use the softzone package instead.";
  pyfront::bindZone(m);
  pyfront::bindInzone(m);
  pyfront::bindSoft(m);
  pyfront::bindExact(m);
  pyfront::initRuntime(m);
}
