// zoneindex_mex(op, ...): the engine of the zoneindex class (@zoneindex),
// which prepares a polygon once and classifies batch after batch of points
// against it by zonetest's rules.
//
//   zoneindex_mex(1, node[, edge]) -> [handle, info, fault]  prepare
//   zoneindex_mex(2, handle, X)    -> [in, on, fault]        classify
//   zoneindex_mex(3, handle)                                 release
//   zoneindex_mex(4)               -> [count, bytes]         what is kept
//
// Preparing checks node and edge by zonetest's rules (the default edge list
// is the closed ring through every vertex in order) and keeps a zone index
// over them (mex/prepared: handle is its 1 x 3 handle); info is [Nnode,
// Nedge, bytes held]. Classifying checks X by zonetest's rules and gives
// zonetest(X, node, edge)'s two 1 x N logical rows, bit for bit, on the
// core's pool of threads, answering the host's interrupt. Releasing frees the
// index of a handle of this load and ignores any other handle. A broken rule
// or a handle that names no index of this load is reported in the fault
// output when the caller asks for it: the character codes of "<identifier>
// <message>" (empty when there is none; the other results are then empty);
// the zoneindex class raises it under the name of the function called. A
// caller that does not ask for it gets the host's error exit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/zonetest/zone_index.h"
#include "core/zonetest/zone_input.h"
#include "mex/host/host_error.h"
#include "mex/host/host_runtime.h"
#include "mex/host/mex_args.h"
#include "mex/host/mexhost.h"
#include "mex/prepared/prepared.h"

namespace {

// A polygon's zone index, kept between calls.
class PreparedZone : public mexprep::Prepared {
 public:
  PreparedZone(const zonetest::Polygon& polygon)
      : index_(polygon, zonetest::heapAllocator(), zonetest::zoneThreadSetting(), zonetest::kPointsUnknown),
        vertices_(static_cast<std::size_t>(polygon.Nnode)),
        edges_(static_cast<std::size_t>(polygon.Nedge)) {}
  std::size_t bytes() const override { return sizeof(*this) + index_.storageBytes(); }
  const zonetest::ZoneIndex& index() const { return index_; }
  std::size_t vertices() const { return vertices_; }
  std::size_t edges() const { return edges_; }

