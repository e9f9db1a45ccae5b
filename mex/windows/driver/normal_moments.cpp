#include "mex/windows/driver/normal_moments.h"

#include <cmath>

namespace driver {

// Standard normal distribution function.
double normalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// The integral of x^order times the normal density with mean m and variance C
// over [a, b], by the recurrence from integrating by parts:
//   I(k) = m I(k-1) + C (k-1) I(k-2) + C (a^(k-1) pdf(a) - b^(k-1) pdf(b)).
double normalMoment(int order, double a, double b, double m, double C) {
  const double s = std::sqrt(C);
  const double pi = 3.14159265358979323846;
  auto pdf = [&](double x) { return std::exp(-(x - m) * (x - m) / (2 * C)) / (s * std::sqrt(2 * pi)); };
  double previous = 0.0;
  double current = normalCdf((b - m) / s) - normalCdf((a - m) / s);
  for (int k = 1; k <= order; ++k) {
    const double next = m * current + C * (k - 1) * previous +
                        C * (std::pow(a, k - 1) * pdf(a) - std::pow(b, k - 1) * pdf(b));
    previous = current;
    current = next;
  }
  return current;
}

// The integral of (alpha x + beta) times the normal density over [a, b], times
// the power moment of the given order: order 0 for the plain density, 1 for x.
double linearPiece(int order, double alpha, double beta, double a, double b, double m, double C) {
  return alpha * normalMoment(order + 1, a, b, m, C) + beta * normalMoment(order, a, b, m, C);
}

}  // namespace driver
