// Roots of the scalar solver: Brent's method against Boost's TOMS 748 on classic functions and
// random brackets, and the root scan against roots known in closed form.
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <zumbra/module/constants.h>
#include <zumbra/module/exception.h>
#include <zumbra/solvers/scalarsolver.h>

#include "solvers/solver_testutil.h"

namespace {

using Qz::CArray;
using Qz::Range;
using Qz::ScalarSolver;
using QzTest::Full;
using QzTest::NearAbs;
using solvertest::BrentWidth;
using solvertest::Fn;
using solvertest::Toms748;

// A solver whose root function is f.
struct Solve {
  explicit Solve(std::function<double(double)> f) : fn(std::move(f)) { s.AttachDelegate(&fn); }
  Fn fn;
  ScalarSolver s;
};

TEST(ScalarSolverBrent, MatchesToms748OnClassicFunctions) {
  for (auto const& c : solvertest::ClassicRoots()) {
    SCOPED_TRACE(c.why);
    Solve t(c.f);
    double root = -7;
    ASSERT_TRUE(t.s.FindRootBrentMethod(Range(c.lo, c.hi), root));
    double const oracle = Toms748(c.f, c.lo, c.hi);
    EXPECT_TRUE(NearAbs(oracle, c.root, 1e-15 * std::fmax(1, std::fabs(c.root)) + 1e-12));
    EXPECT_TRUE(NearAbs(root, oracle, BrentWidth(oracle, t.s.m_dTol)));
    EXPECT_LE(t.fn.calls, Qz::kBrentMaxIterations + 2);
  }
}

TEST(ScalarSolverBrent, MatchesToms748OnRandomBrackets) {
  QzTest::Rng rng(1010);
  auto const table = solvertest::ClassicRoots();
  for (int k = 0; k < 400; ++k) {
    auto const& c = table[rng.Pick(static_cast<int>(table.size()))];
    // A bracket inside the table's, around the root, its sides spread over the decades.
    double const lo = c.root - (c.root - c.lo) * rng.Exp10(-4, 0);
    double const hi = c.root + (c.hi - c.root) * rng.Exp10(-4, 0);
    SCOPED_TRACE(std::string(c.why) + " on [" + Full(lo) + ", " + Full(hi) + "]");
    Solve t(c.f);
    if (!c.multiple) t.s.m_dTol = rng.Exp10(-12, -6);
    double root = 0;
    if (std::fabs(c.f(lo)) < t.s.m_dTolVal || std::fabs(c.f(hi)) < t.s.m_dTolVal) continue;
    ASSERT_TRUE(t.s.FindRootBrentMethod(Range(lo, hi), root)) << "tol " << Full(t.s.m_dTol);
    EXPECT_TRUE(NearAbs(root, Toms748(c.f, lo, hi), BrentWidth(root, t.s.m_dTol)));
  }
}

TEST(ScalarSolverBrent, EndsAndRefusals) {
  // x^2 - 2 through the function pointer, at the pointer constructor's tolerance 1e-7.
  ScalarSolver p([](double x) { return x * x - 2; });
  p.AttachFunct([](double x) { return x * x - 2; }, false);
  double root = 0;
  ASSERT_TRUE(p.FindRootBrentMethod(Range(0, 2), root));
  EXPECT_TRUE(NearAbs(root, std::sqrt(2.0), 1e-7));

  Solve zero([](double x) { return x * (x - 3); });
  ASSERT_TRUE(zero.s.FindRootBrentMethod(Range(0, 1), root));
  EXPECT_EQ(root, 0);
  EXPECT_EQ(zero.fn.calls, 2);  // the two ends, no iteration

  struct Row {
    char const* why;
    std::function<double(double)> f;
    double want;  // the root as it must be left; NaN: 0 after failed iterations
  };
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {"one sign at both ends", [](double x) { return 1 + x * x; }, 42},
      {"NaN at an end", [nan](double x) { return x > 0.5 ? nan : -1; }, 42},
      {"infinite end (a pole is no bracket)", [inf](double x) { return x > 0.5 ? inf : -1; }, 42},
      {"NaN inside the bracket", [nan](double x) { return x == 0 || x == 1 ? x - 0.5 : nan; }, 0},
  };
  for (Row const& r : rows) {
    Solve t(r.f);
    root = 42;
    EXPECT_FALSE(t.s.FindRootBrentMethod(Range(0, 1), root)) << r.why;
    EXPECT_EQ(root, r.want) << r.why;
  }

