// The backend's part of the module's runtime (host_runtime.h) for the 32-bit
// Windows hosts: they offer a module no unload hook and no interrupt flag,
// and those builds have no threads, so the host is told nothing.
#include "mex/host/host_runtime.h"

namespace mexhost {

void registerUnloadHook(void (*)()) {}

parallel::InterruptCheck::Pending hostInterruptCheck() { return nullptr; }

}  // namespace mexhost
