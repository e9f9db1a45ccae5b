#include "core/softdata/soft_pdf.h"

#include <algorithm>

#include "core/softdata/console_sink.h"

namespace softdata {

namespace {

// True when there is an interior limit and the interior limits Limi[1..Nl-2]
// never decrease (a non-number among them counts as out of order).
// Every pair is compared, without an early exit, so that the loop runs
// straight through.
bool interiorInOrder(const double* Limi, std::int32_t Nl) {
  if (Nl < 3) return false;
  bool inOrder = true;
  for (std::int32_t i = 1; i + 1 < Nl - 1; ++i) inOrder &= Limi[i] <= Limi[i + 1];
  return inOrder;
}

}  // namespace

void softPdfSetup(SoftPdf& pdf, std::int32_t softPdfType, std::int32_t Nl, const double* Limi,
                  const double* Prob) {
  if (Nl > kSoftPdfCapacity) {
    consoleLine("Error in softdens: max(Nl) must be less than 101");
    Nl = kSoftPdfCapacity;
  }
  pdf.softPdfType = softPdfType;
  pdf.limitsInOrder = false;
  if (Nl < 1) {
    // No limit at all: every evaluation lands on the first position.
    pdf.Nl = 0;
    pdf.Prob[0] = 0.0;
    pdf.slope[0] = 0.0;
    pdf.intercept[0] = 0.0;
    return;
  }
  pdf.Nl = Nl;
  const std::int32_t last = Nl - 1;  // index of limit Nl
  switch (softPdfType) {
    case 1:
      std::copy_n(Limi, Nl, pdf.Limi);
      std::copy_n(Prob, last, pdf.Prob);
      pdf.Prob[last] = last > 0 ? Prob[last - 1] : 0.0;
      pdf.limitsInOrder = interiorInOrder(pdf.Limi, Nl);
      break;
    case 2:
      for (std::int32_t i = 0; i < last; ++i) {
        pdf.Limi[i] = Limi[i];
        pdf.slope[i] = (Prob[i + 1] - Prob[i]) / (Limi[i + 1] - Limi[i]);
        pdf.intercept[i] = Prob[i] - Limi[i] * pdf.slope[i];
      }
      pdf.Limi[last] = Limi[last];
      pdf.intercept[last] = Prob[last];
      pdf.slope[last] = 0.0;
      pdf.limitsInOrder = interiorInOrder(pdf.Limi, Nl);
      break;
    case 3:
      pdf.Limi[0] = Limi[0];
      pdf.Limi[1] = Limi[1];
      pdf.Limi[2] = Limi[2];
      std::copy_n(Prob, last, pdf.Prob);
      pdf.Prob[last] = last > 0 ? Prob[last - 1] : 0.0;
      break;
    case 4: {
      const double first = Limi[0];
      const double step = Limi[1];
      pdf.Limi[0] = first;
      pdf.Limi[1] = step;
      pdf.Limi[2] = Limi[2];
      double counter = 0.0;  // counter * step + first is limit i + 1
      for (std::int32_t i = 0; i < last; ++i) {
        pdf.slope[i] = (Prob[i + 1] - Prob[i]) / step;
        pdf.intercept[i] = Prob[i] - (counter * step + first) * pdf.slope[i];
        counter += 1.0;
      }
      pdf.intercept[last] = Prob[last];
      pdf.slope[last] = 0.0;
      break;
    }
    default:
      break;
  }
}

bool softPdfSupport(std::int32_t softPdfType, std::int32_t Nl, const double* Limi, double& a,
                    double& b) {
  switch (softPdfType) {
    case 1:
    case 2:
      if (Nl < 1) {
        a = 0.0;
        b = 0.0;
      } else {
        a = Limi[0];
        b = Limi[Nl - 1];
      }
      return true;
    case 3:
    case 4:
      a = Limi[0];
      b = Limi[2];
      return true;
    default:
      return false;
  }
}

}  // namespace softdata
