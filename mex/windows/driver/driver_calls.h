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

// The floating-point control a host leaves for a module: the x87 control word
// (precision, rounding, exception masks) and the SSE control and status
// register without its exception flags, which any arithmetic sets.
struct FpControl {
  unsigned x87 = 0;
  unsigned sse = 0;
  bool operator==(const FpControl& o) const { return x87 == o.x87 && sse == o.sse; }
  bool operator!=(const FpControl& o) const { return !(*this == o); }
};

// The x87 control words every call is made under: 0x037F, what a MinGW program
// starts with (64-bit precision), and 0x027F, the default of Windows and of a
// host built with MSVC (53-bit precision). Both round to nearest and mask every
// exception. Without an x87 unit (neither x86 nor x86-64) there is one run,
// under whatever the system has.
const std::vector<unsigned>& x87ControlWords();

// Sets the x87 control word for the calls that follow (no effect without an
// x87 unit), and reads the control in force.
void setX87ControlWord(unsigned word);
FpControl fpControl();

// Sets the x87 control word and the SSE control to those of c.
void restoreFpControl(const FpControl& c);

// "0x027F".
std::string showControlWord(unsigned word);

// Empty when after is before; otherwise what the call changed.
std::string fpChange(const FpControl& before, const FpControl& after);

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
  // The floating-point control before the call and after it (after the error
  // exit too).
  FpControl fpBefore;
  FpControl fpAfter;
};

// Calls entry with the inputs and nlhs requested results, under the
// floating-point control in force.
Outcome run(StandinEntry entry, int nlhs, const std::vector<mxArray*>& inputs);

// An m x n real double array (values column-major), a row and a 1 x 1.
mxArray* matrix(std::size_t m, std::size_t n, const std::vector<double>& values = {});
mxArray* row(const std::vector<double>& values);
mxArray* scalar(double value);

// The bits of a double, for exact comparison and for the values file.
std::uint64_t bitsOf(double v);

// A double with all its digits.
std::string show(double v);

// Faults any call may show, whatever it computed, a change of the
// floating-point control among them; empty when there are none.
std::string hostFaults(const Outcome& o);

// Empty when the call ended through the error exit with exactly message and
// left nothing behind, the floating-point control as it was; otherwise what
// it did instead.
std::string expectError(const Outcome& o, const char* message);

}  // namespace driver

#endif  // MEX_WINDOWS_DRIVER_DRIVER_CALLS_H
