// Exact and tabulated functions, and the solver's bounded-curvature first root: first roots
// known in closed form, checked again by a dense scan and Boost's TOMS 748.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <zumbra/module/constants.h>
#include <zumbra/solvers/function.h>
#include <zumbra/solvers/scalarsolver.h>
#include <zumbra/suite/planix/circle2d.h>
#include <zumbra/suite/planix/ray2d.h>

#include "solvers/solver_testutil.h"

namespace {

using Qz::DoubleBoolPair;
using Qz::ExactFunction;
using Qz::Function;
using Qz::kNoValue;
using Qz::Range;
using Qz::ScalarSolver;
using Qz::Table;
using Qz::TabulatedFunction;
using QzTest::Full;
using QzTest::NearAbs;
using solvertest::Fn;

// A clearance on its domain, with what a careful caller knows of it: the first root in closed
// form (kNoValue when it never closes), bounds on its slope and on its graph's curvature.
struct Clearance {
  char const* why;
  std::function<double(double)> f;
  double lo, hi;
  double root;
  // A curvature bound far below what the graph needs would do too, but its circle's crossing
  // of the axis loses digits to cancellation (radius squared less centre height squared).
  double maxDer, maxCurv;
  bool touches = false;  // reaches zero without changing sign
};

std::vector<Clearance> Clearances() {
  double const big = 1e8;
  return {
      {"linear", [](double x) { return 0.5 - x; }, 0, 1, 0.5, 1, 0.01},
      {"quadratic, two roots", [](double x) { return (x - 0.3) * (x - 0.3) - 0.01; }, 0, 1, 0.2, 2,
       2},
      {"tangential contact", [](double x) { return (x - 0.6) * (x - 0.6); }, 0, 1, 0.6, 2, 2, true},
      {"sine, many roots", [](double x) { return std::sin(10 * x + 1); }, 0, 2, (M_PI - 1) / 10, 10,
       100},
      {"never closes", [](double x) { return 1 + x * x; }, -1, 2, kNoValue, 4, 2},
      {"order 1e-6", [](double x) { return 1e-6 - 2.2e-5 * x; }, 0, 1, 1e-6 / 2.2e-5, 2.2e-5, 0.01},
      {"near 1e8", [big](double x) { return 0.25 * (big + 3.7 - x); }, big, big + 10, big + 3.7,
       0.25, 0.01},
  };
}

// The first sign change by a scan of 20001 samples, refined by TOMS 748 between the last
// positive sample and the first negative one (a sample exactly on zero decides nothing).
double ScanFirstRoot(Clearance const& c) {
  int const n = 20000;
  double pos = c.lo;
  for (int i = 0; i <= n; ++i) {
    double const x = Range(c.lo, c.hi).GetPoint(i, n), v = c.f(x);
    if (v > 0) pos = x;
    if (v < 0) return i == 0 ? c.lo : solvertest::Toms748(c.f, pos, x);
  }
  return kNoValue;
}

TEST(FunctionProfiles, StepAndBump) {
  EXPECT_EQ(Function::GetValCubicStep(0.5), 0.5);
  EXPECT_EQ(Function::GetValCubicStep(-1), 0);
  EXPECT_EQ(Function::GetValCubicStep(2), 1);
  const Function unit;
  EXPECT_EQ(unit.GetMin(), 0);
  EXPECT_EQ(unit.GetMax(), 1);
  struct Row {
    double x, width, want;
  };
  const Row rows[] = {{0.5, 1, 2},
                      {-1.5, 1, 0},
                      {-0.5, 1, 1},
                      {1.5, 1, 1},
                      {-0.75, 1, 0.3125},
                      {0, 1, 2},
                      {1.2, 0, 0},
                      {0.4, 0, 2},
                      {-0.5, -1, 0},
                      {0.4, -1, 2},
                      {1.5, std::numeric_limits<double>::quiet_NaN(), 0}};
  for (Row const& r : rows)
    EXPECT_EQ(unit.GetValCubicBump(r.x, 2, r.width), r.want) << r.x << " " << r.width;
  const Function reversed(1, 0);
  EXPECT_EQ(reversed.GetValCubicBump(0.5, 2, 1), 2);
  EXPECT_EQ(reversed.GetValCubicBump(1.5, 2, 1), 1);
  const Function d(2, 4);
  EXPECT_EQ(d.GetValCubicStep2(3), 0.5);
  EXPECT_EQ(d.GetValCubicStep2(5), 1);
  Function copy;
  copy.CopyBase(&d);
  EXPECT_EQ(copy.GetMax(), 4);
  copy.CopyBase(nullptr);
  EXPECT_EQ(copy.GetMax(), 4);
}

TEST(ExactFunctionTabulate, EquallySpacedFirstNegative) {
  Fn f([](double x) { return 0.5 - x; });
  ExactFunction e(&f);
  Table<DoubleBoolPair> t;
  t.SetSize(7);
  EXPECT_EQ(e.Tabulate(t), 4);
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(NearAbs(t.GetX(i), i / 6.0, 1e-16)) << i;
    EXPECT_EQ(t.GetValue(i).value, 0.5 - t.GetX(i));
    EXPECT_FALSE(t.GetValue(i).flag);
  }
  EXPECT_EQ(t.GetXFirst(), 0);
  EXPECT_EQ(t.GetXLast(), 1);
  // One sample lies at the low end (no division by count - 1 = 0); none is no sample at all.
  Table<DoubleBoolPair> one;
  one.SetSize(1);
  EXPECT_EQ(e.Tabulate(one), -1);
  EXPECT_EQ(one.GetX(0), 0);
  EXPECT_EQ(one.GetValue(0).value, 0.5);
  Table<DoubleBoolPair> none;
  EXPECT_EQ(e.Tabulate(none), -1);
  EXPECT_EQ(f.calls, 8);
}

