// The steps that the softdens and softstat entries share: the argument tests
// on the soft density (Nl, Limi, Prob) and on the Gaussian factor (Mean, C),
// with their messages and in their order; the checks that keep every read
// inside the host's data; the copies into the gateway's buffers; and the three
// 1 x 1 results.
//
// Rules a gateway relies on: every check ends the call through mexErrMsgTxt,
// which does not return; every check comes before any result is created; a
// value is read only from a real, full double array that holds it.
#ifndef SOFTDATA_SOFT_GATEWAY_H
#define SOFTDATA_SOFT_GATEWAY_H

#include <cstddef>
#include <cstdint>

#include "mexhost.h"
#include "soft_pdf.h"

namespace softdata {

// Argument positions that both soft-data functions share.
enum SoftArg { kSoftPdfTypeArg = 0, kNlArg, kLimiArg, kProbArg, kMeanArg, kCArg };

// Result slots of both soft-data functions.
enum SoftResult { kIntegralResult = 0, kErrEstResult, kStatusResult, kSoftResultCount };

// Truncation toward zero; a non-number or a value outside the 32-bit range
// gives -2147483648.
std::int32_t toInt32(double value);

// What the argument tests establish about the soft density.
struct SoftDensityArgs {
  std::int32_t softPdfType;
  std::int32_t Nl;
  std::int32_t limitCount;  // values of Limi to copy: 3 or Nl
  std::int32_t valueCount;  // values of Prob to copy: Nl or Nl - 1
};

// The argument tests on softPdfType, Nl, Limi, Prob, Mean and C in their
// order, reading the kind and Nl once the shape of Nl has passed (and once
// both are known to hold a real double to read). Returns only when all passed.
SoftDensityArgs checkSoftDensityArgs(const mxArray* const prhs[]);

// Ends the call with message unless a is 1 x 1.
void requireScalar(const mxArray* a, const char* message);

// A check that an argument can be read as real doubles: the message when it is
// not a real, full double array, and (for an argument whose shape nothing
// tests) the message when it is empty, or nullptr.
struct ReadRule {
  int position;
  const char* notRealDouble;
  const char* empty;
};

// The checks that keep every read inside the host's data, made after all the
// shape tests: Limi, Prob, Mean and C; then the entry's own arguments (extra);
// then AbsTol and RelTol at absTolArg and absTolArg + 1, which must not be
// empty. Ends the call at the first failure.
void requireReadableArgs(const mxArray* const prhs[], const ReadRule* extra, std::size_t extraCount,
                         int absTolArg);

// The soft density, the Gaussian factor and the tolerances, as both
// computations take them.
struct SoftInputs {
  std::int32_t softPdfType;
  std::int32_t Nl;
  double Limi[kSoftPdfCapacity];
  double Prob[kSoftPdfCapacity];
  double Mean;
  double C;
  double AbsTol;
  double RelTol;
};

// Checks that the density has at least one limit and that a regular grid is
// one (a positive finite step, finite first and last limits, and a last limit
// that lies on first + (Nl - 1) * step up to rounding), then copies the
// density, Mean, C and the tolerances at absTolArg and absTolArg + 1. Ends the
// call at the first failure.
void readSoftInputs(const mxArray* const prhs[], const SoftDensityArgs& args, int absTolArg,
                    SoftInputs& inputs);

// The first element of a, which the checks above have found readable.
double readFirst(const mxArray* a);

// The results as created: one for each result slot that the host offers
// (max(nlhs, 1), at most three).
struct SoftResults {
  double* data[kSoftResultCount];
  int count;
};

// Creates the 1 x 1 real results and stores them in the offered slots.
SoftResults createResults(int nlhs, mxArray* plhs[]);

// Copies the integral, the error estimate and the status into the results.
void storeResults(const SoftResults& results, double integral, double errEst, std::int32_t status);

}  // namespace softdata

#endif  // SOFTDATA_SOFT_GATEWAY_H