  // Without a source the root function is 0: the lower end at once.
  Fn never([](double) { return 1.0; });
  ScalarSolver unattached(&never);
  ASSERT_TRUE(unattached.FindRootBrentMethod(Range(0.25, 1), root));
  EXPECT_EQ(root, 0.25);
  EXPECT_EQ(never.calls, 0);
  EXPECT_EQ(unattached.GetSolverBrentMethodFunctValue(3), 0.0);
  // A pointer source without a pointer, a delegate source without a delegate: 1e307.
  ScalarSolver none;
  none.m_nSource = ScalarSolver::eSourceFunction;
  EXPECT_EQ(none.GetSolverBrentMethodFunctValue(1), Qz::kNoValue);
  none.m_nSource = 7;  // counts as the delegate
  EXPECT_EQ(none.GetSolverBrentMethodFunctValue(1), Qz::kNoValue);
  root = 42;
  EXPECT_FALSE(none.FindRootBrentMethod(Range(0, 1), root));
  EXPECT_EQ(root, 42);

  // The abort flag, raised by the function itself, stops the method after the two ends.
  Solve abort([](double x) { return x - 0.5; });
  abort.s.m_nAbort = 1;
  root = 42;
  EXPECT_FALSE(abort.s.FindRootBrentMethod(Range(0, 1), root));
  EXPECT_EQ(abort.fn.calls, 2);
  EXPECT_EQ(root, 42);
}

TEST(ScalarSolverBrent, TolerancesThatAreNotPositiveAreRefused) {
  double const bad[] = {0, -1e-8, std::numeric_limits<double>::quiet_NaN()};
  for (double v : bad) {
    for (int which = 0; which < 2; ++which) {
      Solve t([](double x) { return x - 0.5; });
      (which ? t.s.m_dTolVal : t.s.m_dTol) = v;
      double root = 42;
      EXPECT_FALSE(t.s.FindRootBrentMethod(Range(0, 1), root)) << which << " " << v;
      EXPECT_EQ(root, 42);
      CArray<double, double> roots;
      EXPECT_FALSE(t.s.FindRoots(Range(0, 1), roots, 0.1));
      EXPECT_TRUE(roots.IsEmpty());
    }
  }
}

// Triple root at 0 bracketed on [-1, 2]: the relative stop width alone vanishes at 0 and the
// method used to spend its 100 evaluations there, so that FindRoots raised code 3.
TEST(ScalarSolverBrent, ReachesARootAtZero) {
  for (double step : {5.0, 0.7, 0.1}) {
    Solve t([](double x) { return x * x * x; });
    CArray<double, double> roots;
    ASSERT_NO_THROW(EXPECT_TRUE(t.s.FindRoots(Range(-1, 2), roots, step)));
    ASSERT_EQ(roots.GetSize(), 1) << "step " << step;
    EXPECT_TRUE(NearAbs(roots[0], 0, BrentWidth(0, t.s.m_dTol)));
  }
}

TEST(ScalarSolverFindRoots, ClosedFormRootsInOrder) {
  double const pi = M_PI;
  struct Row {
    char const* why;
    std::function<double(double)> f;
    double lo, hi, step;
    std::vector<double> want;
  };
  const Row rows[] = {
      {"sine: the root at the lower end before any bracket",
       [](double x) { return std::sin(x); },
       0,
       10,
       1,
       {0, pi, 2 * pi, 3 * pi}},
      {"cubic with its roots on the samples",
       [](double x) { return (x - 1) * (x - 2) * (x - 3); },
       0,
       4,
       0.25,
       {1, 2, 3}},
      {"the upper end is a root", [](double x) { return x * x - 4; }, 0, 2, 0.3, {2}},
      {"one sub-interval: Brent, then the upper end",
       [](double x) { return x * (x - 1); },
       0.5,
       1,
       1,
       {1}},
      {"one sub-interval, an inner root",
       [](double x) { return (x - 0.3) * (x + 1); },
       0,
       1,
       2,
       {0.3}},
      {"no root", [](double x) { return 1 + x * x; }, -3, 3, 0.5, {}},
      {"cosine far out",
       [](double x) { return std::cos(x); },
       1000,
       1010,
       0.5,
       {318.5 * pi, 319.5 * pi, 320.5 * pi}},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    Solve t(r.f);
    CArray<double, double> roots;
    roots.Add(-99);  // appended to, never emptied
    ASSERT_TRUE(t.s.FindRoots(Range(r.lo, r.hi), roots, r.step));
    ASSERT_EQ(roots.GetSize(), static_cast<Qz::INT_PTR>(r.want.size()) + 1);
    EXPECT_EQ(roots[0], -99);
    for (size_t k = 0; k < r.want.size(); ++k)
      EXPECT_TRUE(NearAbs(roots[k + 1], r.want[k], BrentWidth(r.want[k], t.s.m_dTol))) << k;
  }
}