 private:
  zonetest::ZoneIndex index_;
  std::size_t vertices_;
  std::size_t edges_;
};

// A fault: its identifier and text, both of static storage (the host's error
// exit may leave the call without unwinding it).
struct Fault {
  const char* id;
  const char* text;
};

// zonetest's rule under the zoneindex class's identifiers
// (softzone:zonetest:XRows becomes softzone:zoneindex:XRows), with its text.
Fault faultOf(zonetest::ZoneRule rule) {
  static const std::vector<std::string> ids = [] {
    const std::string prefix = "softzone:zonetest:";
    std::vector<std::string> all;
    for (int r = 0; r < static_cast<int>(zonetest::ZoneRule::kRuleCount); ++r) {
      std::string id = zonetest::zoneMessage(static_cast<zonetest::ZoneRule>(r)).id;
      if (id.compare(0, prefix.size(), prefix) == 0) id = "softzone:zoneindex:" + id.substr(prefix.size());
      all.push_back(id);
    }
    return all;
  }();
  return Fault{ids[static_cast<std::size_t>(rule)].c_str(), zonetest::zoneMessage(rule).text};
}

// Reports the fault in slot faultSlot, the other results empty, or ends the
// call with it when the caller did not ask for that slot.
void report(const Fault& f, int nlhs, mxArray* plhs[], int faultSlot) {
  if (nlhs <= faultSlot) mexhost::raiseRule(softzone::RuleMessage{f.id, f.text});
  const std::string full = std::string(f.id) + " " + f.text;
  for (int r = 0; r < nlhs; ++r) plhs[r] = mxCreateFull(0, 0, 0);
  plhs[faultSlot] = mxCreateFull(1, static_cast<int>(full.size()), 0);
  double* codes = mxGetPr(plhs[faultSlot]);
  for (std::size_t i = 0; i < full.size(); ++i) codes[i] = static_cast<unsigned char>(full[i]);
}

// The empty fault in slot faultSlot, when asked for.
void noFault(int nlhs, mxArray* plhs[], int faultSlot) {
  if (nlhs > faultSlot) plhs[faultSlot] = mxCreateFull(0, 0, 0);
}

// Why a handle names no index, as a fault.
Fault lookupFault(mexprep::Lookup lookup) {
  switch (lookup) {
    case mexprep::Lookup::stale:
      return {"softzone:zoneindex:stale",
              "this zone index was prepared before its module was cleared; prepare it again: "
              "z = zoneindex (node, edge)"};
    case mexprep::Lookup::released:
      return {"softzone:zoneindex:released", "this zone index has been released"};
    default:
      return {"softzone:zoneindex:handle", "Z must be a zone index made by zoneindex"};
  }
}

// A valid 2 x 1 vertex array and a valid 2 x 0 point array, for checking one
// argument by zonetest's rules alone.
const double kOrigin[2] = {0.0, 0.0};
softzone::ArgShape anyNode() { return {2, 1, 2, true, kOrigin}; }
softzone::ArgShape noPoints() { return {2, 0, 0, true, kOrigin}; }

void prepare(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  constexpr int kFaultSlot = 2;
  zonetest::ZoneCall call;
  call.inputCount = nrhs;  // the op, node (, edge): X's place holds the op
  call.X = noPoints();
  call.node = mexhost::shapeOf(prhs[1]);
  if (nrhs > 2) call.edge = mexhost::shapeOf(prhs[2]);
  const zonetest::ZoneRule rule = zonetest::checkZoneCall(call);
  if (rule != zonetest::ZoneRule::kNone) return report(faultOf(rule), nlhs, plhs, kFaultSlot);

  const auto Nnode = static_cast<std::int32_t>(call.node.columns);
  std::vector<double> ring;
  zonetest::Polygon polygon{call.node.data, Nnode, call.edge.data, static_cast<std::int32_t>(call.edge.columns)};
  std::unique_ptr<PreparedZone> zone;
  try {
    if (nrhs <= 2) {
      ring.resize(2 * static_cast<std::size_t>(Nnode));
      zonetest::fillDefaultRing(ring.data(), Nnode);
      polygon.edges = ring.data();
      polygon.Nedge = Nnode;
    }
    zone = std::make_unique<PreparedZone>(polygon);
  } catch (const std::bad_alloc&) {
    zone.reset();
  }
  if (!zone || !zone->index().ready()) {
    return report({"softzone:zoneindex:storage", "out of memory for the zone index"}, nlhs, plhs, kFaultSlot);
  }
  const double info[3] = {static_cast<double>(zone->vertices()), static_cast<double>(zone->edges()),
                          static_cast<double>(zone->bytes())};
  plhs[0] = mexprep::keep(mexprep::Kind::zoneIndex, std::move(zone));
  if (nlhs > 1) {
    plhs[1] = mxCreateFull(1, 3, 0);
    std::memcpy(mxGetPr(plhs[1]), info, sizeof info);
  }
  noFault(nlhs, plhs, kFaultSlot);
}

void classify(int nlhs, mxArray* plhs[], const mxArray* prhs[]) {
  constexpr int kFaultSlot = 2;
  mexprep::Prepared* found = nullptr;
  const mexprep::Lookup lookup = mexprep::find(prhs[1], mexprep::Kind::zoneIndex, found);
  if (lookup != mexprep::Lookup::found) return report(lookupFault(lookup), nlhs, plhs, kFaultSlot);
  zonetest::ZoneCall call;
  call.inputCount = 2;
  call.X = mexhost::shapeOf(prhs[2]);
  call.node = anyNode();
  const zonetest::ZoneRule rule = zonetest::checkZoneCall(call);
  if (rule != zonetest::ZoneRule::kNone) return report(faultOf(rule), nlhs, plhs, kFaultSlot);

  const auto count = static_cast<std::size_t>(call.X.columns);
  plhs[0] = mxCreateLogicalMatrix(1, count);
  auto* in = reinterpret_cast<std::uint8_t*>(mxGetPr(plhs[0]));
  std::uint8_t* on = nullptr;
  std::vector<std::uint8_t> scratch;
  if (nlhs > 1) {
    plhs[1] = mxCreateLogicalMatrix(1, count);
    on = reinterpret_cast<std::uint8_t*>(mxGetPr(plhs[1]));
  } else {
    try {
      scratch.resize(count > 0 ? count : 1);
    } catch (const std::bad_alloc&) {
      return report({"softzone:zoneindex:storage", "out of memory for the boundary flags"}, nlhs, plhs,
                    kFaultSlot);
    }
    on = scratch.data();
  }
  {
    const mexhost::InterruptWatch watch;
    static_cast<const PreparedZone*>(found)->index().classify(call.X.data, count, in, on);
  }
  noFault(nlhs, plhs, kFaultSlot);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexhost::holdRuntime();
  const double op = nrhs >= 1 && mexhost::isRealDouble(prhs[0]) && mxGetNumberOfElements(prhs[0]) == 1
                        ? mxGetPr(prhs[0])[0]
                        : 0.0;
  if (op == 1.0 && (nrhs == 2 || nrhs == 3) && nlhs <= 3) return prepare(nlhs, plhs, nrhs, prhs);
  if (op == 2.0 && nrhs == 3 && nlhs <= 3) return classify(nlhs, plhs, prhs);
  if (op == 3.0 && nrhs == 2 && nlhs == 0) {
    mexprep::release(prhs[1]);
    return;
  }
  if (op == 4.0 && nrhs == 1 && nlhs <= 2) {
    plhs[0] = mxCreateFull(1, 1, 0);
    mxGetPr(plhs[0])[0] = static_cast<double>(mexprep::keptCount());
    if (nlhs > 1) {
      plhs[1] = mxCreateFull(1, 1, 0);
      mxGetPr(plhs[1])[0] = static_cast<double>(mexprep::keptBytes());
    }
    return;
  }
  mexErrMsgTxt(
      "the engine of zoneindex: zoneindex_mex (1, node[, edge]), (2, handle, X), (3, handle) or (4); use "
      "z = zoneindex (node, edge) and classify (z, X)");
}
