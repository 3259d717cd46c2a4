// Scalar solver: every root of a function on an interval, found by scanning in steps and
// solving each sign change by Brent's method, and one minimum by bisection on the derivative.
#include <cmath>
#include <cstdio>

#include <zumbra/zumbra.h>

#include "demo.h"

namespace {

// A damped wave: its roots are those of cos(3x), at (2k + 1) pi / 6.
double Wave(double x) {
  return std::exp(-0.2 * x) * std::cos(3 * x);
}

// The extremum function of the solver is a virtual member: a derived solver names it.
class Valley : public Qz::ScalarSolver {
 public:
  // x^4 - 3x: its minimum lies at the cube root of 3/4.
  double GetExtremFuncVal(double x) const override { return x * x * x * x - 3 * x; }
};

}  // namespace

void DemoScalarSolver() {
  std::printf("== scalar solver ==\n");
  Qz::ScalarSolver s;
  s.AttachFunct(Wave, false);
  Qz::CArray<double, double> roots;
  if (s.FindRoots(Qz::Range(0, 4), roots, 0.25)) {
    std::printf("roots of exp(-0.2 x) cos(3 x) on [0, 4], scanned in steps of 0.25:\n");
    for (int k = 0; k < roots.GetSize(); ++k)
      std::printf("  x = %.9f  (closed form %.9f)\n", roots[k], (2 * k + 1) * Qz::kPi / 6);
  }
  const Valley v;
  double const x = v.GetExtrem(0, 2, true, false);
  std::printf("minimum of x^4 - 3 x on [0, 2]: x = %.7f (closed form %.7f), value %.7f\n\n", x,
              std::cbrt(0.75), v.GetExtremFuncVal(x));
}
