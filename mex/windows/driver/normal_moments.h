// Closed forms of the normal density's integrals over an interval, for the
// expected values of the soft-data cases.
#ifndef MEX_WINDOWS_DRIVER_NORMAL_MOMENTS_H
#define MEX_WINDOWS_DRIVER_NORMAL_MOMENTS_H

namespace driver {

// Standard normal distribution function.
double normalCdf(double z);

// The integral of x^order times the normal density with mean m and variance C
// over [a, b].
double normalMoment(int order, double a, double b, double m, double C);

// The integral of (alpha x + beta) x^order times the normal density over [a, b].
double linearPiece(int order, double alpha, double beta, double a, double b, double m, double C);

}  // namespace driver

#endif  // MEX_WINDOWS_DRIVER_NORMAL_MOMENTS_H
