// The probe of the accuracy campaign (tools/softexact_campaign.py): reads one
// case per line,
//   shape(0 histogram, 1 linear) grid(0/1) nLimits limits... nValues values...
//   Mean C As bs p what(0 moment, 1 posterior)
// and prints the core's value, error bound and status (a posterior: mass,
// mean and variance, three of each), or the fault's identifier. The relative
// tolerance is the first argument (default 1e-12), the absolute one 1e-300.
#include "core/softexact/soft_exact.h"
#include <cstdio>
#include <cstdlib>
#include <vector>
using namespace softexact;
// Runs every case of standard input through the core.
int main(int argc, char** argv) {
  const double rel = argc > 1 ? std::strtod(argv[1], nullptr) : 1e-12;
  int kind, grid; size_t nl, nv;
  while (scanf("%d %d %zu", &kind, &grid, &nl) == 3) {
    std::vector<double> L(nl);
    for (auto& x : L) {
      if (scanf("%lf", &x) != 1) return 1;
    }
    if (scanf("%zu", &nv) != 1) return 1;
    std::vector<double> V(nv);
    for (auto& x : V) {
      if (scanf("%lf", &x) != 1) return 1;
    }
    double mean, C; Power w; int what;
    if (scanf("%lf %lf %lf %lf %lf %d", &mean, &C, &w.As, &w.bs, &w.p, &what) != 6) return 1;
    Density d;
    Fault f = checkDensity(kind ? Shape::linear : Shape::histogram, grid, L.data(), nl, V.data(), nv, d);
    if (f != Fault::none) { printf("fault %s\n", faultIdentifier(f)); continue; }
    Tolerance tol; tol.rel = rel;
    if (what == 0) { Estimate e = moment(d, mean, C, w, tol); printf("%.17g %.17g %d\n", e.value, e.bound, e.status); }
    else { Posterior p = posterior(d, mean, C, tol); printf("%.17g %.17g %d %.17g %.17g %d %.17g %.17g %d\n", p.mass.value, p.mass.bound, p.mass.status, p.mean.value, p.mean.bound, p.mean.status, p.variance.value, p.variance.bound, p.variance.status); }
  }
}
