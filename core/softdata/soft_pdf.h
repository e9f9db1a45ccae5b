// The soft probability density: a histogram or a piecewise-linear density on
// explicit limits or on a regular grid. It is set up once per host call from
// the caller's limits and values (slopes and intercepts derived once) and then
// evaluated at every quadrature abscissa.
//
// Positions in the comments are counted from 1, as the host's users count
// them; position i lives at index i - 1 of the tables.
//
// Rules a caller relies on:
//  - the record holds the values as given: nothing is normalised or tested;
//  - explicit limits (kinds 1, 2): intervals are closed on the right, and the
//    end pieces continue below the first and above the last limit;
//  - regular grid (kinds 3, 4): intervals are closed on the left (kGridNudge),
//    and an index that leaves the grid is clamped to its first or last position,
//    so no evaluation reads outside what set-up wrote;
//  - at the last grid limit kind 3 gives the last bin's value, kind 4 the last
//    given value; a histogram without bins (Nl = 1) and a density without
//    limits (Nl < 1) are zero everywhere.
#ifndef CORE_SOFTDATA_SOFT_PDF_H
#define CORE_SOFTDATA_SOFT_PDF_H

#include <cstdint>

namespace softdata {

// Entries of each table, and so the largest number of limits.
constexpr std::int32_t kSoftPdfCapacity = 101;

// Added to the abscissa before a regular-grid index is computed, so that a
// point on a grid limit, or less than this below it, falls into the interval on
// its right.
constexpr double kGridNudge = 1e-10;

// Kinds of soft density (softPdfType).
//   1: histogram on Nl explicit limits, Nl - 1 bin values;
//   2: piecewise linear on Nl explicit limits, one value at each limit;
//   3: histogram on a regular grid (first limit, step, last limit), Nl - 1 bins;
//   4: piecewise linear on a regular grid, one value at each grid limit.
struct SoftPdf {
  // Kinds 1 and 2: the limits at positions 1..Nl; kinds 3 and 4: first limit,
  // step and last limit at positions 1, 2, 3.
  double Limi[kSoftPdfCapacity];
  // Kinds 1 and 3: the bin values at positions 1..Nl-1, and at position Nl the
  // value at the last limit itself: the last bin's value (0 without bins).
  double Prob[kSoftPdfCapacity];
  // Kinds 2 and 4: the line of interval k at position k (k = 1..Nl-1); at
  // position Nl a flat line at the last given value.
  double slope[kSoftPdfCapacity];
  double intercept[kSoftPdfCapacity];
  std::int32_t Nl;           // number of limits
  std::int32_t softPdfType;  // kind, 1 to 4
  // Kinds 1 and 2: there is an interior limit (Nl >= 3) and the interior limits
  // are non-decreasing, so an evaluation may start its interval search where
  // the previous one ended.
  bool limitsInOrder;
};

// Where the last evaluation on explicit limits found its interval. An
// integrand that walks the support in small steps keeps one, so that each
// evaluation moves a few limits instead of scanning from the first one.
struct SoftPdfCursor {
  std::int32_t interval = 0;  // index of the interval found last
};

// Fills pdf from the caller's arrays: Limi holds Nl values (kinds 1 and 2) or
// first limit, step and last limit (kinds 3 and 4); Prob holds Nl - 1 values
// (kinds 1 and 3) or Nl (kinds 2 and 4). Entries the kind does not use keep
// what they held. An Nl above the capacity is reported on the host's console
// and only the first 101 limits are taken; an Nl below 1 is stored as 0 and
// gives a density that is zero everywhere, writing no position but the first.
void softPdfSetup(SoftPdf& pdf, std::int32_t softPdfType, std::int32_t Nl, const double* Limi,
                  const double* Prob);

// The integration bounds of a soft density from the caller's limits: first
// and last limit (kinds 1 and 2), first and last grid value (kinds 3 and 4);
// kinds 1 and 2 without any limit (Nl below 1) have the empty support a = b = 0.
// Returns false, leaving a and b alone, for a kind outside 1..4.
bool softPdfSupport(std::int32_t softPdfType, std::int32_t Nl, const double* Limi, double& a,
                    double& b);

// Index of the interval that holds x on explicit limits, by a linear scan from
// the first interval: the first interval up to limit 2, the interval k with
// limit k < x <= limit k+1 inside, the last interval beyond limit Nl-1; a
// non-number x gives the first interval.
inline std::int32_t explicitInterval(const SoftPdf& pdf, double x) {
  std::int32_t k = 0;
  for (std::int32_t i = 1; i < pdf.Nl - 1; ++i) {
    if (!(x > pdf.Limi[i])) break;
    k = i;
  }
  return k;
}

// The plain scan's answer on interior limits Limi[1..last] in order, found
// from the interval k (0..last) of the previous evaluation. With the limits in
// order "x > Limi[i]" holds for a leading run of i and for no i after it (for
// no i at all when x is not a number), so the scan's answer is the length of
// that run, and any search for the run's end finds it. A move of one interval
// costs what the scan's next step would; a longer one, such as the return to
// the first limit at the start of every quadrature stage, bisects.
inline std::int32_t orderedInterval(const double* Limi, std::int32_t last, std::int32_t k,
                                    double x) {
  std::int32_t lo = 0;     // the answer is at least lo
  std::int32_t hi = last;  // and at most hi
  if (k > 0 && !(x > Limi[k])) {
    if (k == 1 || x > Limi[k - 1]) return k - 1;
    hi = k - 2;
  } else {
    if (k == last || !(x > Limi[k + 1])) return k;
    if (k + 1 == last || !(x > Limi[k + 2])) return k + 1;
    lo = k + 2;
  }
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo + 1) / 2;
    if (x > Limi[mid]) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

// The same interval, found from the cursor's last one when the limits are in
// order; the cursor moves along. Limits out of order take the plain scan.
inline std::int32_t explicitInterval(const SoftPdf& pdf, SoftPdfCursor& cursor, double x) {
  if (!pdf.limitsInOrder) return explicitInterval(pdf, x);
  const std::int32_t last = pdf.Nl - 2;  // the highest index the scan reaches
  std::int32_t k = cursor.interval;
  if (k > last) k = last;
  if (k < 0) k = 0;
  k = orderedInterval(pdf.Limi, last, k, x);
  cursor.interval = k;
  return k;
}

// Index of the grid cell that holds x, clamped to positions 1..Nl.
inline std::int32_t gridInterval(const SoftPdf& pdf, double x) {
  const double position = ((x + kGridNudge) - pdf.Limi[0]) / pdf.Limi[1] + 1.0;
  std::int32_t k = 1;
  if (position >= static_cast<double>(pdf.Nl)) {
    k = pdf.Nl;
  } else if (position >= 1.0) {
    k = static_cast<std::int32_t>(position);
  }
  return k > 1 ? k - 1 : 0;
}

// The density's value at x, the interval search on explicit limits starting
// from the cursor's last interval; the cursor moves along.
inline double softPdfEval(const SoftPdf& pdf, SoftPdfCursor& cursor, double x) {
  switch (pdf.softPdfType) {
    case 1:
      return pdf.Prob[explicitInterval(pdf, cursor, x)];
    case 2: {
      const std::int32_t k = explicitInterval(pdf, cursor, x);
      return pdf.slope[k] * x + pdf.intercept[k];
    }
    case 3:
      return pdf.Prob[gridInterval(pdf, x)];
    case 4: {
      const std::int32_t k = gridInterval(pdf, x);
      return pdf.slope[k] * x + pdf.intercept[k];
    }
    default:
      return 0.0;
  }
}

// The density's value at x. A fresh cursor makes the search the plain scan
// from the first interval.
inline double softPdfEval(const SoftPdf& pdf, double x) {
  SoftPdfCursor fresh;
  return softPdfEval(pdf, fresh, x);
}

// How an evaluation finds the value, fixed for the record's whole use, so that
// an integrand chosen once per call carries no test of the kind.
enum class SoftPdfForm {
  kExplicitStep,        // kind 1, limits in order: the cursor search
  kExplicitStepScan,    // kind 1, limits out of order: the plain scan
  kExplicitLine,        // kind 2, limits in order
  kExplicitLineScan,    // kind 2, limits out of order
  kGridStep,            // kind 3
  kGridLine,            // kind 4
  kZero,                // any other kind: zero everywhere
};

// The density of one form as a function of x, with its own cursor that starts
// at the first interval; it gives softPdfEval's values bit for bit.
template <SoftPdfForm Form>
struct SoftPdfEvaluator {
  const SoftPdf& pdf;
  std::int32_t interval = 0;  // the cursor of the ordered forms

