// The Python front's runtime (runtime.h): Python's signal handlers between
// the core's chunks, the fork handlers and the exit hook of the core's pool.
#include "python/src/runtime.h"

#include <pthread.h>

namespace pyfront {

namespace {

// The main thread's identity, as the threading module gives it at import.
unsigned long gMainThread = 0;

}  // namespace

bool onMainThread() { return gMainThread != 0 && PyThread_get_thread_ident() == gMainThread; }

// Runs the handlers at most every 10 ms, with the GIL taken back; true once
// one has raised.
bool pythonSignalPending(void* check) {
  auto* state = static_cast<SignalCheck*>(check);
  if (!state->mainThread) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < state->next) return false;
  state->next = now + std::chrono::milliseconds(10);
  const py::gil_scoped_acquire gil;
  if (PyErr_CheckSignals() != 0) state->raised = true;
  return state->raised;
}

void initRuntime(py::module_& m) {
  gMainThread = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
  static const int forkHandlers =
      pthread_atfork(parallel::prepareFork, parallel::parentAfterFork, parallel::childAfterFork);
  (void)forkHandlers;
  // The pool's threads end before the interpreter does; a call still running
  // on a daemon thread finishes its pieces on its own thread.
  py::module_::import("atexit").attr("register")(py::cpp_function([] {
    const py::gil_scoped_release release;
    parallel::stopPool();
  }));
  m.def("pool_threads", &parallel::poolThreads,
        "The threads of the core's pool running now (0 before the first call that wants more than one).");
}

}  // namespace pyfront
