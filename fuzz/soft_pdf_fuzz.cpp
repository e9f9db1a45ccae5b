// The soft density's evaluation stays inside its tables for every set-up the
// gateways let through. A density (kind, Nl, Limi, Prob) is first offered to
// the softdens entry through the stand-in host; only when the entry accepts it
// is it set up directly, from arrays exactly as long as the kind needs (so that
// a read past them is a sanitizer report) into a record whose entries all hold
// a marker value. It is then evaluated at the support's ends, every stage's
// quadrature points up to stage 10, every limit and its neighbours (on a grid
// also the grid limits beyond both ends), the non-numbers and infinities and
// the inputs' own abscissae. Each evaluation must find an interval among the
// positions set-up wrote, must not give the marker, and must give the same
// value, bit for bit, with a cursor and through the evaluator that the
// integrands use.
//
// Input layout (fuzz_bytes.h values): kind, Nl, a shape byte (0: Limi and Prob
// as long as the kind and Nl need, with a grid's last limit computed from the
// first, the step and Nl when the next byte is 0; otherwise a count byte for
// each, mod 104), the Limi and Prob values, then up to 63 abscissae.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"
#include "fuzz/module_messages.h"
#include "core/softdata/soft_inputs.h"
#include "core/softdata/soft_pdf.h"
#include "mex/host/standin/standin.h"

namespace {

using fuzzargs::bitsOf;
using fuzzargs::fail;
using softdata::kSoftPdfCapacity;
using softdata::SoftPdf;

constexpr std::uint64_t kMarkerBits = 0x7FFDEADBEEF00001u;  // a quiet NaN of our own
constexpr std::size_t kMaxValues = 103;
constexpr int kLastStage = 10;

double marker() {
  double d;
  std::memcpy(&d, &kMarkerBits, sizeof d);
  return d;
}

// A value whose non-numbers are all the plain quiet NaN, so that the marker
// can only come out of a table entry that set-up did not write.
double plainValue(fuzzbytes::ByteReader& in) {
  const double d = in.value();
  return std::isnan(d) ? std::numeric_limits<double>::quiet_NaN() : d;
}

bool isGrid(std::int32_t kind) { return kind == 3 || kind == 4; }
bool hasValueAtEveryLimit(std::int32_t kind) { return kind == 2 || kind == 4; }

// The count a shape needs, as the gateway reads it: 0 when out of range.
std::size_t fittingCount(double count) {
  return count >= 0 && count <= static_cast<double>(kMaxValues) ? static_cast<std::size_t>(count) : 0;
}

// Every abscissa worth evaluating for a density with the given support.
std::vector<double> abscissae(const std::vector<double>& limits, std::int32_t kind, std::int32_t Nl,
                              double a, double b, const std::vector<double>& extra) {
  std::vector<double> xs = {a, b};
  for (std::int32_t n = 2; n <= kLastStage; ++n) {
    const std::int32_t count = std::int32_t{1} << (n - 2);
    const double del = (b - a) / static_cast<double>(count);
    double x = a + 0.5 * del;
    for (std::int32_t i = 0; i < count; ++i) {
      xs.push_back(x);
      x += del;
    }
  }
  // The limits, and on a grid every grid limit from two steps below the first
  // to two steps above the last, where an index that is not clamped leaves
  // the tables.
  std::vector<double> edges(limits);
  if (isGrid(kind) && limits.size() == 3) {
    for (std::int32_t i = -2; i <= Nl + 1 && i <= kSoftPdfCapacity + 1; ++i) {
      edges.push_back(limits[0] + static_cast<double>(i) * limits[1]);
      edges.push_back(limits[0] + (static_cast<double>(i) + 0.5) * limits[1]);
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (double e : edges) {
    for (double x : {e, std::nextafter(e, inf), std::nextafter(e, -inf), e - softdata::kGridNudge,
                     e - 0.5 * softdata::kGridNudge, e + softdata::kGridNudge})
      xs.push_back(x);
  }
  for (double x : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 0.0, -0.0, DBL_MAX, -DBL_MAX})
    xs.push_back(x);
  xs.insert(xs.end(), extra.begin(), extra.end());
  return xs;
}

// The same value: the same bits, or both not a number (the sign and payload
// of a non-number follow the order in which the compiler puts the operands of
// each evaluation path, which nothing fixes).
bool sameValue(double a, double b) { return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b)); }

// The interval the record's search finds for x, checked against the positions
// set-up wrote.
std::int32_t checkedInterval(const SoftPdf& pdf, double x) {
  const std::int32_t k = isGrid(pdf.softPdfType) ? softdata::gridInterval(pdf, x)
                                                 : softdata::explicitInterval(pdf, x);
  const std::int32_t highest = pdf.Nl > 1 ? pdf.Nl - 1 : 0;
  if (k < 0 || k > highest || k >= kSoftPdfCapacity) fail("an interval outside the tables");
  return k;
}