TEST(ExactFunctionFirstRoot, IsolateBracketsTheFirstRoot) {
  for (Clearance const& c : Clearances()) {
    SCOPED_TRACE(c.why);
    Fn f(c.f);
    ExactFunction e(&f);
    e.Set(c.lo, c.hi);
    double const scanned = ScanFirstRoot(c);
    if (!c.touches) {
      EXPECT_TRUE(NearAbs(scanned, c.root, 1e-12 * std::fmax(1, std::fabs(c.root))));
    }
    Range r;
    bool const found = e.IsolateFirstRoot(r, false, 1e-9 * std::fmax(1e-3, std::fabs(c.f(c.lo))));
    if (c.root == kNoValue || c.touches) {
      EXPECT_FALSE(found) << Full(r.GetMin()) << " " << Full(r.GetMax());
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_LE(r.GetMin(), scanned);
    EXPECT_GE(r.GetMax(), scanned);
    EXPECT_LT(f.calls, 4 * ExactFunction::kMaxSamples);
  }
}

TEST(ExactFunctionFirstRoot, IsolateEdgeCases) {
  Fn f([](double x) { return (x - 0.3) * (x - 0.3) - 0.01; });
  ExactFunction e(&f);
  Range r;
  ASSERT_TRUE(e.IsolateFirstRoot(r, false, 1e-6));
  EXPECT_TRUE(r.In(0.2));
  EXPECT_FALSE(r.In(0.4));
  ASSERT_TRUE(e.IsolateFirstRoot(r, true, 1e-6));  // cut at the minimum first
  EXPECT_TRUE(r.In(0.2));
  // A clearance of order 1e-6 against samples of -1e-5: the product of the two is above -1e-10,
  // their signs are not.
  Fn g([](double x) { return x < 0.5 ? 1e-6 : -1e-5; });
  ExactFunction small(&g);
  ASSERT_TRUE(small.IsolateFirstRoot(r, false, 1e-3));
  EXPECT_LE(r.GetMin(), 0.5);
  EXPECT_GE(r.GetMax(), 0.5);
  EXPECT_FALSE(small.IsolateFirstRoot(r, false, 0));
  EXPECT_FALSE(small.IsolateFirstRoot(r, false, -1));
}

TEST(ExactFunctionFirstRoot, BinarySearchFindsTheRise) {
  struct Row {
    char const* why;
    std::function<double(double)> f;
    double lo, hi, tol, want;  // want kNoValue: false
  };
  double const big = 1e8 + 3.7;
  const Row rows[] = {
      {"linear", [](double x) { return x - 0.5; }, 0, 1, 1e-9, 0.5},
      {"starts clear of zero", [](double x) { return 1 - x; }, 0, 1, 1e-9, kNoValue},
      {"falls", [](double x) { return -x; }, 0, 1, 1e-9, kNoValue},
      {"small scale", [](double x) { return 2.2e-5 * x - 1e-6; }, 0, 1, 1e-12, 1e-6 / 2.2e-5},
      // The doubles near 1e8 are 1.5e-8 apart: a tolerance of 1e-12 is never reached.
      {"near 1e8, below the spacing", [big](double x) { return x - big; }, 1e8, 1e8 + 10, 1e-12,
       big},
      {"zero tolerance: adjacent doubles", [](double x) { return x - 0.25; }, 0, 1, 0, 0.25},
      {"negative tolerance", [](double x) { return x - 0.25; }, 0, 1, -1, 0.25},
      {"NaN tolerance", [](double x) { return x - 0.25; }, 0, 1,
       std::numeric_limits<double>::quiet_NaN(), kNoValue},
      {"domain no longer than tol", [](double x) { return x - 0.25; }, 0, 1, 2, kNoValue},
      {"reversed domain", [](double x) { return x - 0.25; }, 1, 0, 1e-9, kNoValue},
  };
  for (Row const& r : rows) {
    Fn f(r.f);
    ExactFunction e(&f);
    e.Set(r.lo, r.hi);
    double root = -3;
    bool const ok = e.BinarySearch(root, r.tol);
    if (r.want == kNoValue) {
      EXPECT_FALSE(ok) << r.why;
      EXPECT_EQ(root, -3) << r.why;
      continue;
    }
    ASSERT_TRUE(ok) << r.why;
    // Where f crosses 1e-10, the level the bisection tests against.
    double const oracle =
        solvertest::Toms748([&r](double x) { return r.f(x) - Qz::kTol; }, r.lo, r.hi);
    double const ulp = std::nextafter(r.want, 2 * r.want) - r.want;
    EXPECT_TRUE(NearAbs(root, oracle, std::fmax(r.tol, 2 * ulp) + 1e-10)) << r.why;
    EXPECT_LT(f.calls, 200) << r.why;
  }
}

TEST(ExactFunctionFirstRoot, LimitedDerivativeNeverStepsPast) {
  for (Clearance const& c : Clearances()) {
    SCOPED_TRACE(c.why);
    Fn f(c.f);
    ExactFunction e(&f);
    e.Set(c.lo, c.hi);
    double const eps = std::fmin(1e-6, 0.01 * c.f(c.lo));
    if (!(eps > 1e-8)) {
      EXPECT_EQ(e.FindFirstRootLimitedDer(c.maxDer, eps), kNoValue);
      continue;
    }
    double const x = e.FindFirstRootLimitedDer(c.maxDer, eps);
    if (c.root == kNoValue) {
      EXPECT_EQ(x, kNoValue);
      continue;
    }
    ASSERT_NE(x, kNoValue);
    EXPECT_LE(x, c.root + 1e-12 * std::fabs(c.root));
    EXPECT_LT(c.f(x), eps);
    // Within the distance that eps allows at the root's own slope.
    if (!c.touches) {
      double const h = 1e-6 * std::fmax(1, std::fabs(c.root));
      double const slope = std::fabs(c.f(c.root) - c.f(c.root - h)) / h;
      EXPECT_TRUE(NearAbs(x, c.root, 1.01 * eps / slope + 1e-12 * std::fabs(c.root)));
    }
    // A pointwise bound equal to the global one takes the same steps.
    Fn bound([&c](double) { return c.maxDer; });
    EXPECT_EQ(e.FindFirstRootDerivativeDistribution(&bound, eps), x);
  }
}

TEST(ExactFunctionFirstRoot, SteppingSearchesEndOnBadInput) {
  Fn line([](double x) { return 0.5 - x; });
  ExactFunction e(&line);
  EXPECT_EQ(e.FindFirstRootLimitedDer(1, 1e-6), 0.5);
  EXPECT_EQ(line.calls, 2);  // 0, then one step to 0.5
  EXPECT_EQ(e.FindFirstRootLimitedDer(1, 1e-9), kNoValue);
  EXPECT_EQ(e.FindFirstRootLimitedDer(1e-7, 1e-6), kNoValue);  // maxDer not above eps
  double const nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(e.FindFirstRootLimitedDer(nan, 1e-6), kNoValue);
  EXPECT_EQ(e.FindFirstRootDerivativeDistribution(nullptr, 1e-6), kNoValue);
  Fn flat([](double) { return 1e-11; });
  EXPECT_EQ(e.FindFirstRootDerivativeDistribution(&flat, 1e-6), kNoValue);
  Fn nanBound([nan](double) { return nan; });
  EXPECT_EQ(e.FindFirstRootDerivativeDistribution(&nanBound, 1e-6), kNoValue);

  // A slope bound of 1e12 near 1e8: every step is below the spacing of the doubles there.
  Fn far([](double x) { return 1e8 + 3.7 - x; });
  ExactFunction high(&far);
  high.Set(1e8, 1e8 + 10);
  EXPECT_EQ(high.FindFirstRootLimitedDer(1e12, 1e-6), kNoValue);
  EXPECT_LT(far.calls, 10);

  double const inf = std::numeric_limits<double>::infinity();
  for (double v : {nan, inf, -inf}) {
    Fn bad([v](double x) { return x < 0.3 ? 0.5 - x : v; });
    ExactFunction b(&bad);
    EXPECT_EQ(b.FindFirstRootLimitedDer(1, 1e-6), kNoValue) << v;
    Fn one([](double) { return 1.0; });
    EXPECT_EQ(b.FindFirstRootDerivativeDistribution(&one, 1e-6), kNoValue) << v;
  }
}

TEST(ExactFunctionFirstRoot, ReversedDomainsEnd) {
  Fn f([](double x) { return x - 0.5; });  // from 1 down to 0 this closes at 0.5
  ExactFunction e(&f);
  e.Set(1, 0);
  Range r;
  ASSERT_TRUE(e.IsolateFirstRoot(r, false, 1e-6));
  EXPECT_GE(r.GetMin(), 0.5);  // the bracket runs the domain's way
  EXPECT_LE(r.GetMax(), 0.5);
  double root = 0;
  EXPECT_FALSE(e.BinarySearch(root, 1e-9));
  EXPECT_EQ(e.FindFirstRootLimitedDer(1, 1e-6), kNoValue);  // the first step leaves the domain
  Fn g([](double x) { return 0.5 - x; });
  ExactFunction below(&g);
  below.Set(1, 0);
  EXPECT_EQ(below.FindFirstRootLimitedDer(1, 1e-6), 1);  // already below eps at its first end
  EXPECT_LT(f.calls + g.calls, 1000);
}

TEST(ExactFunctionTangents, DerivativeStaysInsideTheDomain) {
  Fn f([](double x) { return x <= 1 ? x * x : 1e9; });
  ExactFunction e(&f);
  EXPECT_TRUE(NearAbs(e.GetDerivative(0.5), 1, 1e-6));
  // At the upper end the quotient is taken just inside, never reading f beyond 1.
  EXPECT_TRUE(NearAbs(e.GetDerivative(1), 2, 1e-5));
  Qz::Ray2D ray;
  ASSERT_TRUE(e.GetTangent(1, ray));
  EXPECT_EQ(ray.origin.x, 1);
  EXPECT_EQ(ray.origin.y, 1);
  EXPECT_TRUE(NearAbs(ray.direction.y / ray.direction.x, 2, 1e-5));
  Qz::Circle2D c;
  ASSERT_TRUE(e.GetTangentialCircle(0, 0.5, false, c));  // below the graph: centre (0, -0.5)
  EXPECT_TRUE(NearAbs(c.centre.x, 0, 1e-7));
  EXPECT_TRUE(NearAbs(c.centre.y, -0.5, 1e-12));
  EXPECT_EQ(c.radius, 0.5);
}

// One pass, against the pass written with the table's own insert (from the last segment down),
// over a few passes of a wiggly function with flags of both kinds.
TEST(ExactFunctionRefine, OnePassInsertsEveryMidpointOffItsChord) {
  Fn f([](double x) { return std::sin(7 * x) + 0.3 * x; });
  ExactFunction e(&f);
  Table<DoubleBoolPair> t;
  t.SetSize(7);
  e.Tabulate(t);
  for (int pass = 0; pass < 4; ++pass) {
    Table<DoubleBoolPair> want = t;
    for (std::int64_t i = want.GetCount() - 2; i >= 0; --i) {
      DoubleBoolPair si = want.GetValue(i);
      if (si.flag) continue;
      double const m = 0.5 * (want.GetX(i) + want.GetX(i + 1)), v = f(m);
      Qz::Ray2D chord;
      chord.SetOrigin(Qz::Point2D(want.GetX(i), si.value));
      chord.SetQ(Qz::Point2D(want.GetX(i + 1), want.GetValue(i + 1).value));
      if (chord.Dist(Qz::Point2D(m, v)) < 1e-3) {
        si.flag = true;
        want.SetValue(i, si);
      } else {
        want.Insert(i + 1, m, {v, false});
      }
    }
    e.Refine(t, 1e-3);
    ASSERT_EQ(t.GetCount(), want.GetCount()) << pass;
    for (std::int64_t i = 0; i < t.GetCount(); ++i) {
      EXPECT_EQ(t.GetX(i), want.GetX(i)) << pass << " " << i;
      EXPECT_EQ(t.GetValue(i).value, want.GetValue(i).value) << pass << " " << i;
      EXPECT_EQ(t.GetValue(i).flag, want.GetValue(i).flag) << pass << " " << i;
    }
    EXPECT_EQ(t.GetXFirst(), 0);
    EXPECT_EQ(t.GetXLast(), 1);
  }
}

TEST(ExactFunctionNoDelegate, EverySearchSaysNoRoot) {
  ExactFunction e;
  Table<DoubleBoolPair> t;
  t.SetSize(3);
  t.SetValue(1, {4, true});
  EXPECT_EQ(e.Tabulate(t), -1);
  EXPECT_EQ(t.GetValue(1).value, 4);  // untouched
  EXPECT_FALSE(e.Refine(t, 1e-6));
  EXPECT_EQ(t.GetCount(), 3);
  EXPECT_EQ(e.GetDerivative(0.5), kNoValue);
  Qz::Ray2D ray;
  ray.SetOrigin(Qz::Point2D(7, 7));
  EXPECT_FALSE(e.GetTangent(0.5, ray));
  EXPECT_EQ(ray.origin.x, 7);
  Qz::Circle2D c;
  EXPECT_FALSE(e.GetTangentialCircle(0.5, 1, false, c));
  Range r;
  EXPECT_FALSE(e.IsolateFirstRoot(r, false, 1e-6));
  double root = 5;
  EXPECT_FALSE(e.BinarySearch(root, 1e-6));
  EXPECT_EQ(e.FindFirstRootLimitedDer(1, 1e-6), kNoValue);
  Fn one([](double) { return 1.0; });
  EXPECT_EQ(e.FindFirstRootDerivativeDistribution(&one, 1e-6), kNoValue);
  EXPECT_EQ(e.FindFirstRoot(true, 1e-6, 1e-6), kNoValue);
  // The untabulated seven samples: the domain's points, value 0.
  e.Set(1, 4);
  TabulatedFunction out;
  e.GetLinearApproximFirstRoot(out, true, 1e-6);
  ASSERT_NE(out.GetTable(), nullptr);
  ASSERT_EQ(out.GetTable()->GetCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(out.GetTable()->GetX(i), 1 + i * 0.5);
    EXPECT_EQ(out.GetTable()->GetValue(i), 0);
  }
  EXPECT_EQ(out.GetMin(), 1);
  EXPECT_EQ(out.GetMax(), 4);
  EXPECT_FALSE(out.IsolateFirstRootTabulated(r));
}

TEST(ExactFunctionRefine, BoundedForNaNAndRefusedForBadTolerances) {
  Fn nan([](double x) { return x < 0.5 ? 1 - x : std::numeric_limits<double>::quiet_NaN(); });
  ExactFunction e(&nan);
  TabulatedFunction out;
  e.GetLinearApproximFirstRoot(out, false, 1e-6);
  EXPECT_LT(out.GetTable()->GetCount(), 2 * ExactFunction::kMaxSamples);
  Range r;
  EXPECT_FALSE(e.IsolateFirstRoot(r, false, 1e-6));

  Fn line([](double x) { return 0.5 - x; });
  ExactFunction l(&line);
  for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    line.calls = 0;
    TabulatedFunction o;
    l.GetLinearApproximFirstRoot(o, false, tol);
    EXPECT_EQ(o.GetTable()->GetCount(), 5) << tol;  // seven samples cut after the first negative
    EXPECT_EQ(line.calls, 7) << tol;
  }
  // A straight line is refined once: every midpoint lies on its chord.
  line.calls = 0;
  TabulatedFunction o;
  l.GetLinearApproximFirstRoot(o, false, 1e-9);
  EXPECT_EQ(o.GetTable()->GetCount(), 5);
  EXPECT_EQ(line.calls, 7 + 4);
}

