// The stand-in host's part of the module's runtime (host_runtime.h): it keeps
// the unload hook a module registers, and runs it when a test unloads the
// module (standin::unload), as a real host does when it clears a module. It
// has no interrupt flag.
#include "mex/host/host_runtime.h"
#include "mex/host/standin/standin.h"

namespace {

void (*gUnloadHook)() = nullptr;

}  // namespace

namespace mexhost {

void registerUnloadHook(void (*hook)()) { gUnloadHook = hook; }

parallel::InterruptCheck::Pending hostInterruptCheck() { return nullptr; }

}  // namespace mexhost

namespace standin {

bool unload() {
  void (*hook)() = gUnloadHook;
  gUnloadHook = nullptr;
  if (hook != nullptr) hook();
  return hook != nullptr;
}

}  // namespace standin
