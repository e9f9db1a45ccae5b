#include "core/inzone/classify.h"

namespace inzone {

namespace {

// How many points ahead the slot starts, and then the first entries, of a
// point's stripes are fetched: points arrive in no order, so their stripes
// are scattered over memory.
constexpr std::size_t kSlotsAhead = 16;
constexpr std::size_t kEntriesAhead = 8;

}  // namespace

void classifyPoints(const EdgeSearch& search, const double* x, const double* y, std::size_t count,
                    std::uint8_t* in, std::uint8_t* on) {
  for (std::size_t p = 0; p < count; ++p) {
    if (p + kSlotsAhead < count) search.prefetch(y[p + kSlotsAhead], false);
    if (p + kEntriesAhead < count) search.prefetch(y[p + kEntriesAhead], true);
    const double px = x[p];
    const double py = y[p];
    PointState st;
    search.forEachCandidate(py, [&](const EdgeEntry* first, const EdgeEntry* last) {
      examineEntries(first, last, px, py, st);
    });
    in[p] = ((st.crossings & 1u) != 0 || st.onBoundary) ? 1 : 0;
    on[p] = st.onBoundary ? 1 : 0;
  }
}

}  // namespace inzone
