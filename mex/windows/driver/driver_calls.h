// One call of a module's entry through the stand-in host's plain C face, the
// arrays a case passes, and the checks every call must pass.
#ifndef MEX_WINDOWS_DRIVER_DRIVER_CALLS_H
#define MEX_WINDOWS_DRIVER_DRIVER_CALLS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mex/host/standin/standin_driver.h"

namespace driver {

// What one call did, read back through the stand-in's C face.
struct Outcome {
  bool failed = false;
  std::string message;
  std::vector<mxArray*> slots;
  std::vector<std::string> created;
  std::vector<std::string> console;
  bool storedOutsideSlots = false;
  std::size_t unreleasedBlocks = 0;
  bool badFree = false;
};

// Calls entry with the inputs and nlhs requested results.
Outcome run(StandinEntry entry, int nlhs, const std::vector<mxArray*>& inputs);

// An m x n real double array (values column-major), a row and a 1 x 1.
mxArray* matrix(std::size_t m, std::size_t n, const std::vector<double>& values = {});
mxArray* row(const std::vector<double>& values);
mxArray* scalar(double value);

// The bits of a double, for exact comparison and for the values file.
std::uint64_t bitsOf(double v);

// A double with all its digits.
std::string show(double v);

// Faults any call may show, whatever it computed; empty when there are none.
std::string hostFaults(const Outcome& o);

// Empty when the call ended through the error exit with exactly message and
// left nothing behind; otherwise what it did instead.
std::string expectError(const Outcome& o, const char* message);

}  // namespace driver

#endif  // MEX_WINDOWS_DRIVER_DRIVER_CALLS_H
