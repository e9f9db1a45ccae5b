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
#ifndef SOFTDATA_SOFT_PDF_H
#define SOFTDATA_SOFT_PDF_H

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
  // Kinds 1 and 2: the interior limits are non-decreasing, so an evaluation may
  // start its interval search where the previous one ended.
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

// The same interval, found from the cursor's last one when the limits are in
// order (there the scan's answer is the number of interior limits below x, so
// walking down and then up from anywhere reaches it); the cursor moves along.
inline std::int32_t explicitInterval(const SoftPdf& pdf, SoftPdfCursor& cursor, double x) {
  if (!pdf.limitsInOrder) return explicitInterval(pdf, x);
  const std::int32_t lastInterior = pdf.Nl - 2;  // the highest index the scan reaches
  std::int32_t k = cursor.interval;
  if (k > lastInterior) k = lastInterior;
  if (k < 0) k = 0;
  while (k > 0 && !(x > pdf.Limi[k])) --k;
  while (k < lastInterior && x > pdf.Limi[k + 1]) ++k;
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

}  // namespace softdata

#endif  // SOFTDATA_SOFT_PDF_H
