// Romberg quadrature of a function of one double over a finite interval:
// extended-trapezoid stages, each halving the spacing and reusing every point
// already evaluated, and from the fifth stage on Neville extrapolation of the
// last five stages to zero step.
//
// Rules a caller relies on:
//  - the integrand is called one abscissa at a time: a, then b, then each
//    stage's new midpoints from a toward b; 2^(j-1) + 1 calls up to stage j,
//    17 at the earliest return and 524,289 after the 20th stage;
//  - the result is that of the first stage j >= 5 whose correction magnitude
//    errEst is <= AbsTol, or else <= RelTol * |result| (status 0); after 20
//    stages without that, status is 1 with the 20th stage's values; a
//    not-a-number estimate never converges;
//  - a and b may come in either order; no memory is allocated.
#ifndef CORE_SOFTDATA_ROMBERG_H
#define CORE_SOFTDATA_ROMBERG_H

#include <cmath>
#include <cstdint>

namespace softdata {

constexpr std::int32_t kRombergStages = 20;   // stages before giving up
constexpr std::int32_t kRombergPoints = 5;    // stages extrapolated together
constexpr std::int32_t kPolintCapacity = 10;  // the largest point count of polint

// Neville's algorithm: the polynomial through (nodes[i], values[i]), i < n
// (2 <= n <= 10), evaluated at target; correction is the last correction added
// to value, its error estimate. Of equally near nodes the first starts the
// path. Two equal nodes show "failure in polint" on the host's console and wait
// for the user before the step goes on with the zero denominator.
void polint(const double* nodes, const double* values, std::int32_t n, double target, double& value,
            double& correction);

// Brings s to stage n (1..20) of the extended trapezoid rule on 2^(n-1) equal
// panels. Stage 1 evaluates a, then b; stage n >= 2 needs the previous stage's
// estimate in s and adds the 2^(n-2) midpoints of its panels, the abscissa
// advancing by repeated addition of the spacing.
template <class Integrand>
void trapezoidStage(Integrand& integrand, double a, double b, double& s, std::int32_t n) {
  if (n == 1) {
    const double fa = integrand(a);
    const double fb = integrand(b);
    s = (0.5 * (b - a)) * (fb + fa);
    return;
  }
  const std::int32_t count = std::int32_t{1} << (n - 2);
  const double tnm = static_cast<double>(count);
  const double del = (b - a) / tnm;
  double x = a + 0.5 * del;
  double sum = 0.0;
  for (std::int32_t i = 0; i < count; ++i) {
    sum += integrand(x);
    x += del;
  }
  s = 0.5 * (s + (b - a) * sum / tnm);
}

// Integrates integrand (a callable double(double)) from a to b to the given
// tolerances; see the rules above.
template <class Integrand>
void rombergIntegrate(Integrand&& integrand, double a, double b, double AbsTol, double RelTol,
                      double& result, double& errEst, std::int32_t& status) {
  double s[kRombergStages];  // the trapezoid estimate of each stage
  double h[kRombergStages];  // its step measure, 4^-(stage - 1)
  status = 0;
  h[0] = 1.0;
  s[0] = 0.0;
  for (std::int32_t j = 0; j < kRombergStages; ++j) {
    trapezoidStage(integrand, a, b, s[j], j + 1);
    if (j + 1 >= kRombergPoints) {
      const std::int32_t from = j + 1 - kRombergPoints;
      double correction = 0.0;
      polint(&h[from], &s[from], kRombergPoints, 0.0, result, correction);
      errEst = std::fabs(correction);
      if (errEst <= AbsTol || errEst <= RelTol * std::fabs(result)) return;
    }
    if (j + 1 < kRombergStages) {
      s[j + 1] = s[j];
      h[j + 1] = 0.25 * h[j];
    }
  }
  status = 1;
}

}  // namespace softdata

#endif  // CORE_SOFTDATA_ROMBERG_H
