// The stand-in host: an in-process implementation of the host entries of
// mexhost.h, used by every C++ test. It keeps real double arrays (column-major)
// and one-byte logicals, books every mxMalloc/mxFree, captures the console, and
// drives a module's mexFunction the way a real host does: it offers
// max(nlhs, 1) result slots, catches the error exit (which never returns into
// the gateway) and reports any store outside the offered slots.
#ifndef STANDIN_H
#define STANDIN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mex/host/mexhost.h"

namespace standin {

// Element classes the stand-in can make; only kDouble and kLogical are read by
// the host entries as numbers, the others exist to feed gateways bad input.
enum class ClassId { kDouble, kLogical, kInt32, kChar, kSingle };

// One host-memory request, in the order the gateway made it.
struct Request {
  enum Kind { kMalloc, kFree } kind;
  std::size_t block;  // block number, counted from 0 in order of mxMalloc
  std::size_t bytes;  // bytes requested (for kFree: the block's size)
};

// Everything a test wants to know about one call of mexFunction.
struct CallResult {
  bool failed = false;                 // the call ended through the error exit
  std::string message;                 // its message
  std::vector<mxArray*> outputs;       // the max(nlhs, 1) offered slots
  bool storedOutsideSlots = false;     // a store past the offered slots
  std::vector<Request> requests;       // mxMalloc/mxFree in order
  std::size_t unreleasedBlocks = 0;    // blocks still held when the call ended
  bool badFree = false;                // mxFree of a block the host never gave
  std::vector<std::string> created;    // the mxCreate* entry of each array made
  std::vector<std::string> console;    // printed texts; a pause is "<pause>"
};

// The module entry type.
using Entry = void (*)(int, mxArray**, int, const mxArray**);

// Calls a module's entry with the given inputs and requested-output count.
CallResult call(Entry entry, int nlhs, const std::vector<const mxArray*>& inputs);

// Array construction (values column-major; missing values are zero).
mxArray* makeDouble(std::size_t m, std::size_t n, const std::vector<double>& values = {});
mxArray* makeScalar(double value);
mxArray* makeRow(const std::vector<double>& values);
mxArray* makeClass(ClassId cls, std::size_t m, std::size_t n);
mxArray* makeComplex(std::size_t m, std::size_t n, const std::vector<double>& re = {});
mxArray* makeSparse(std::size_t m, std::size_t n);

// Array inspection.
ClassId classOf(const mxArray* a);
std::vector<double> doubles(const mxArray* a);
std::vector<std::uint8_t> logicals(const mxArray* a);

// Frees every array the stand-in made; tests call it between cases.
void reset();

// Runs the unload hook the module last registered (mexhost::holdRuntime), as
// a host does when it clears the module, and forgets it; false when there
// was none.
bool unload();

// Console texts printed outside any call (e.g. by a computation under test),
// taken and cleared.
std::vector<std::string> takeConsole();

}  // namespace standin

#endif  // STANDIN_H
