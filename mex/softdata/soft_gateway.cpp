/*
 * Moves a softdens or softstat call between the host's arrays and the core's plain records. The
 * arguments' shapes go to the core's check first, and values are copied only once it reports no
 * broken rule. The result arrays are created next, and their data pointers are kept in SoftResults
 * until the computed values are stored through them.
 */
#include "mex/softdata/soft_gateway.h"

#include "mex/host/host_error.h"
#include "mex/host/mex_args.h"

namespace mexsoft {

namespace {

using softdata::SoftRule;

// Copies count doubles of a into buffer.
void readValues(const mxArray* a, double* buffer, std::int32_t count) {
  if (count > 0) mxCopyPtrToReal8(mxGetPr(a), buffer, count);
}

}  // namespace

void readSoftCall(softdata::SoftFunction function, int nlhs, int nrhs, const mxArray* prhs[],
                  softdata::SoftInputs& in) {
  const int expected = function == softdata::SoftFunction::kSoftdens ? softdata::kSoftdensArgCount
                                                                     : softdata::kSoftstatArgCount;
  softzone::ArgShape args[softdata::kSoftstatArgCount];
  // Shapes are read only when the count is the expected one, which keeps the loop inside both prhs
  // and args; any other count reaches the check through nrhs.
  if (nrhs == expected) {
    for (int i = 0; i < nrhs; ++i) {
      args[i] = mexhost::shapeOf(prhs[i]);
      args[i].elements = mxGetNumberOfElements(prhs[i]);
    }
  }
  const softdata::SoftCheck check = softdata::checkSoftCall({function, nrhs, nlhs, args});
  if (check.rule != SoftRule::kNone)
    mexhost::raiseRule(softdata::softMessage(function, check.rule));

  // The tolerances are the last two arguments: softdens takes 8, giving 6 and 7, and softstat
  // takes 11, giving 9 and 10, after As, bs and p.
  const int absTol = expected - 2;
  in.softPdfType = check.softPdfType;
  in.Nl = check.Nl;
  readValues(prhs[softdata::kLimiArg], in.Limi, check.limitCount);
  readValues(prhs[softdata::kProbArg], in.Prob, check.valueCount);
  in.Mean = readFirst(prhs[softdata::kMeanArg]);
  in.C = readFirst(prhs[softdata::kCArg]);
  in.AbsTol = readFirst(prhs[absTol]);
  in.RelTol = readFirst(prhs[absTol + 1]);
}

double readFirst(const mxArray* a) {
  double value = 0.0;
  mxCopyPtrToReal8(mxGetPr(a), &value, 1);
  return value;
}

SoftResults createResults(int nlhs, mxArray* plhs[]) {
  SoftResults results{};
  const int most = softdata::kSoftResultCount;
  // With nlhs 0 one result is still created, and nlhs 5 would be cut to 3.
  results.count = nlhs < 1 ? 1 : (nlhs > most ? most : nlhs);
  for (int i = 0; i < results.count; ++i) {
    plhs[i] = mxCreateFull(1, 1, 0);
    results.data[i] = mxGetPr(plhs[i]);
  }
  return results;
}

void storeResults(const SoftResults& results, const softdata::SoftResult& out) {
  const double values[softdata::kSoftResultCount] = {out.result, out.errEst,
                                                     static_cast<double>(out.status)};
  for (int i = 0; i < results.count; ++i) mxCopyReal8ToPtr(&values[i], results.data[i], 1);
}

}  // namespace mexsoft
