// The registry of prepared objects (prepared.h): a map from serial to
// object and the token of this load; its destructor, when the module's code
// is unloaded, frees what is still kept.
#include "mex/prepared/prepared.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>


namespace mexprep {

namespace {

struct Entry {
  Kind kind;
  std::unique_ptr<Prepared> object;
};

// The registry of this load. A module is called from the host's thread
// alone, so it needs no lock.
struct Registry {
  double token = 0;
  double nextSerial = 1;
  std::map<double, Entry> entries;
};

Registry& registry() {
  static Registry r;
  return r;
}

// A whole number in [1, 2^53) that names this load: the system's random
// device where it has one, mixed with the clock and an address of the load.
double newToken() {
  std::uint64_t bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  bits ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&registry)) * 0x9e3779b97f4a7c15ull;
  try {
    std::random_device device;
    bits ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // The clock and the address alone.
  }
  bits &= (std::uint64_t{1} << 53) - 1;
  return static_cast<double>(bits == 0 ? 1 : bits);
}

double tokenOfThisLoad() {
  Registry& r = registry();
  if (r.token == 0) r.token = newToken();
  return r.token;
}

// The handle's three numbers, when it is a 1 x 3 real double row of whole
// numbers.
bool readHandle(const mxArray* handle, double& token, double& serial, double& kind) {
  if (handle == nullptr || !mxIsDouble(handle) || mxIsComplex(handle) || mxIsSparse(handle) ||
      mxGetM(handle) != 1 || mxGetN(handle) != 3) {
    return false;
  }
  const double* v = mxGetPr(handle);
  for (int k = 0; k < 3; ++k) {
    if (!(v[k] >= 1 && v[k] < 9007199254740992.0) || std::floor(v[k]) != v[k]) return false;
  }
  token = v[0];
  serial = v[1];
  kind = v[2];
  return true;
}

}  // namespace

mxArray* keep(Kind kind, std::unique_ptr<Prepared> object) {
  Registry& r = registry();
  const double serial = r.nextSerial;
  r.nextSerial += 1;
  mxArray* handle = mxCreateFull(1, 3, 0);
  double* v = mxGetPr(handle);
  v[0] = tokenOfThisLoad();
  v[1] = serial;
  v[2] = static_cast<double>(static_cast<int>(kind));
  r.entries.emplace(serial, Entry{kind, std::move(object)});
  return handle;
}

Lookup find(const mxArray* handle, Kind kind, Prepared*& object) {
  object = nullptr;
  double token = 0, serial = 0, k = 0;
  if (!readHandle(handle, token, serial, k)) return Lookup::notHandle;
  if (token != tokenOfThisLoad()) return Lookup::stale;
  Registry& r = registry();
  const auto it = r.entries.find(serial);
  if (it == r.entries.end()) return Lookup::released;
  if (it->second.kind != kind || k != static_cast<double>(static_cast<int>(kind))) return Lookup::wrongKind;
  object = it->second.object.get();
  return Lookup::found;
}

bool release(const mxArray* handle) {
  double token = 0, serial = 0, kind = 0;
  if (!readHandle(handle, token, serial, kind) || token != tokenOfThisLoad()) return false;
  return registry().entries.erase(serial) > 0;
}

std::size_t keptCount() { return registry().entries.size(); }

std::size_t keptBytes() {
  std::size_t total = 0;
  for (const auto& e : registry().entries) total += e.second.object->bytes();
  return total;
}

}  // namespace mexprep
