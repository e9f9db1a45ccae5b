// The exact soft-data integrals (core/softexact) on any density of the four
// kinds and any normal density, power and tolerance. Input that breaks a rule
// must be named by the checks with a message and an identifier; every other
// call must return, with a status and a bound that agree: status 2 exactly
// when the value is not a finite number, otherwise a bound that is not
// negative and status 0 exactly when it meets the tolerance. Where the sums
// over shared limits take a whole power, their result and the careful path's
// must lie within the sum of the two bounds of each other; a batch of two
// must give the bits of two single calls.
//
// Input layout (fuzz_bytes.h values): a kind byte (mod 4), a piece count
// (mod 48, plus 1), a form byte (bit 0: limits as a running sum of absolute
// steps, and values as absolute values; bit 1: a grid's last limit computed
// from its first, step and count), the limits (a grid: first, step, last),
// the values, then Mean, C, As, bs, p, AbsTol, RelTol. With bit 0, C and the
// tolerances are taken as absolute values too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/softexact/soft_exact.h"
#include "core/softexact/soft_exact_paths.h"
#include "fuzz/fuzz_bytes.h"
#include "fuzz/host_args.h"

namespace {

using fuzzargs::bitsOf;
using fuzzargs::fail;
using softexact::Estimate;

std::string describe(const char* what, const Estimate& e) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: value %.17g bound %.17g status %d", what, e.value, e.bound,
                e.status);
  return text;
}

// Status and bound agree with the value and the tolerance.
void checkEstimate(const char* what, const Estimate& e, const softexact::Tolerance& tol) {
  if (e.status != softexact::kMet && e.status != softexact::kUnmet && e.status != softexact::kUndefined) {
    fail("a status that is not 0, 1 or 2", describe(what, e));
  }
  if (!std::isfinite(e.value)) {
    if (e.status != softexact::kUndefined) fail("a value that is not finite without status 2", describe(what, e));
    return;
  }
  if (e.status == softexact::kUndefined) fail("status 2 for a finite value", describe(what, e));
  if (!(e.bound >= 0.0)) fail("a bound that is negative or not a number", describe(what, e));
  const bool meets = e.bound <= std::max(tol.abs, tol.rel * std::fabs(e.value));
  if (meets != (e.status == softexact::kMet)) fail("a status that the bound does not give", describe(what, e));
}

bool same(const Estimate& a, const Estimate& b) {
  return bitsOf(a.value) == bitsOf(b.value) && bitsOf(a.bound) == bitsOf(b.bound) && a.status == b.status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzbytes::ByteReader in(data, size);
  const unsigned kind = in.below(4);
  const std::size_t pieces = in.below(48) + 1;
  const unsigned form = in.byte();
  const bool tidy = (form & 1) != 0;
  const softexact::Shape shape = (kind % 2 == 0) ? softexact::Shape::histogram : softexact::Shape::linear;
  const bool grid = kind >= 2;

  std::vector<double> limits;
  if (grid) {
    for (int k = 0; k < 3; ++k) limits.push_back(in.value());
    if (tidy) limits[1] = std::fabs(limits[1]);
    if ((form & 2) != 0) limits[2] = limits[0] + static_cast<double>(pieces) * limits[1];
  } else {
    double x = in.value();
    limits.push_back(x);
    for (std::size_t i = 0; i < pieces; ++i) {
      const double v = in.value();
      x = tidy ? x + std::fabs(v) : v;
      limits.push_back(x);
    }
  }
  std::vector<double> values(pieces + (shape == softexact::Shape::linear ? 1 : 0));
  for (double& v : values) v = tidy ? std::fabs(in.value()) : in.value();
  const double mean = in.value();
  const double C = tidy ? std::fabs(in.value()) : in.value();
  const softexact::Power w{in.value(), in.value(), in.value()};
  softexact::Tolerance tol{in.value(), in.value()};
  if (tidy) tol = softexact::Tolerance{std::fabs(tol.abs), std::fabs(tol.rel)};

  softexact::Density d;
  const softexact::Fault df =
      softexact::checkDensity(shape, grid, limits.data(), limits.size(), values.data(), values.size(), d);
  const softexact::Fault nf = softexact::checkNormal(mean, C);
  const softexact::Fault pf = softexact::checkPower(w);
  const softexact::Fault tf = softexact::checkTolerance(tol);
  for (softexact::Fault f : {df, nf, pf, tf}) {
    if (f == softexact::Fault::none) continue;
    if (std::strlen(softexact::faultMessage(f)) == 0 ||
        std::strncmp(softexact::faultIdentifier(f), "softzone:", 9) != 0) {
      fail("a broken rule without a message or an identifier");
    }
  }
  if (df != softexact::Fault::none || nf != softexact::Fault::none || tf != softexact::Fault::none) return 0;
  if (d.pieces == 0 || d.pieces > 48) fail("a checked density with a piece count it was not given");

  const Estimate I = softexact::integral(d, mean, C, tol);
  checkEstimate("integral", I, tol);
  if (pf == softexact::Fault::none) {
    const Estimate M = softexact::moment(d, mean, C, w, tol);
    checkEstimate("moment", M, tol);
    // A batch of two: the bits of the single calls.
    const double means[2] = {mean, mean};
    const double Cs[2] = {C, C};
    const softexact::Power ws[2] = {w, softexact::Power{0.0, 1.0, 0.0}};
    Estimate batch[2];
    softexact::moments(d, softexact::Normals{means, 1, Cs, 0, 2}, ws, 1, tol, batch);
    if (!same(batch[0], M) || !same(batch[1], I)) fail("a batch that is not its single calls");
  }
  const softexact::Posterior post = softexact::posterior(d, mean, C, tol);
  checkEstimate("posterior mass", post.mass, tol);
  checkEstimate("posterior mean", post.mean, tol);
  checkEstimate("posterior variance", post.variance, tol);

  // The two paths of a whole power within the sum of their bounds.
  std::vector<softexact::Power> powers = {softexact::Power{0.0, 1.0, 0.0}};
  if (pf == softexact::Fault::none) powers.push_back(w);
  for (const softexact::Power& p : powers) {
    Estimate fast;
    if (!softexact::sharedLimitSums(d, softexact::densityTop(d), mean, C, p, fast)) continue;
    const Estimate careful = softexact::carefulMoment(d, mean, C, p, softexact::Tolerance{0.0, 0.0});
    if (!std::isfinite(careful.value) || !std::isfinite(careful.bound)) continue;
    if (!(std::fabs(fast.value - careful.value) <= fast.bound + careful.bound)) {
      fail("the sums over shared limits and the careful path differ by more than their bounds",
           describe("shared", fast) + "; " + describe("careful", careful));
    }
  }
  return 0;
}
