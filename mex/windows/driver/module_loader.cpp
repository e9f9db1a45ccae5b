/*
 * Turns a module file's path into a callable entry point, through LoadLibraryA on Windows and
 * dlopen elsewhere, and shortens paths to the names that reports show. A failure returns null with
 * the reason in why, which success leaves untouched. The library handle is not kept, so a loaded
 * module stays mapped for the rest of the process.
 */
#include "mex/windows/driver/module_loader.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace driver {

// The module's file name without its directory and without a trailing ".so".
std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The size test leaves a file called just ".so" whole. "a/softdens.so" gives "softdens", while
  // "softdens.mexw32" keeps its extension.
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
  return name;
}

StandinEntry loadEntry(const std::string& path, std::string& why) {
#if defined(_WIN32)
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) {
    why = "LoadLibrary failed, error " + std::to_string(GetLastError());
    return nullptr;
  }
  FARPROC found = GetProcAddress(handle, "mexFunction");
  if (found == nullptr) {
    why = "no export mexFunction";
    return nullptr;
  }
  StandinEntry entry;
  static_assert(sizeof entry == sizeof found, "entry and procedure addresses differ in size");
  std::memcpy(&entry, &found, sizeof entry);
  return entry;
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its pending message when read, so one call is kept and tested.
    const char* error = dlerror();
    why = error != nullptr ? error : "dlopen failed";
    return nullptr;
  }
  void* found = dlsym(handle, "mexFunction");
  if (found == nullptr) {
    why = "no export mexFunction";
    return nullptr;
  }
  StandinEntry entry;
  static_assert(sizeof entry == sizeof found, "entry and data addresses differ in size");
  std::memcpy(&entry, &found, sizeof entry);
  return entry;
#endif
}

}  // namespace driver