TEST(TabulatedFunction, SharedTableAndSignChanges) {
  TabulatedFunction none;
  Range r;
  EXPECT_EQ(none.GetTable(), nullptr);
  EXPECT_FALSE(none.IsolateFirstRootTabulated(r));
  EXPECT_EQ(TabulatedFunction(true).GetTable()->GetCount(), 0);
  EXPECT_EQ(TabulatedFunction(static_cast<Function const*>(nullptr)).GetTable(), nullptr);
  const Function d(2, 5);
  TabulatedFunction fromD(&d);
  EXPECT_EQ(fromD.GetMin(), 2);
  EXPECT_EQ(fromD.GetTable()->GetXLast(), 5);

  Table<DoubleBoolPair> t;
  double const v[] = {1e-6, 2e-6, 5e-11, -1e-5, 3};
  t.SetSize(5);
  for (int i = 0; i < 5; ++i) t.SetX(i, 10 + i), t.SetValue(i, {v[i], true});
  TabulatedFunction a;
  a.Copy(t);
  const TabulatedFunction b(a);  // shares
  EXPECT_EQ(b.GetTable(), a.GetTable());
  EXPECT_EQ(b.GetMin(), 10);
  EXPECT_EQ(b.GetMax(), 14);
  ASSERT_TRUE(b.IsolateFirstRootTabulated(r));
  EXPECT_EQ(r.GetMin(), 11);  // the last sample clear of zero before the change
  EXPECT_EQ(r.GetMax(), 13);
  // No change: only values within the band after a positive start.
  t.SetValue(3, {-5e-11, false});
  t.SetValue(4, {1, false});
  a.Copy(t);
  EXPECT_FALSE(b.IsolateFirstRootTabulated(r));
  t.SetValue(0, {5e-11, false});  // a first value on zero says nothing
  a.Copy(t);
  EXPECT_FALSE(b.IsolateFirstRootTabulated(r));
  // The one-sample table.
  t.SetSize(1);
  a.Copy(t);
  EXPECT_FALSE(b.IsolateFirstRootTabulated(r));
  EXPECT_EQ(TabulatedFunction::FindFirstNegative(t), 0);
}

