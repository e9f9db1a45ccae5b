// Prepared objects: what a module builds once and keeps between calls (a zone
// index, a zone set), each reached from the host through a handle, a small
// double array that the host's object (an Octave class such as @zoneindex)
// holds.
//
// A handle is the 1 x 3 double row [token, serial, kind]: token names this
// load of the module (a random whole number below 2^53, new each time the
// host loads the module), serial the object within the load (1, 2, ...),
// kind the kind of object. So a handle made before the module was cleared
// (clear mex, clear functions, clear all), or by another module, or a copy
// of a released one, is recognised as such and never reaches memory.
//
// Rules a gateway relies on:
//  - keep(kind, object) takes the object and gives its handle; the objects
//    still kept when the module's code is unloaded (or the program ends) are
//    freed then, by the registry's own destructor: not by the host's unload
//    hook, which Octave may run for an old function object while the module
//    stays loaded (mex/host/host_runtime.h);
//  - find(handle, kind) names the object or why there is none; release(handle)
//    frees the object of a handle of this load, and ignores any other;
//  - the objects live on the C++ heap, not the host's call memory, and are
//    used from the host's thread alone (the host calls a module from one
//    thread); an object may run its computations on the core's pool.
//
// A module that keeps a kind of its own (the zone sets' zoneset_mex, say)
// adds it to Kind, derives its object from Prepared (bytes(): the memory it
// holds, for the host object's display), links mex_prepared (mex/modules.mk)
// and, in its gateway, calls mexhost::holdRuntime(), keeps the object on its
// build call and finds it by kind on every other call, reporting the Lookup
// that is not `found` as an error of its own. Its host object (an Octave
// class like @zoneindex) stores the handle and frees it when the last copy
// goes: an onCleanup field whose function calls the module's release through
// a handle to the module made when the object was built, so that the release
// reaches the module whatever the path is by then (pkg unload) and the
// module stays loaded while any object of it lives; its saveobj returns a
// plain struct of what rebuilds it and its loadobj builds it again.
#ifndef MEX_PREPARED_PREPARED_H
#define MEX_PREPARED_PREPARED_H

#include <cstddef>
#include <memory>

#include "mex/host/mexhost.h"

namespace mexprep {

// The kinds of prepared object, one for each module that keeps them.
enum class Kind : int { zoneIndex = 1, zoneSet = 2 };

// A prepared object.
class Prepared {
 public:
  virtual ~Prepared() = default;
  // The bytes the object holds.
  virtual std::size_t bytes() const = 0;
};

// What find makes of a handle.
enum class Lookup {
  found,      // an object of the kind asked for, kept by this load
  notHandle,  // not a 1 x 3 real double row of whole numbers
  stale,      // made by an earlier load of the module (or by another module)
  released,   // of this load, but released
  wrongKind,  // of this load, but of another kind
};

// Keeps object; returns its handle as a new 1 x 3 double array.
mxArray* keep(Kind kind, std::unique_ptr<Prepared> object);

// The object of handle, if the lookup finds one of kind.
Lookup find(const mxArray* handle, Kind kind, Prepared*& object);

// Frees the object of handle if it is one of this load; true when it was.
bool release(const mxArray* handle);

// The objects kept now, and the bytes they hold.
std::size_t keptCount();
std::size_t keptBytes();

}  // namespace mexprep

#endif  // MEX_PREPARED_PREPARED_H
