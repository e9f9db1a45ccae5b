// softdens through the stand-in host: the entry and the computation that the
// shared gateway cases run against.
#include <cstdint>

#include "core/softdens/gauss_soft_integral.h"
#include "tests/softdata/soft_gateway_cases.h"

namespace softcase {

namespace {

void computeDirectly(const Values& v, double& integral, double& errEst, std::int32_t& status) {
  softdata::SoftResult out{integral, errEst, status};
  softdens::gaussSoftIntegral(inputsOf(v), out);
  integral = out.result;
  errEst = out.errEst;
  status = out.status;
}

}  // namespace

const SoftModule& softModule() {
  static const SoftModule module{mexFunction, "softdens", 8, false, computeDirectly};
  return module;
}

}  // namespace softcase