// The density and the evaluation that went wrong, for a report.
std::string describe(const SoftPdf& pdf, const std::vector<double>& xs, std::size_t i, double got,
                     double want) {
  std::string text = "kind " + std::to_string(pdf.softPdfType) + ", Nl " + std::to_string(pdf.Nl) +
                     ", Limi";
  char number[40];
  const std::int32_t shown = isGrid(pdf.softPdfType) ? 3 : pdf.Nl;
  for (std::int32_t k = 0; k < shown && k < kSoftPdfCapacity; ++k) {
    std::snprintf(number, sizeof number, " %.17g", pdf.Limi[k]);
    text += number;
  }
  std::snprintf(number, sizeof number, "; abscissa %zu of the run", i);
  text += number;
  for (std::size_t j = i >= 2 ? i - 2 : 0; j <= i; ++j) {
    std::snprintf(number, sizeof number, " %.17g", xs[j]);
    text += number;
  }
  std::snprintf(number, sizeof number, ": %.17g", got);
  text += number;
  std::snprintf(number, sizeof number, " instead of %.17g", want);
  return text + number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzbytes::ByteReader in(data, size);
  const double kindValue = plainValue(in);
  const double NlValue = plainValue(in);
  const std::int32_t kind = softdata::toInt32(kindValue);
  const std::int32_t Nl = softdata::toInt32(NlValue);

  std::size_t limitCount = 0;
  std::size_t valueCount = 0;
  bool computedLast = false;
  if (in.byte() == 0) {
    limitCount = isGrid(kind) ? 3 : fittingCount(Nl);
    valueCount = fittingCount(hasValueAtEveryLimit(kind) ? Nl : static_cast<double>(Nl) - 1.0);
    computedLast = isGrid(kind) && in.byte() == 0;
  } else {
    limitCount = in.below(kMaxValues + 1);
    valueCount = in.below(kMaxValues + 1);
  }
  std::vector<double> limits;
  for (std::size_t i = 0; i < limitCount; ++i) limits.push_back(plainValue(in));
  if (computedLast) limits[2] = limits[0] + (static_cast<double>(Nl) - 1.0) * limits[1];
  std::vector<double> values;
  for (std::size_t i = 0; i < valueCount; ++i) values.push_back(plainValue(in));
  std::vector<double> extra(in.below(64));
  for (double& x : extra) x = plainValue(in);

  // Only a density that the entry accepts is set up.
  const std::vector<const mxArray*> args = {
      standin::makeScalar(kindValue), standin::makeScalar(NlValue), standin::makeRow(limits),
      standin::makeRow(values),       standin::makeScalar(0),       standin::makeScalar(1),
      standin::makeScalar(HUGE_VAL),  standin::makeScalar(HUGE_VAL)};
  const standin::CallResult r = standin::call(mexFunction, 3, args);
  fuzzargs::checkCommon(r, fuzzargs::softdensMessages());
  standin::reset();
  if (r.failed) return 0;

  const std::unique_ptr<double[]> Limi(new double[limits.size()]);
  const std::unique_ptr<double[]> Prob(new double[values.size()]);
  std::copy(limits.begin(), limits.end(), Limi.get());
  std::copy(values.begin(), values.end(), Prob.get());
  const auto pdf = std::make_unique<SoftPdf>();
  for (std::int32_t i = 0; i < kSoftPdfCapacity; ++i) {
    pdf->Limi[i] = pdf->Prob[i] = pdf->slope[i] = pdf->intercept[i] = marker();
  }
  softdata::softPdfSetup(*pdf, kind, Nl, Limi.get(), Prob.get());
  if (pdf->Nl != Nl || pdf->softPdfType != kind) fail("set-up changed the kind or Nl it was given");

  double a = 0.0;
  double b = 0.0;
  if (!softdata::softPdfSupport(kind, Nl, Limi.get(), a, b)) fail("an accepted kind has no support");
  const std::vector<double> xs = abscissae(limits, kind, Nl, a, b, extra);
  std::vector<double> plain;
  softdata::SoftPdfCursor cursor;
  for (double x : xs) {
    checkedInterval(*pdf, x);
    plain.push_back(softdata::softPdfEval(*pdf, x));
    if (bitsOf(plain.back()) == kMarkerBits) fail("the value came from an entry set-up did not write");
    const double stepped = softdata::softPdfEval(*pdf, cursor, x);
    if (!sameValue(stepped, plain.back())) fail("the cursor changed the value");
  }
  // The evaluator the integrands use, over the same abscissae in the same order.
  softdata::withSoftPdfEvaluator(*pdf, [&](auto density) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const double v = density(xs[i]);
      if (!sameValue(v, plain[i]))
        fail("the integrand's evaluator changed the value", describe(*pdf, xs, i, v, plain[i]));
    }
  });
  return 0;
}
