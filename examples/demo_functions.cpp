// Exact functions: the first contact of a shrinking clearance, bracketed by adaptive
// tabulation and solved by Brent's method, then approached by safe steps under a bound on the
// slope and on the curvature.
#include <cmath>
#include <cstdio>

#include <zumbra/zumbra.h>

#include "demo.h"

namespace {

// A gap that closes while it wobbles: 1 - x/2 + 0.3 sin(4x) on [0, 3]. Its slope is at most
// 1.7 and its second derivative at most 4.8 in magnitude, which bounds the graph's curvature.
class Clearance : public Qz::IDelegateIntern {
 public:
  double GetValue(double x) override {
    ++calls;
    return 1 - 0.5 * x + 0.3 * std::sin(4 * x);
  }
  int calls = 0;
};

}  // namespace

void DemoFunctions() {
  std::printf("== first contact of a clearance ==\n");
  Clearance gap;
  Qz::ExactFunction f(&gap);
  f.Set(0, 3);
  Qz::Range bracket;
  if (f.IsolateFirstRoot(bracket, false, 1e-3)) {
    std::printf(
        "1 - x/2 + 0.3 sin(4x) on [0, 3]: first sign change in [%.6f, %.6f] (%d evaluations)\n",
        bracket.GetMin(), bracket.GetMax(), gap.calls);
    Qz::ScalarSolver s;
    s.AttachDelegate(&gap);
    double root = 0;
    gap.calls = 0;
    if (s.FindRootBrentMethod(bracket, root))
      std::printf("  Brent's method: first contact at x = %.9f (%d evaluations)\n", root,
                  gap.calls);
  }
  gap.calls = 0;
  double const byDer = f.FindFirstRootLimitedDer(1.7, 1e-6);
  std::printf("  safe steps, slope at most 1.7: x = %.9f (%d evaluations)\n", byDer, gap.calls);
  Qz::ScalarSolver c(&gap);
  c.m_range.Set(0, 3);
  c.m_dTolVal = 1e-6;
  gap.calls = 0;
  double const byCurv = c.FindFirstRootLimitedCurvature(4.8);
  std::printf("  safe steps, curvature at most 4.8: x = %.9f (%d evaluations)\n\n", byCurv,
              gap.calls);
}
