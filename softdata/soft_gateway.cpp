/*
 * Turns the arguments of a MEX call into a SoftInputs record and hands the computed numbers back
 * as 1 by 1 outputs. The order matters: checkSoftDensityArgs settles the shapes and the two copy
 * counts, requireReadableArgs then checks that the remaining arrays hold real doubles, and only
 * after both may readSoftInputs copy values. A broken rule ends the call in mexErrMsgTxt, which
 * does not return, so later steps rely on every earlier one. createResults must run before
 * storeResults, which writes through the pointers it saved.
 */
#include "soft_gateway.h"

#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>

namespace softdata {

namespace {

// A real, full double array: the only kind whose data is read as doubles.
bool isRealDouble(const mxArray* a) { return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a); }

bool isEmpty(const mxArray* a) { return mxGetNumberOfElements(a) == 0; }

// One row and the given number of columns.
bool isRow(const mxArray* a, std::int64_t columns) {
  // Compared as signed 64-bit, so a negative column count from a bad Nl matches no array.
  return mxGetM(a) == 1 && static_cast<std::int64_t>(mxGetN(a)) == columns;
}

// Copies count doubles of a into buffer.
void readValues(const mxArray* a, double* buffer, std::int32_t count) {
  // The count is 0 when Nl is 1 and the type is 1 or 3: Prob is then 1 by 0.
  if (count > 0) mxCopyPtrToReal8(mxGetPr(a), buffer, count);
}

// A regular grid (first, step, last) must have a positive finite step, finite
// ends, and a last limit where Nl limits put it, up to rounding.
void requireRegularGrid(const double* Limi, std::int32_t Nl) {
  const double first = Limi[0];
  const double step = Limi[1];
  const double last = Limi[2];
  // Written as a negated test so that NaN fails too.
  if (!(step > 0.0 && std::isfinite(step))) mexErrMsgTxt("Limi(2) must be a positive finite step");
  if (!std::isfinite(first) || !std::isfinite(last))
    mexErrMsgTxt("Limi(1) and Limi(3) must be finite");
  const double expected = first + static_cast<double>(Nl - 1) * step;
  // The first term covers rounding in the step, the second that of large ends. With first 0, step
  // 0.1 and Nl 11, expected is 1 and slack about 1e-7, so 1.00000005 passes and 1.000001 fails.
  const double slack =
      1e-6 * step + 8.0 * DBL_EPSILON * std::fmax(std::fabs(first), std::fabs(last));
  if (!(std::fabs(last - expected) <= slack))
    mexErrMsgTxt("Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)");
}

// Applies the rules in order.
void requireReadable(const mxArray* const prhs[], const ReadRule* rules, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const mxArray* a = prhs[rules[i].position];
    // A null text means emptiness is not an error here: Prob may be empty, and Mean and C have
    // already passed requireScalar.
    if (rules[i].empty != nullptr && isEmpty(a)) mexErrMsgTxt(rules[i].empty);
    if (!isRealDouble(a)) mexErrMsgTxt(rules[i].notRealDouble);
  }
}

}  // namespace

// Truncates toward zero, so 3.9 gives 3. NaN and values that do not fit give the minimum, since
// casting them would be undefined; the checks on softPdfType and Nl then reject it.
std::int32_t toInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

