// The module's runtime as host_runtime.h describes it, on the backend's
// unload hook and interrupt check and on the core's pool.
#include "mex/host/host_runtime.h"

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#define MEXHOST_FORK_HANDLERS 1
#endif

namespace mexhost {

namespace {

// The unload hook: the pool's threads end before the module's code goes.
void unloadHook() { parallel::stopPool(); }

}  // namespace

void holdRuntime() {
  registerUnloadHook(&unloadHook);
#if defined(MEXHOST_FORK_HANDLERS)
  static const int forkHandlers =
      pthread_atfork(parallel::prepareFork, parallel::parentAfterFork, parallel::childAfterFork);
  (void)forkHandlers;
#endif
}

InterruptWatch::InterruptWatch() {
  if (const parallel::InterruptCheck::Pending pending = hostInterruptCheck()) check_.emplace(pending, nullptr);
}

}  // namespace mexhost
