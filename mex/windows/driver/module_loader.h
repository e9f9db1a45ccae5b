// The driver's modules: a module file loaded by its name, as a host loads it,
// and what its name says of it.
#ifndef MEX_WINDOWS_DRIVER_MODULE_LOADER_H
#define MEX_WINDOWS_DRIVER_MODULE_LOADER_H

#include <string>

#include "mex/host/standin/standin_driver.h"

namespace driver {

struct Module {
  std::string path;
  std::string function;  // zonetest, softdens, softstat
  bool logical700;       // the .mexw32 build
  StandinEntry entry;
};

// The module's file name without its directory and without a trailing ".so".
std::string baseName(const std::string& path);

// Loads the module file and finds its entry; null when either fails, with why.
StandinEntry loadEntry(const std::string& path, std::string& why);

}  // namespace driver

#endif  // MEX_WINDOWS_DRIVER_MODULE_LOADER_H
