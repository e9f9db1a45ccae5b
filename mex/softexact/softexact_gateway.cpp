// softexact(op, kind, limits, values, Mean, C, AbsTol, RelTol)          (op 1, 3)
// softexact(op, kind, limits, values, Mean, C, As, bs, p, AbsTol, RelTol) (op 2)
//   -> op 1, 2: [value, bound, status, fault]
//   -> op 3:    [mean, variance, mass, status, meanBound, varianceBound,
//                massBound, fault]
// The engine of softintegral, softmoment and softposterior: one call checks
// every argument by the core's rules, broadcasts Mean, C (and As, bs, p)
// against each other and computes. op 1 is the normalising integral, op 2 the
// moment of (As x + bs)^p, op 3 the mass, mean and variance of the density
// proportional to s * phi (status: the largest of the three). kind holds the
// character codes of the kind's name (double(kind)); Mean, C, As, bs and p
// are real full double matrices whose rows and columns each agree or are 1,
// and the results have the broadcast's rows and columns. Large broadcasts
// run on the core's pool of threads (SOFTZONE_NUM_THREADS, else every core;
// the module's unload hook stops it, mex/host/host_runtime.h) and answer the
// host's interrupt; the results never depend on their number.
//
// A broken rule is reported in the fault output when the caller asks for it:
// the character codes of "<identifier> <message>" (empty when every rule
// holds, and then the other results are the results; after a fault they are
// empty). A caller that does not ask for it gets the host's error exit with
// the message ("softexact: ..."). Every check comes before the first
// allocation, so an error exit leaves nothing behind.
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/parallel/pieces.h"
#include "core/softexact/soft_exact.h"
#include "mex/host/host_runtime.h"
#include "mex/host/mexhost.h"

namespace {

// A broken rule: its identifier and its text.
struct Broken {
  const char* id = nullptr;
  const char* text = nullptr;
};

Broken ruleOf(softexact::Fault f) { return Broken{softexact::faultIdentifier(f), softexact::faultMessage(f)}; }

bool isRealDouble(const mxArray* a) { return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a); }

// The kind's name from its character codes, matched without regard to case.
bool kindOf(const mxArray* a, softexact::Shape& shape, bool& grid) {
  static const char* const names[] = {"histogram", "linear", "histogram grid", "linear grid"};
  if (!isRealDouble(a) || mxGetM(a) > 1) return false;
  const std::size_t n = mxGetNumberOfElements(a);
  const double* codes = mxGetPr(a);
  for (int k = 0; k < 4; ++k) {
    if (std::strlen(names[k]) != n) continue;
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i) {
      double c = codes[i];
      if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
      same = c == static_cast<double>(names[k][i]);
    }
    if (same) {
      shape = (k % 2 == 0) ? softexact::Shape::histogram : softexact::Shape::linear;
      grid = k >= 2;
      return true;
    }
  }
  return false;
}

// One of Mean, C, As, bs, p as the batch reads it: its values and the step
// through them for element k of the broadcast (0: one value for all; 1: one
// per element). An argument that broadcasts along one dimension only is
// spread into a copy with a value per element.
struct Elementwise {
  const double* data = nullptr;
  std::size_t step = 0;
  std::vector<double> spread;
};

void spreadOf(const mxArray* a, std::size_t rows, std::size_t columns, Elementwise& e) {
  const std::size_t m = mxGetM(a);
  const std::size_t n = mxGetN(a);
  e.data = mxGetPr(a);
  if (m * n == 1) {
    e.step = 0;
  } else if (m == rows && n == columns) {
    e.step = 1;
  } else {
    e.spread.resize(rows * columns);
    for (std::size_t c = 0; c < columns; ++c) {
      for (std::size_t r = 0; r < rows; ++r) {
        e.spread[r + c * rows] = e.data[(m == 1 ? 0 : r) + (n == 1 ? 0 : c) * m];
      }
    }
    e.data = e.spread.data();
    e.step = 1;
  }
}