  double operator()(double x) {
    if constexpr (Form == SoftPdfForm::kExplicitStep) {
      interval = orderedInterval(pdf.Limi, pdf.Nl - 2, interval, x);
      return pdf.Prob[interval];
    } else if constexpr (Form == SoftPdfForm::kExplicitStepScan) {
      return pdf.Prob[explicitInterval(pdf, x)];
    } else if constexpr (Form == SoftPdfForm::kExplicitLine) {
      interval = orderedInterval(pdf.Limi, pdf.Nl - 2, interval, x);
      return pdf.slope[interval] * x + pdf.intercept[interval];
    } else if constexpr (Form == SoftPdfForm::kExplicitLineScan) {
      const std::int32_t k = explicitInterval(pdf, x);
      return pdf.slope[k] * x + pdf.intercept[k];
    } else if constexpr (Form == SoftPdfForm::kGridStep) {
      return pdf.Prob[gridInterval(pdf, x)];
    } else if constexpr (Form == SoftPdfForm::kGridLine) {
      const std::int32_t k = gridInterval(pdf, x);
      return pdf.slope[k] * x + pdf.intercept[k];
    } else {
      static_cast<void>(x);
      return 0.0;
    }
  }
};

// Calls f once with the evaluator of the record's form.
template <class F>
void withSoftPdfEvaluator(const SoftPdf& pdf, F&& f) {
  const bool cursor = pdf.limitsInOrder;
  switch (pdf.softPdfType) {
    case 1:
      if (cursor) {
        f(SoftPdfEvaluator<SoftPdfForm::kExplicitStep>{pdf});
      } else {
        f(SoftPdfEvaluator<SoftPdfForm::kExplicitStepScan>{pdf});
      }
      break;
    case 2:
      if (cursor) {
        f(SoftPdfEvaluator<SoftPdfForm::kExplicitLine>{pdf});
      } else {
        f(SoftPdfEvaluator<SoftPdfForm::kExplicitLineScan>{pdf});
      }
      break;
    case 3:
      f(SoftPdfEvaluator<SoftPdfForm::kGridStep>{pdf});
      break;
    case 4:
      f(SoftPdfEvaluator<SoftPdfForm::kGridLine>{pdf});
      break;
    default:
      f(SoftPdfEvaluator<SoftPdfForm::kZero>{pdf});
      break;
  }
}

}  // namespace softdata

#endif  // CORE_SOFTDATA_SOFT_PDF_H
