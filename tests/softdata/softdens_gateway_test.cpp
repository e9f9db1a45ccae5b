// softdens through the stand-in host: the entry and the computation that the
// shared gateway cases run against.
#include <cstdint>

#include "gauss_soft_integral.h"
#include "soft_gateway_cases.h"

namespace softcase {

namespace {

void computeDirectly(const Values& v, double& integral, double& errEst, std::int32_t& status) {
  softdens::gaussSoftIntegral(v.softPdfType, v.Nl, v.Limi.data(), v.Prob.data(), v.Mean, v.C,
                              v.AbsTol, v.RelTol, integral, errEst, status);
}

}  // namespace

const SoftModule& softModule() {
  static const SoftModule module{mexFunction, "softdens", 8, false, computeDirectly};
  return module;
}

}  // namespace softcase
