// What a module keeps between calls (the core's pool of threads) and what its
// host must be told of it: the unload hook, the fork handlers and the check
// for a pending interrupt.
//
// Rules a gateway relies on:
//  - holdRuntime() at the start of mexFunction, in every module that runs on
//    the core's threads. Each call registers the module's unload hook with
//    the host (Octave and MATLAB: mexAtExit, whose hook they run when they
//    clear the function: clear functions, clear all, clear <name>, MATLAB's
//    clear mex, and at exit); the first call of a load also registers the
//    fork handlers (pthread_atfork where there is one), so that a forked
//    child starts a pool of its own. The hook stops and joins the core's
//    pool, so that none of the module's code runs on once the host unloads
//    it; a later call starts the pool again. Octave runs the hook of a
//    cleared function object when that object goes, which a function handle
//    can delay while the module stays loaded for a newer one: the hook
//    therefore touches nothing but the pool, and a module frees what it
//    keeps between calls when its code is unloaded (mex/prepared). A host
//    without an unload hook (the 32-bit Windows hosts) is told nothing; those
//    builds have no threads;
//  - an InterruptWatch, for its lifetime, lets the core's interruptible runs
//    on the calling thread learn of an interrupt the host has caught (Octave:
//    the flag its signal handler sets, handled as Octave itself handles it:
//    an interrupt leaves the run and the gateway by Octave's interrupt
//    exception, once the begun pieces have ended, and Octave frees the
//    call's arrays and blocks). A host that gives a module no way to learn
//    of it (MATLAB, the 32-bit Windows hosts, the stand-in host) gets no
//    check and the call runs to its end. Keep a watch only around the core's
//    computations: no host entry that may end the call by other means than
//    an exception (a longjmp) may run while one lives.
#ifndef MEX_HOST_HOST_RUNTIME_H
#define MEX_HOST_HOST_RUNTIME_H

#include <optional>

#include "core/parallel/pieces.h"

namespace mexhost {

// Registers the unload hook (and, once, the fork handlers); see the rules.
void holdRuntime();

// The host's interrupt check on the calling thread while it lives.
class InterruptWatch {
 public:
  InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  std::optional<parallel::InterruptCheck> check_;
};

// Supplied by each backend (mex/host/octave, mex/host/matlab, the stand-in,
// mex/host/classic for the 32-bit Windows hosts):

// Registers hook as the module's unload hook with the host, if it has one.
void registerUnloadHook(void (*hook)());

// The host's check for a pending interrupt, or null where it has none.
parallel::InterruptCheck::Pending hostInterruptCheck();

}  // namespace mexhost

#endif  // MEX_HOST_HOST_RUNTIME_H
