// The computation behind softstat: the integral over a soft density's support
// [a, b] of the power factor (As x + bs)^p times the density s times the normal
// density phi with mean Mean and variance C,
//   I = integral from a to b of (As x + bs)^p s(x) phi(x) dx,
// by Romberg quadrature to the caller's absolute and relative tolerances: the
// p-th moment of As x + bs under the weight s phi, not divided by the weight's
// own integral. One quadrature per call.
//
// Rules a caller relies on: those of softdens (gauss_soft_integral.h) for the
// density, its support, the tolerances and C; p is a real exponent, the power
// being that of the reference build's C library on every build (refmath::pow:
// a negative base with a whole p gives the signed power, with a fractional p a
// non-number; a zero base with a negative p gives infinity; 0^0 is 1); with
// As = 0 and bs = 1 the integrand and so every result equal softdens's exactly.
#ifndef CORE_SOFTSTAT_GAUSS_SOFT_MOMENT_H
#define CORE_SOFTSTAT_GAUSS_SOFT_MOMENT_H

#include <cstdint>

#include "core/refmath/refmath.h"
#include "core/softdata/gauss_factor.h"
#include "core/softdata/soft_inputs.h"
#include "core/softdata/soft_pdf.h"

namespace softstat {

// The power factor (As x + bs)^p.
struct PowerFactor {
  double As;
  double bs;
  double p;
};

// The integrand (As x + bs)^p s(x) phi(x): the Gaussian factor first, then the
// soft value, then the power; the power times the soft value, times the
// Gaussian factor. Density is the soft density's evaluator for the kind of the
// call (softdata::SoftPdfEvaluator), so that no evaluation tests the kind.
template <class Density>
struct GaussSoftMomentIntegrand {
  Density density;
  const softdata::GaussFactor& gauss;
  const PowerFactor& power;

  double operator()(double x) {
    const double g = softdata::gaussFactorEval(gauss, x);
    const double v = density(x);
    const double w = power.As * x + power.bs;
    const double P = refmath::pow(w, power.p);
    return (P * v) * g;
  }
};

// Calls f once with the integrand for softPdf's kind, chosen here once.
template <class F>
void withGaussSoftMomentIntegrand(const softdata::SoftPdf& softPdf,
                                  const softdata::GaussFactor& gauss, const PowerFactor& power,
                                  F&& f) {
  softdata::withSoftPdfEvaluator(softPdf, [&](auto density) {
    f(GaussSoftMomentIntegrand<decltype(density)>{density, gauss, power});
  });
}

// Integrates (As x + bs)^p s phi over the support of the soft density; the
// density's arguments as for softdens. out.status: 0 converged, 1 not
// converged after 20 stages, 2 softPdfType outside 1..4 (nothing computed;
// out.result and out.errEst are left as they were). out.errEst is never
// negative.
void gaussSoftMoment(const softdata::SoftInputs& in, const PowerFactor& power,
                     softdata::SoftResult& out);

}  // namespace softstat

#endif  // CORE_SOFTSTAT_GAUSS_SOFT_MOMENT_H
