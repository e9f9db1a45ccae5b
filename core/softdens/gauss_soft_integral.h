// The computation behind softdens: the integral over a soft density's support
// [a, b] of the density s times the normal density phi with mean Mean and
// variance C,
//   I = integral from a to b of s(x) phi(x) dx,
// by Romberg quadrature to the caller's absolute and relative tolerances. I is
// the normalising constant of the density proportional to s phi; nothing
// further is computed from it.
//
// Rules a caller relies on: Nl is at most 101, and Limi and Prob hold the
// values the kind needs (see gaussSoftIntegral); the support is [Limi(1),
// Limi(Nl)] on explicit limits and [Limi(1), Limi(3)] on a regular grid; the
// tolerances pass to the quadrature unchanged; C is not tested.
#ifndef CORE_SOFTDENS_GAUSS_SOFT_INTEGRAL_H
#define CORE_SOFTDENS_GAUSS_SOFT_INTEGRAL_H

#include <cstdint>

#include "core/softdata/gauss_factor.h"
#include "core/softdata/soft_inputs.h"
#include "core/softdata/soft_pdf.h"

namespace softdens {

// The integrand s(x) phi(x): the Gaussian factor first, then the soft value.
// Density is the soft density's evaluator for the kind of the call
// (softdata::SoftPdfEvaluator), so that no evaluation tests the kind.
template <class Density>
struct GaussSoftIntegrand {
  Density density;
  const softdata::GaussFactor& gauss;

  double operator()(double x) {
    const double g = softdata::gaussFactorEval(gauss, x);
    const double v = density(x);
    return v * g;
  }
};

// Calls f once with the integrand for softPdf's kind, chosen here once.
template <class F>
void withGaussSoftIntegrand(const softdata::SoftPdf& softPdf, const softdata::GaussFactor& gauss,
                            F&& f) {
  softdata::withSoftPdfEvaluator(softPdf, [&](auto density) {
    f(GaussSoftIntegrand<decltype(density)>{density, gauss});
  });
}

// Integrates s phi over the support of the soft density of kind softPdfType
// with Nl limits: Limi holds Nl values (kinds 1 and 2) or first limit, step and
// last limit (kinds 3 and 4); Prob holds Nl - 1 values (kinds 1 and 3) or Nl
// (kinds 2 and 4). out.status: 0 converged, 1 not converged after 20 stages, 2
// softPdfType outside 1..4 (nothing computed; out.result and out.errEst are
// left as they were). out.errEst is never negative.
void gaussSoftIntegral(const softdata::SoftInputs& in, softdata::SoftResult& out);

}  // namespace softdens

#endif  // CORE_SOFTDENS_GAUSS_SOFT_INTEGRAL_H
