// softexact(op, shape, grid, limits, values, Mean, C, As, bs, p, AbsTol, RelTol)
//   -> [value, bound, status]: the engine of softintegral, softmoment and
// softposterior. Those Octave functions check and broadcast the arguments and
// report bad input with identifiers; this entry checks everything again by
// the core's rules (a direct call with bad input gets the rule's message, never
// a crash) and runs the core over the N elements. Every check comes before the
// first allocation, so an error exit leaves nothing behind.
//   op 1: normalising integral; 2: moment of (As x + bs)^p; 3: mass, mean and
//   variance of the density proportional to s * phi (results 3 x N, one row
//   each).
//   shape 1: histogram, 2: piecewise linear; grid 0: explicit limits,
//   1: first, step, last.
//   Mean, C (and for op 2 As, bs, p): N values each, or 1 value for all.
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "core/softexact/soft_exact.h"
#include "mex/host/mexhost.h"

namespace {

enum Input { kOp, kShape, kGrid, kLimits, kValues, kMean, kC, kAs, kBs, kP, kAbsTol, kRelTol, kInputs };

// Ends the call with the rule's text (the host shows it after the function's
// name: "softexact: ...").
[[noreturn]] void reject(const char* text) { mexErrMsgTxt(text); }

[[noreturn]] void reject(softexact::Fault f) { reject(softexact::faultMessage(f)); }

bool isRealDouble(const mxArray* a) { return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a); }

double scalarOf(const mxArray* a, const char* what) {
  if (mxGetNumberOfElements(a) != 1) reject(what);
  return mxGetPr(a)[0];
}