// The type and Nl are read first because they decide the shapes of Limi and Prob, for which only
// the shape is checked here.
SoftDensityArgs checkSoftDensityArgs(const mxArray* const prhs[]) {
  const mxArray* nl = prhs[kNlArg];
  if (mxGetM(nl) != 1) mexErrMsgTxt("Nl must be an integer");
  if (mxGetN(nl) != 1) mexErrMsgTxt("Nl must be an integer");

  const mxArray* kind = prhs[kSoftPdfTypeArg];
  if (isEmpty(kind)) mexErrMsgTxt("softPdfType must not be empty");
  if (!isRealDouble(kind)) mexErrMsgTxt("softPdfType must be a real double array");
  if (!isRealDouble(nl)) mexErrMsgTxt("Nl must be a real double array");
  SoftDensityArgs args{};
  args.softPdfType = toInt32(readFirst(kind));
  args.Nl = toInt32(readFirst(nl));
  if (args.Nl > kSoftPdfCapacity) mexErrMsgTxt("Nl must be less than 101");

  // Widened so that Nl - 1 cannot overflow when toInt32 gave the minimum.
  const std::int64_t Nl = args.Nl;
  const mxArray* limi = prhs[kLimiArg];
  switch (args.softPdfType) {
    case 3:
    case 4:
      if (!isRow(limi, 3)) mexErrMsgTxt("Limi must be a 1 by 3 vector");
      args.limitCount = 3;
      break;
    case 1:
    case 2:
      if (!isRow(limi, Nl)) mexErrMsgTxt("Limi must be a 1 by Nl vector");
      args.limitCount = args.Nl;
      break;
    default:
      mexErrMsgTxt("Unacceptable value for softPdfType");
  }

  const mxArray* prob = prhs[kProbArg];
  // With Nl 4, types 2 and 4 take 4 values, types 1 and 3 take 3.
  if (args.softPdfType == 2 || args.softPdfType == 4) {
    if (!isRow(prob, Nl)) mexErrMsgTxt("Prob must be a 1 by Nl vector");
    args.valueCount = args.Nl;
  } else {
    if (!isRow(prob, Nl - 1)) mexErrMsgTxt("Prob must be a 1 by Nl-1 vector");
    args.valueCount = args.Nl - 1;
  }

  requireScalar(prhs[kMeanArg], "Mean must be a scalar");
  requireScalar(prhs[kCArg], "C must a scalar");
  return args;
}

void requireScalar(const mxArray* a, const char* message) {
  if (mxGetM(a) != 1 || mxGetN(a) != 1) mexErrMsgTxt(message);
}

// RelTol must directly follow AbsTol. The caller's extra rules run between the two groups, which
// fixes the message shown when several arguments are wrong.
void requireReadableArgs(const mxArray* const prhs[], const ReadRule* extra, std::size_t extraCount,
                         int absTolArg) {
  const ReadRule density[] = {
      {kLimiArg, "Limi must be a real double array", nullptr},
      {kProbArg, "Prob must be a real double array", nullptr},
      {kMeanArg, "Mean must be a real double array", nullptr},
      {kCArg, "C must be a real double array", nullptr},
  };
  const ReadRule tolerances[] = {
      {absTolArg, "AbsTol must be a real double array", "AbsTol must not be empty"},
      {absTolArg + 1, "RelTol must be a real double array", "RelTol must not be empty"},
  };
  requireReadable(prhs, density, std::size(density));
  requireReadable(prhs, extra, extraCount);
  requireReadable(prhs, tolerances, std::size(tolerances));
}

void readSoftInputs(const mxArray* const prhs[], const SoftDensityArgs& args, int absTolArg,
                    SoftInputs& inputs) {
  // Nl 0 can get this far, as types 2 and 4 accept a 1 by 0 Prob.
  if (args.Nl < 1) mexErrMsgTxt("Nl must be at least 1");
  readValues(prhs[kLimiArg], inputs.Limi, args.limitCount);
  if (args.softPdfType == 3 || args.softPdfType == 4) requireRegularGrid(inputs.Limi, args.Nl);
  readValues(prhs[kProbArg], inputs.Prob, args.valueCount);
  inputs.softPdfType = args.softPdfType;
  inputs.Nl = args.Nl;
  inputs.Mean = readFirst(prhs[kMeanArg]);
  inputs.C = readFirst(prhs[kCArg]);
  inputs.AbsTol = readFirst(prhs[absTolArg]);
  inputs.RelTol = readFirst(prhs[absTolArg + 1]);
}

// Checks nothing itself: the array must already be known to be real double and not empty.
double readFirst(const mxArray* a) {
  double value = 0.0;
  mxCopyPtrToReal8(mxGetPr(a), &value, 1);
  return value;
}

SoftResults createResults(int nlhs, mxArray* plhs[]) {
  SoftResults results{};
  // At least one output is made even when the caller asks for none, as MEX allows for plhs[0].
  results.count = nlhs < 1 ? 1 : (nlhs > kSoftResultCount ? kSoftResultCount : nlhs);
  for (int i = 0; i < results.count; ++i) {
    plhs[i] = mxCreateFull(1, 1, 0);
    results.data[i] = mxGetPr(plhs[i]);
  }
  return results;
}

void storeResults(const SoftResults& results, double integral, double errEst, std::int32_t status) {
  const double values[kSoftResultCount] = {integral, errEst, static_cast<double>(status)};
  for (int i = 0; i < results.count; ++i) mxCopyReal8ToPtr(&values[i], results.data[i], 1);
}

}  // namespace softdata
