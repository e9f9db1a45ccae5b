// Exact integrals of a soft density times a normal density: the normalising
// integral, moments of a power factor and the mean and variance of the
// density proportional to that product, each with an error bound and a status.
//
// The soft density s is a histogram (one value per piece) or piecewise linear
// (one value at each limit), on explicit limits or on a regular grid (first
// limit, step, last limit). The normal density is the exact one,
// phi(x) = exp(-(x - Mean)^2 / (2C)) / sqrt(2 pi C).
//
// Rules a caller relies on:
//  - a Density is made by checkDensity, which tests the caller's arrays in a
//    fixed order and names the first rule that fails (see Fault); the
//    computations take a checked Density and a Mean, C and Power that passed
//    checkNormal and checkPower, and test nothing themselves;
//  - the density is used as given, not normalised; it is zero outside its
//    support, and a piece whose values are all zero adds exactly nothing;
//  - every Estimate carries an absolute error bound, never below the true
//    error in any test, and a status: kMet when the bound meets the
//    tolerance (bound <= max(abs, rel * |value|)), kUnmet when not,
//    kUndefined when the value is not a finite real number (a power that is
//    not real or an integral that diverges: the value is NaN or +-Inf);
//  - whole powers p from 0 to kMaxWholePower are integrated in closed form:
//    from each limit's tail computed once when that result's bound meets
//    1e-14 (p = 0) or 2^-44 (p > 0) of the value, or the tolerance if that
//    is looser, otherwise stretch by stretch (soft_exact_paths.h); so the
//    result is that accurate when the tolerance asks for it (RelTol 1e-14
//    or below) and within the tolerance when that is looser; any other
//    real p by adaptive Gauss-Kronrod quadrature to the tolerance;
//  - (As x + bs)^p for a negative base is the signed power when p is whole
//    and not real otherwise; 0^0 is 1;
//  - nothing keeps state and nothing allocates outside the call: every
//    function may run on any number of threads at once, each call on its own
//    arrays. The batch forms walk their pairs one after another on each of
//    up to `threads` threads (pieces of at least kMinPairsPerThread pairs;
//    one thread unless asked), each result the same whatever the number of
//    threads, and allocate only what the quadrature of the careful path
//    needs, kept from pair to pair within a piece; that allocation's
//    std::bad_alloc reaches the caller after every thread has ended;
//  - a finite value whose error analysis overflowed gets an infinite bound;
//    a posterior whose mass is not known to half of itself (one that
//    underflows) gets infinite bounds on its mean and variance.
#ifndef CORE_SOFTEXACT_SOFT_EXACT_H
#define CORE_SOFTEXACT_SOFT_EXACT_H

#include <cstddef>

namespace softexact {

enum class Shape { histogram, linear };

// A checked soft density over the caller's arrays (not copied: they must
// outlive it).
struct Density {
  Shape shape = Shape::histogram;
  bool grid = false;
  const double* limits = nullptr;  // explicit: pieces + 1 limits; grid: first, step, last
  const double* values = nullptr;  // histogram: pieces values; linear: pieces + 1
  std::size_t pieces = 0;
};

// Limit i of a density, i = 0..pieces. On a grid limit i is first + i * step,
// except the last, which is the given last limit.
double limitOf(const Density& d, std::size_t i);

// Which rule a caller's input breaks, in the order the checks run.
enum class Fault {
  none = 0,
  kind,              // the kind is not one of the four names
  limitsCount,       // explicit limits: fewer than 2; grid: not 3 values
  valuesCount,       // values do not fit the limits for the kind
  limitsNotFinite,   // a limit is NaN or infinite
  limitsOrder,       // explicit limits not strictly increasing
  gridStep,          // grid step not positive
  gridLast,          // grid last limit is not first + pieces * step
  valuesNotFinite,   // a density value is NaN or infinite
  valuesNegative,    // a density value is negative
  meanNotFinite,     // Mean is NaN or infinite
  varianceBad,       // C is not positive and finite
  powerNotFinite,    // As, bs or p is NaN or infinite
  toleranceBad,      // a tolerance is negative or NaN
};

// Message text and identifier of each fault, one table for every front:
// the identifier is "softzone:" followed by a word, e.g. "softzone:limitsOrder".
const char* faultMessage(Fault f);
const char* faultIdentifier(Fault f);

// How far a grid's last limit may sit from first + pieces * step, as a
// fraction of the step.
constexpr double kGridSlack = 1e-9;

// Checks the caller's arrays for a density of the given shape and fills d on
// success. Explicit limits: nLimits = pieces + 1 >= 2; grid: nLimits = 3
// (first, step, last) and the number of pieces follows from the values
// (histogram: nValues, linear: nValues - 1, at least 1).
Fault checkDensity(Shape shape, bool grid, const double* limits, std::size_t nLimits,
                   const double* values, std::size_t nValues, Density& d);

struct Power {
  double As = 0.0;
  double bs = 1.0;
  double p = 0.0;
};

struct Tolerance {
  double abs = 1e-300;
  double rel = 1e-10;
};

Fault checkNormal(double mean, double C);
Fault checkPower(const Power& w);
Fault checkTolerance(const Tolerance& tol);

constexpr int kMet = 0;
constexpr int kUnmet = 1;
constexpr int kUndefined = 2;

// Whole powers integrated in closed form.
constexpr int kMaxWholePower = 16;

struct Estimate {
  double value = 0.0;
  double bound = 0.0;
  int status = kMet;
};

// The normalising integral of s * phi over the support.
Estimate integral(const Density& d, double mean, double C, const Tolerance& tol);

// The integral of (As x + bs)^p s(x) phi(x) over the support.
Estimate moment(const Density& d, double mean, double C, const Power& w, const Tolerance& tol);

// The density proportional to s * phi: its mass (the normalising integral),
// its mean and its variance, each computed about the centre it measures
// (never as m2/m0 - (m1/m0)^2). A zero mass gives NaN mean and variance with
// status kUndefined.
struct Posterior {
  Estimate mass;
  Estimate mean;
  Estimate variance;
};
Posterior posterior(const Density& d, double mean, double C, const Tolerance& tol);

// Many normal densities at once: element k has mean[k * meanStep] and
// variance C[k * CStep] (a step of 0 repeats one value).
struct Normals {
  const double* mean = nullptr;
  std::size_t meanStep = 1;
  const double* C = nullptr;
  std::size_t CStep = 1;
  std::size_t count = 0;
};

// Pairs per thread below which a batch takes no further thread: one pair
// costs from about 0.2 us, and waking a thread of the core's pool 5 to 50 us
// on the virtual machines measured.
constexpr std::size_t kMinPairsPerThread = 256;

void integrals(const Density& d, const Normals& n, const Tolerance& tol, Estimate* out,
               unsigned threads = 1);
// Element k takes powers[k * powerStep].
void moments(const Density& d, const Normals& n, const Power* powers, std::size_t powerStep,
             const Tolerance& tol, Estimate* out, unsigned threads = 1);
void posteriors(const Density& d, const Normals& n, const Tolerance& tol, Posterior* out,
                unsigned threads = 1);

}  // namespace softexact

#endif