TEST(TabulatedFunction, ReduceForFirstRoot) {
  auto make = [](std::vector<double> const& v) {
    Table<DoubleBoolPair> t;
    t.SetSize(static_cast<std::int64_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
      t.SetX(i, static_cast<double>(i)), t.SetValue(i, {v[i], false});
    return t;
  };
  Table<DoubleBoolPair> t = make({5, 4, 3, 3.5, 1, -1, 2});
  EXPECT_EQ(TabulatedFunction::FindFirstNegative(t), 5);
  TabulatedFunction::ReduceForFirstRoot(t, 5, true);
  // Cut after sample 5, then the decreasing start 5, 4, 3 dropped up to the sample before the
  // first one that does not decrease (3.5): the table starts at 3.
  ASSERT_EQ(t.GetCount(), 4);
  EXPECT_EQ(t.GetXFirst(), 2);
  EXPECT_EQ(t.GetValue(0).value, 3);
  EXPECT_EQ(t.GetValue(3).value, -1);
  EXPECT_EQ(t.GetXLast(), 5);
  // An index at or beyond the count never raises it.
  Table<DoubleBoolPair> u = make({3, 2, 1});
  TabulatedFunction::ReduceForFirstRoot(u, 3, false);
  EXPECT_EQ(u.GetCount(), 3);
  TabulatedFunction::ReduceForFirstRoot(u, 99, false);
  EXPECT_EQ(u.GetCount(), 3);
  // Decreasing to the end: nothing dropped.
  TabulatedFunction::ReduceForFirstRoot(u, -1, true);
  EXPECT_EQ(u.GetCount(), 3);
  EXPECT_EQ(TabulatedFunction::FindFirstNegative(u), -1);
}

// --- the solver's bounded-curvature first root ----------------------------------------------

TEST(ScalarSolverCurvature, NeverStepsPastTheFirstRoot) {
  for (Clearance const& c : Clearances()) {
    SCOPED_TRACE(c.why);
    Fn f(c.f);
    ScalarSolver s(&f);
    s.m_range.Set(c.lo, c.hi);
    s.m_dTolVal = std::fmin(1e-6, 0.01 * c.f(c.lo));
    double const x = s.FindFirstRootLimitedCurvature(c.maxCurv);
    if (!(s.m_dTolVal > 1e-8)) {
      EXPECT_EQ(x, kNoValue);
      continue;
    }
    if (c.root == kNoValue) {
      EXPECT_EQ(x, kNoValue);
      continue;
    }
    ASSERT_NE(x, kNoValue);
    EXPECT_LE(x, c.root + 1e-12 * std::fabs(c.root));
    EXPECT_LT(c.f(x), s.m_dTolVal);
    EXPECT_LT(f.calls, 100000);
  }
}

TEST(ScalarSolverCurvature, BackwardFromTheHighEnd) {
  Fn f([](double x) { return (x - 0.3) * (x - 0.3) - 0.01; });  // last root 0.4, from above
  ScalarSolver s(&f);
  s.m_range.Set(0, 1);
  s.m_bForward = false;
  s.m_dTolVal = 1e-7;
  double const x = s.FindFirstRootLimitedCurvature(2);
  ASSERT_NE(x, kNoValue);
  EXPECT_GE(x, 0.4);
  EXPECT_LT(f(x), 1e-7);
}

TEST(ScalarSolverCurvature, RefusalsAndBadInput) {
  Fn f([](double x) { return 0.5 - x; });
  ScalarSolver s(&f);
  s.m_range.Set(0, 1);
  EXPECT_EQ(s.FindFirstRootLimitedCurvature(1), kNoValue);  // the default value tolerance 1e-10
  s.m_dTolVal = 1e-6;
  EXPECT_NE(s.FindFirstRootLimitedCurvature(1), kNoValue);
  for (double k : {0.0, -5e-11, -1.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(s.FindFirstRootLimitedCurvature(k), kNoValue) << k;
  // A curvature of 1e20: the steps fall below the spacing of the doubles.
  Fn far([](double x) { return 1e8 + 3.7 - x; });
  ScalarSolver h(&far);
  h.m_range.Set(1e8, 1e8 + 10);
  h.m_dTolVal = 1e-6;
  EXPECT_EQ(h.FindFirstRootLimitedCurvature(1e20), kNoValue);
  EXPECT_LT(far.calls, 20);
  // No delegate; a start below zero; a range never set.
  ScalarSolver none;
  none.m_dTolVal = 1e-6;
  none.m_range.Set(0, 1);
  EXPECT_EQ(none.FindFirstRootLimitedCurvature(1), kNoValue);
  Fn below([](double x) { return -1 - x; });
  ScalarSolver b(&below);
  b.m_dTolVal = 1e-6;
  b.m_range.Set(0, 1);
  EXPECT_EQ(b.FindFirstRootLimitedCurvature(1), kNoValue);
  ScalarSolver unset(&f);
  unset.m_dTolVal = 1e-6;
  EXPECT_EQ(unset.FindFirstRootLimitedCurvature(1), kNoValue);
  for (double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Fn bad([v](double x) { return x < 0.2 ? 0.5 - x : v; });
    ScalarSolver sb(&bad);
    sb.m_dTolVal = 1e-6;
    sb.m_range.Set(0, 1);
    EXPECT_EQ(sb.FindFirstRootLimitedCurvature(1), kNoValue) << v;
  }
}

}  // namespace