// The number of sub-intervals is ceil(length / step): [0, 10] at 0.5 is sampled 20 times after
// its lower end, not 10.
TEST(ScalarSolverFindRoots, SamplesOncePerStep) {
  struct Row {
    double lo, hi, step;
    long samples;
  };
  const Row rows[] = {{0, 10, 0.5, 21}, {0, 10, 3, 5}, {0, 1, 0.1, 11}, {0, 10, 1.0 / 3, 31}};
  for (Row const& r : rows) {
    Solve t([](double) { return 1.0; });
    CArray<double, double> roots;
    EXPECT_TRUE(t.s.FindRoots(Range(r.lo, r.hi), roots, r.step));
    EXPECT_EQ(t.fn.calls, r.samples) << r.lo << " " << r.hi << " " << r.step;
  }
}

// Each root restarts the scan; a loop does that for any number of roots.
TEST(ScalarSolverFindRoots, AHundredThousandRoots) {
  Solve t([](double x) { return std::sin(M_PI * x); });
  CArray<double, double> roots;
  ASSERT_TRUE(t.s.FindRoots(Range(0.5, 100000.5), roots, 0.5));
  ASSERT_EQ(roots.GetSize(), 100000);
  for (int k = 0; k < 100000; k += 9999)
    EXPECT_TRUE(NearAbs(roots[k], k + 1, BrentWidth(k + 1, t.s.m_dTol))) << k;
  for (int k = 1; k < 100000; ++k) ASSERT_LT(roots[k - 1], roots[k]) << k;
}

TEST(ScalarSolverFindRoots, RefusesBadStepsAndRanges) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  struct Row {
    char const* why;
    double lo, hi, step;
  };
  const Row rows[] = {
      {"step below 1e-10", 0, 1, 1e-11},
      {"NaN step", 0, 1, nan},
      {"negative step", 0, 1, -0.1},
      {"empty range", 1, 1, 0.1},
      {"reversed range", 1, 0, 0.1},
      {"range shorter than 1e-10", 1, 1 + 5e-11, 1e-10},
      {"NaN end", 0, nan, 0.1},
      {"infinite end", 0, inf, 0.1},
      {"more steps than an int counts", 0, 1e300, 1e-10},
      {"just beyond INT_MAX steps", 0, (INT_MAX + 2.0) * 1e-10, 1e-10},
  };
  for (Row const& r : rows) {
    Solve t([](double x) { return std::sin(x); });
    CArray<double, double> roots;
    EXPECT_FALSE(t.s.FindRoots(Range(r.lo, r.hi), roots, r.step)) << r.why;
    EXPECT_TRUE(roots.IsEmpty()) << r.why;
    EXPECT_EQ(t.fn.calls, 0) << r.why;
  }
}

TEST(ScalarSolverFindRoots, FailedBracketRaisesCodeThree) {
  // A sign change across an infinite jump: Brent's method refuses the bracket.
  Solve jump([](double x) { return x < 0.55 ? -1 : std::numeric_limits<double>::infinity(); });
  CArray<double, double> roots;
  EXPECT_EQ(QzTest::MatrCode([&] { jump.s.FindRoots(Range(0, 1), roots, 0.1); }),
            Qz::MatrErr::kRootBracketFailed);
  // NaN samples make no sign change: nothing is found, nothing raised.
  Solve nan([](double x) { return x < 0.5 ? -1 : std::numeric_limits<double>::quiet_NaN(); });
  EXPECT_TRUE(nan.s.FindRoots(Range(0, 1), roots, 0.1));
  EXPECT_TRUE(roots.IsEmpty());
}

}  // namespace