// Ends the call with the rule (the host shows "softexact: <text>"), or hands
// it back in the fault output with the other results empty.
void report(const Broken& b, int nlhs, mxArray* plhs[], int faultSlot) {
  if (nlhs <= faultSlot) mexErrMsgTxt(b.text);
  const std::string full = std::string(b.id) + " " + b.text;
  for (int r = 0; r < nlhs; ++r) plhs[r] = mxCreateFull(0, 0, 0);
  plhs[faultSlot] = mxCreateFull(1, static_cast<int>(full.size()), 0);
  double* codes = mxGetPr(plhs[faultSlot]);
  for (std::size_t i = 0; i < full.size(); ++i) codes[i] = static_cast<unsigned char>(full[i]);
}

// Copies n doubles into a new rows x columns result.
mxArray* resultOf(const double* values, std::size_t rows, std::size_t columns) {
  mxArray* a = mxCreateFull(static_cast<int>(rows), static_cast<int>(columns), 0);
  if (rows * columns > 0) mxCopyReal8ToPtr(values, mxGetPr(a), static_cast<int>(rows * columns));
  return a;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexhost::holdRuntime();
  if (nrhs < 1 || !isRealDouble(prhs[0]) || mxGetNumberOfElements(prhs[0]) != 1) {
    mexErrMsgTxt("the first argument must be the operation, 1, 2 or 3");
  }
  const double opValue = mxGetPr(prhs[0])[0];
  if (opValue != 1.0 && opValue != 2.0 && opValue != 3.0) {
    mexErrMsgTxt("the first argument must be the operation, 1, 2 or 3");
  }
  const int op = static_cast<int>(opValue);
  const int inputs = (op == 2) ? 11 : 8;
  if (nrhs != inputs) {
    mexErrMsgTxt(op == 2 ? "softexact(2, ...) takes 11 arguments" : "softexact(1 or 3, ...) takes 8 arguments");
  }
  const int faultSlot = (op == 3) ? 7 : 3;
  if (nlhs > faultSlot + 1) mexErrMsgTxt(op == 3 ? "softexact(3, ...) gives at most 8 results" : "softexact gives at most 4 results");
  const mxArray* const* in = prhs;
  const int elementwise = (op == 2) ? 5 : 2;  // Mean, C (, As, bs, p) from argument 4
  const int absSlot = 4 + elementwise;

  softexact::Shape shape = softexact::Shape::histogram;
  bool grid = false;
  if (!kindOf(in[1], shape, grid)) return report(ruleOf(softexact::Fault::kind), nlhs, plhs, faultSlot);
  for (int k = 2; k < inputs; ++k) {
    if (!isRealDouble(in[k])) {
      return report(Broken{"softzone:type", "arguments must be real full double arrays"}, nlhs, plhs,
                    faultSlot);
    }
  }
  softexact::Density density;
  const softexact::Fault df =
      softexact::checkDensity(shape, grid, mxGetPr(in[2]), mxGetNumberOfElements(in[2]), mxGetPr(in[3]),
                              mxGetNumberOfElements(in[3]), density);
  if (df != softexact::Fault::none) return report(ruleOf(df), nlhs, plhs, faultSlot);

  // Rows and columns of the broadcast: each argument's agree or are 1.
  std::size_t rows = 1;
  std::size_t columns = 1;
  for (int k = 4; k < absSlot; ++k) {
    const std::size_t m = mxGetM(in[k]);
    const std::size_t n = mxGetN(in[k]);
    if (m != 1) {
      if (rows != 1 && rows != m) rows = static_cast<std::size_t>(-1);
      else rows = m;
    }
    if (n != 1) {
      if (columns != 1 && columns != n) columns = static_cast<std::size_t>(-1);
      else columns = n;
    }
  }
  if (rows == static_cast<std::size_t>(-1) || columns == static_cast<std::size_t>(-1)) {
    return report(Broken{"softzone:broadcast", op == 2 ? "Mean, C, As, bs, p must broadcast against each other"
                                                       : "Mean, C must broadcast against each other"},
                  nlhs, plhs, faultSlot);
  }
  const std::size_t N = rows * columns;
  if (N > 0) {
    // Each argument's own values, in the order of the rules.
    const double* mean = mxGetPr(in[4]);
    for (std::size_t i = 0, n = mxGetNumberOfElements(in[4]); i < n; ++i) {
      if (softexact::checkNormal(mean[i], 1.0) != softexact::Fault::none) {
        return report(ruleOf(softexact::Fault::meanNotFinite), nlhs, plhs, faultSlot);
      }
    }
    const double* C = mxGetPr(in[5]);
    for (std::size_t i = 0, n = mxGetNumberOfElements(in[5]); i < n; ++i) {
      if (softexact::checkNormal(0.0, C[i]) != softexact::Fault::none) {
        return report(ruleOf(softexact::Fault::varianceBad), nlhs, plhs, faultSlot);
      }
    }
    for (int k = 6; k < absSlot; ++k) {
      const double* v = mxGetPr(in[k]);
      for (std::size_t i = 0, n = mxGetNumberOfElements(in[k]); i < n; ++i) {
        if (softexact::checkPower(softexact::Power{v[i], 0.0, 0.0}) != softexact::Fault::none) {
          return report(ruleOf(softexact::Fault::powerNotFinite), nlhs, plhs, faultSlot);
        }
      }
    }
  }
  softexact::Tolerance tol;
  if (mxGetNumberOfElements(in[absSlot]) != 1 || mxGetNumberOfElements(in[absSlot + 1]) != 1) {
    return report(ruleOf(softexact::Fault::toleranceBad), nlhs, plhs, faultSlot);
  }
  tol.abs = mxGetPr(in[absSlot])[0];
  tol.rel = mxGetPr(in[absSlot + 1])[0];
  if (softexact::checkTolerance(tol) != softexact::Fault::none) {
    return report(ruleOf(softexact::Fault::toleranceBad), nlhs, plhs, faultSlot);
  }
  if (rows > 2147483647u || columns > 2147483647u) {
    return report(Broken{"softzone:size", "the broadcast has too many rows or columns"}, nlhs, plhs, faultSlot);
  }

  try {
    Elementwise args[5];
    for (int k = 0; k < elementwise; ++k) spreadOf(in[4 + k], rows, columns, args[k]);
    const softexact::Normals normals{args[0].data, args[0].step, args[1].data, args[1].step, N};
    const int count = nlhs < 1 ? 1 : nlhs;
    std::vector<double> column(N);
    if (op == 3) {
      std::vector<softexact::Posterior> out(N);
      {
        const mexhost::InterruptWatch watch;
        softexact::posteriors(density, normals, tol, out.data(), parallel::threadSetting());
      }
      // mean, variance, mass, status, and the three bounds.
      for (int r = 0; r < count && r < faultSlot; ++r) {
        for (std::size_t k = 0; k < N; ++k) {
          const softexact::Posterior& q = out[k];
          switch (r) {
            case 0: column[k] = q.mean.value; break;
            case 1: column[k] = q.variance.value; break;
            case 2: column[k] = q.mass.value; break;
            case 3: {
              int s = q.mass.status > q.mean.status ? q.mass.status : q.mean.status;
              s = s > q.variance.status ? s : q.variance.status;
              column[k] = s;
              break;
            }
            case 4: column[k] = q.mean.bound; break;
            case 5: column[k] = q.variance.bound; break;
            default: column[k] = q.mass.bound; break;
          }
        }
        plhs[r] = resultOf(column.data(), rows, columns);
      }
    } else {
      std::vector<softexact::Estimate> out(N);
      if (op == 1) {
        const mexhost::InterruptWatch watch;
        softexact::integrals(density, normals, tol, out.data(), parallel::threadSetting());
      } else {
        std::vector<softexact::Power> powers(N);
        for (std::size_t k = 0; k < N; ++k) {
          powers[k] = softexact::Power{args[2].data[k * args[2].step], args[3].data[k * args[3].step],
                                       args[4].data[k * args[4].step]};
        }
        const mexhost::InterruptWatch watch;
        softexact::moments(density, normals, powers.data(), 1, tol, out.data(), parallel::threadSetting());
      }
      for (int r = 0; r < count && r < faultSlot; ++r) {
        for (std::size_t k = 0; k < N; ++k) {
          column[k] = r == 0 ? out[k].value : (r == 1 ? out[k].bound : static_cast<double>(out[k].status));
        }
        plhs[r] = resultOf(column.data(), rows, columns);
      }
    }
    if (count > faultSlot) plhs[faultSlot] = mxCreateFull(0, 0, 0);
  } catch (const std::bad_alloc&) {
    mexErrMsgTxt("out of memory");
  }
}
