// The core's runtime as the Python front uses it: computations without the
// GIL that answer Ctrl-C, and the core's pool at fork and at exit.
//
// Rules a binding relies on:
//  - runWithoutGil(f) runs f() with the GIL released; between the chunks of
//    the core's interruptible runs (the zone index's classification, inzone,
//    the exact integrals' batches) the calling thread, if it is Python's main
//    thread, takes the GIL back at most every 10 ms and runs Python's signal
//    handlers (PyErr_CheckSignals). When a handler raises (SIGINT's raises
//    KeyboardInterrupt), no further chunk begins and, once the begun chunks
//    have ended, runWithoutGil throws that exception (pybind11's
//    error_already_set); what f wrote is then incomplete and the binding
//    discards it. A call shorter than 10 ms is never checked; threads other
//    than the main one never run the handlers, as in Python itself;
//  - initRuntime(m), once when the module is imported: registers the fork
//    handlers (a child forked while the pool exists gets a fresh, unstarted
//    pool; multiprocessing's fork start method, dask's forked workers) and an
//    atexit function that stops and joins the pool before the interpreter
//    finalises.
#ifndef PYTHON_SRC_RUNTIME_H
#define PYTHON_SRC_RUNTIME_H

#include <pybind11/pybind11.h>

#include <chrono>
#include <exception>

#include "core/parallel/pieces.h"

namespace pyfront {

namespace py = pybind11;

// What the signal check of one call keeps.
struct SignalCheck {
  bool mainThread = false;
  bool raised = false;  // a handler raised; its exception is set
  std::chrono::steady_clock::time_point next;
};

// InterruptCheck::Pending for a SignalCheck.
bool pythonSignalPending(void* check);

// Whether the calling thread is Python's main thread.
bool onMainThread();

// Runs f() without the GIL under the signal check; see the rules.
template <class F>
void runWithoutGil(F&& f) {
  SignalCheck state;
  state.mainThread = onMainThread();
  state.next = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
  try {
    py::gil_scoped_release release;
    const parallel::InterruptCheck check(&pythonSignalPending, &state);
    f();
  } catch (...) {
    if (state.raised) throw py::error_already_set();
    throw;
  }
  if (state.raised) throw py::error_already_set();
}

// Registers the fork handlers and the exit hook; see the rules.
void initRuntime(py::module_& m);

}  // namespace pyfront

#endif  // PYTHON_SRC_RUNTIME_H
