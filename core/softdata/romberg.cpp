#include "core/softdata/romberg.h"

#include "core/softdata/console_sink.h"

namespace softdata {

void polint(const double* nodes, const double* values, std::int32_t n, double target, double& value,
            double& correction) {
  // cDiff[i], dDiff[i]: for the polynomial through points i..i+m, its
  // difference from the one through i..i+m-1 and from the one through i+1..i+m.
  double cDiff[kPolintCapacity];
  double dDiff[kPolintCapacity];
  std::int32_t ns = 0;  // the tableau entry the path stands on; may reach -1
  double dif = std::fabs(target - nodes[0]);
  for (std::int32_t i = 0; i < n; ++i) {
    const double dift = std::fabs(target - nodes[i]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
    cDiff[i] = values[i];
    dDiff[i] = values[i];
  }
  value = values[ns];
  --ns;
  correction = 0.0;
  for (std::int32_t m = 1; m < n; ++m) {
    for (std::int32_t i = 0; i < n - m; ++i) {
      const double ho = nodes[i] - target;
      const double hp = nodes[i + m] - target;
      const double w = cDiff[i + 1] - dDiff[i];
      double den = ho - hp;
      if (den == 0.0) consolePause("failure in polint");
      den = w / den;
      dDiff[i] = hp * den;
      cDiff[i] = ho * den;
    }
    if (2 * (ns + 1) < n - m) {
      correction = cDiff[ns + 1];
    } else {
      correction = dDiff[ns];
      --ns;
    }
    value += correction;
  }
}

}  // namespace softdata