// The step through an argument of n values for N elements: 0 for one value.
std::size_t stepOf(const mxArray* a, std::size_t N) {
  (void)N;
  return mxGetNumberOfElements(a) == 1 ? 0 : 1;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != kInputs) reject("softexact requires 12 input arguments");
  if (nlhs > 3) reject("softexact gives at most 3 results");
  for (int k = 0; k < kInputs; ++k) {
    if (!isRealDouble(prhs[k])) reject("arguments must be real full double arrays");
  }
  const double op = scalarOf(prhs[kOp], "op must be 1, 2 or 3");
  if (op != 1.0 && op != 2.0 && op != 3.0) reject("op must be 1, 2 or 3");
  const double shape = scalarOf(prhs[kShape], "shape must be 1 or 2");
  if (shape != 1.0 && shape != 2.0) reject("shape must be 1 or 2");
  const double grid = scalarOf(prhs[kGrid], "grid must be 0 or 1");
  if (grid != 0.0 && grid != 1.0) reject("grid must be 0 or 1");

  softexact::Density density;
  const softexact::Fault df = softexact::checkDensity(
      shape == 1.0 ? softexact::Shape::histogram : softexact::Shape::linear, grid == 1.0,
      mxGetPr(prhs[kLimits]), mxGetNumberOfElements(prhs[kLimits]), mxGetPr(prhs[kValues]),
      mxGetNumberOfElements(prhs[kValues]), density);
  if (df != softexact::Fault::none) reject(df);

  softexact::Tolerance tol;
  tol.abs = scalarOf(prhs[kAbsTol], softexact::faultMessage(softexact::Fault::toleranceBad));
  tol.rel = scalarOf(prhs[kRelTol], softexact::faultMessage(softexact::Fault::toleranceBad));
  if (softexact::checkTolerance(tol) != softexact::Fault::none) reject(softexact::Fault::toleranceBad);

  // N is the largest count among the per-element arguments; each holds N
  // values or one.
  const int lastElementwise = (op == 2.0) ? kP : kC;
  std::size_t N = 1;
  for (int k = kMean; k <= lastElementwise; ++k) {
    const std::size_t n = mxGetNumberOfElements(prhs[k]);
    if (n != 1) N = (N == 1) ? n : N;
  }
  for (int k = kMean; k <= lastElementwise; ++k) {
    const std::size_t n = mxGetNumberOfElements(prhs[k]);
    if (n != 1 && n != N) reject("Mean, C, As, bs and p must have one value or the same number");
  }
  const double* mean = mxGetPr(prhs[kMean]);
  const double* C = mxGetPr(prhs[kC]);
  const std::size_t meanStep = stepOf(prhs[kMean], N);
  const std::size_t CStep = stepOf(prhs[kC], N);
  for (std::size_t k = 0; k < N; ++k) {
    const softexact::Fault f = softexact::checkNormal(mean[k * meanStep], C[k * CStep]);
    if (f != softexact::Fault::none) reject(f);
  }
  if (op == 2.0) {
    for (std::size_t k = 0; k < N; ++k) {
      const softexact::Power w{mxGetPr(prhs[kAs])[k * stepOf(prhs[kAs], N)],
                               mxGetPr(prhs[kBs])[k * stepOf(prhs[kBs], N)],
                               mxGetPr(prhs[kP])[k * stepOf(prhs[kP], N)]};
      if (softexact::checkPower(w) != softexact::Fault::none) reject(softexact::Fault::powerNotFinite);
    }
  }
  if (N > 2147483647u / 3u) reject("too many elements");
  const int rows = (op == 3.0) ? 3 : 1;
  const int columns = static_cast<int>(N);

  try {
    std::vector<double> value(static_cast<std::size_t>(rows) * N);
    std::vector<double> bound(value.size());
    std::vector<double> status(value.size());
    softexact::Normals normals{mean, meanStep, C, CStep, N};
    if (op == 1.0) {
      std::vector<softexact::Estimate> out(N);
      softexact::integrals(density, normals, tol, out.data());
      for (std::size_t k = 0; k < N; ++k) {
        value[k] = out[k].value;
        bound[k] = out[k].bound;
        status[k] = out[k].status;
      }
    } else if (op == 2.0) {
      const double* As = mxGetPr(prhs[kAs]);
      const double* bs = mxGetPr(prhs[kBs]);
      const double* p = mxGetPr(prhs[kP]);
      const std::size_t AsStep = stepOf(prhs[kAs], N);
      const std::size_t bsStep = stepOf(prhs[kBs], N);
      const std::size_t pStep = stepOf(prhs[kP], N);
      std::vector<softexact::Power> powers(N);
      for (std::size_t k = 0; k < N; ++k) {
        powers[k] = softexact::Power{As[k * AsStep], bs[k * bsStep], p[k * pStep]};
      }
      std::vector<softexact::Estimate> out(N);
      softexact::moments(density, normals, powers.data(), 1, tol, out.data());
      for (std::size_t k = 0; k < N; ++k) {
        value[k] = out[k].value;
        bound[k] = out[k].bound;
        status[k] = out[k].status;
      }
    } else {
      std::vector<softexact::Posterior> out(N);
      softexact::posteriors(density, normals, tol, out.data());
      for (std::size_t k = 0; k < N; ++k) {
        const softexact::Estimate* e[3] = {&out[k].mass, &out[k].mean, &out[k].variance};
        for (int r = 0; r < 3; ++r) {
          value[3 * k + static_cast<std::size_t>(r)] = e[r]->value;
          bound[3 * k + static_cast<std::size_t>(r)] = e[r]->bound;
          status[3 * k + static_cast<std::size_t>(r)] = e[r]->status;
        }
      }
    }
    const std::vector<double>* results[3] = {&value, &bound, &status};
    const int count = nlhs < 1 ? 1 : nlhs;
    for (int r = 0; r < count; ++r) {
      plhs[r] = mxCreateFull(rows, columns, 0);
      if (N > 0) mxCopyReal8ToPtr(results[r]->data(), mxGetPr(plhs[r]), rows * columns);
    }
  } catch (const std::bad_alloc&) {
    reject("out of memory");
  }
}
