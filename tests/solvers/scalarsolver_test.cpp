// The scalar solver's extrema, integral, parameters and state stack, its two-condition unit
// vectors, and a derived solver whose overrides every member must see. Oracles: Boost's
// brent_find_minima and Gauss-Kronrod quadrature, and closed forms.
#include <cmath>
#include <cstring>
#include <limits>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/tools/minima.hpp>
#include <gtest/gtest.h>

#include <zumbra/module/constants.h>
#include <zumbra/module/exception.h>
#include <zumbra/solvers/scalarsolver.h>

#include "solvers/solver_testutil.h"

namespace {

using Qz::CArray;
using Qz::Range;
using Qz::ScalarSolver;
using Qz::SMat;
using QzTest::Full;
using QzTest::NearAbs;
using QzTest::NearRel;

// A solver whose extremum function and integrand are given callables.
class Custom : public ScalarSolver {
 public:
  // The callable is moved into the object, so the solver owns it and a row's lambda can be passed
  // by value.
  explicit Custom(std::function<double(double)> e) : m_e(std::move(e)) {}
  double GetExtremFuncVal(double x) const override {
    ++calls;
    return m_e(x);
  }
  // Counts evaluations made through the solver. It is mutable because the override that raises it
  // is const.
  mutable long calls = 0;

 private:
  std::function<double(double)> m_e;
};

// --- extrema ------------------------------------------------------------------------------

struct Extremum {
  char const* why;
  std::function<double(double)> f;
  double a, b;
  // True asks for the minimum and false for the maximum. It is passed straight to GetExtrem and
  // also decides whether the oracle's function is negated.
  bool wantMin;
  // The root of the derivative solved by hand, for example 4x^3 - 3 = 0 gives cbrt(0.75) for x^4 -
  // 3x.
  double at;  // in closed form
  // Where |E'| stays below 1e-10, the derivative counts as not negative: the bisection stops
  // at the band's near edge.
  double band = 0;
};

TEST(ScalarSolverExtrem, MatchesBrentFindMinima) {
  // The quarter is exactly representable near 1e8, where doubles lie 2^-26 apart, so the expected
  // extremum carries no rounding of its own.
  double const big = 1e8 + 0.25;
  // The flat row needs a band because its derivative 4(x - 0.6)^3 falls to 1e-10 in size at a
  // distance of cbrt(1e-10 / 4), about 2.9e-4, from 0.6. The bisection may stop anywhere up to
  // that far from the true bottom.
  const Extremum rows[] = {
      {"parabola", [](double x) { return (x - 0.3) * (x - 0.3); }, -1, 2, true, 0.3},
      {"sine maximum", [](double x) { return std::sin(x); }, 0, 3, false, M_PI / 2},
      {"exponential against a line", [](double x) { return std::exp(x) - 2 * x; }, 0, 2, true,
       std::log(2.0)},
      {"quartic", [](double x) { return x * x * x * x - 3 * x; }, 0, 2, true, std::cbrt(0.75)},
      {"cosh maximum of its negative", [](double x) { return -std::cosh(x - 1); }, -2, 5, false, 1},
      {"flat quartic bottom", [](double x) { return std::pow(x - 0.6, 4); }, 0, 1, true, 0.6,
       std::cbrt(1e-10 / 4)},
      {"near 1e8, doubles 1.5e-8 apart", [big](double x) { return (x - big) * (x - big); }, 1e8 - 3,
       1e8 + 4, true, big},
  };
  for (Extremum const& r : rows) {
    SCOPED_TRACE(r.why);
    Custom s(r.f);
    double const got = s.GetExtrem(r.a, r.b, r.wantMin, false);
    // Boost only minimises, so a wanted maximum is turned into a minimum by negation. It calls r.f
    // directly, which keeps the oracle's evaluations out of s.calls.
    auto g = [&r](double x) { return r.wantMin ? r.f(x) : -r.f(x); };
    double const oracle =
        boost::math::tools::brent_find_minima(g, r.a, r.b, std::numeric_limits<double>::digits / 2)
            .first;
    // The forward difference puts its root h/2 before the extremum; brent_find_minima is
    // good to about the square root of the double precision.
    double const scale = std::fmax(1, std::fabs(r.at));
    // The oracle is held against the closed form first, so a wrong table entry shows up here and
    // is not mistaken for a solver error.
    EXPECT_TRUE(NearAbs(oracle, r.at, 1e-7 * scale));
    // The terms add up the separate errors: the bisection's stop width, the shift caused by the
    // forward difference, rounding at the size of the argument, and the flat band where the row
    // has one.
    EXPECT_TRUE(NearAbs(got, r.at, s.m_dTol + s.m_dDerStep + 1e-7 * scale + r.band));
    // Bounds the work, so a bisection that stops converging is caught even when its result happens
    // to be close.
    EXPECT_LT(s.calls, 1000);
  }
}

TEST(ScalarSolverExtrem, EndsWithoutASignChange) {
  struct Row {
    char const* why;
    std::function<double(double)> f;
    bool wantMin, scan;
    double want;  // b means b - h
  };
  // The derivative at x also reads x + h, so b - h is the last point whose difference stays inside
  // the interval. That is why the upper end is reported as b - h.
  double const h = Qz::kSolverDerStep;
  // In the last two rows the ends decide. For -(x - 0.4)^2 they give -0.16 at 0 and about -0.36 at
  // 1 - h, so the minimum is 1 - h. The mirrored parabola gives 0.16 and 0.36, so its maximum is
  // there too.
  const Row rows[] = {
      {"rising, minimum at a", [](double x) { return x; }, true, false, 0},
      {"rising, maximum at b - h", [](double x) { return x; }, false, false, 1 - h},
      {"falling, minimum at b - h", [](double x) { return -x; }, true, false, 1 - h},
      {"falling, maximum at a", [](double x) { return -x; }, false, true, 0},
      {"rising, the scan finds no lower value", [](double x) { return x * x; }, true, true, 0},
      // An inner maximum: the wrong kind for a minimum, so the better end.
      {"inner maximum, minimum wanted", [](double x) { return -(x - 0.4) * (x - 0.4); }, true,
       false, 1 - h},
      {"inner minimum, maximum wanted", [](double x) { return (x - 0.4) * (x - 0.4); }, false,
       false, 1 - h},
  };
  for (Row const& r : rows) {
    Custom s(r.f);
    EXPECT_TRUE(NearAbs(s.GetExtrem(0, 1, r.wantMin, r.scan), r.want, 1e-15)) << r.why;
  }
}

// Rising at both ends with a dip between: only the scan sees the dip.
TEST(ScalarSolverExtrem, ScanFindsAnInnerMinimumTheEndsHide) {
  // The slope is 1 + 3 pi, about 10.4, at both 0 and 1, so the ends show no sign change. Yet
  // f(0.25) = 0.25 - 0.5 = -0.25 lies below f(0) = 0.
  auto f = [](double x) { return x + 0.5 * std::sin(6 * M_PI * x); };
  auto df = [](double x) { return 1 + 3 * M_PI * std::cos(6 * M_PI * x); };
  Custom s(f);
  EXPECT_EQ(s.GetExtrem(0, 1, true, false), 0);
  double const x = s.GetExtrem(0, 1, true, true);
  EXPECT_GT(x, 0.05);
  // The second derivative is about 177 at the dip, so the forward difference's shift of h/2 = 5e-8
  // alone leaves a slope near 9e-6. The bound of 1e-5 has little room to be tightened.
  EXPECT_TRUE(NearAbs(df(x), 0, 1e-5)) << Full(x);
  // The second derivative has the sign of -sin(6 pi x), so a positive value tells a minimum from a
  // maximum with the same zero slope.
  EXPECT_GT(-std::sin(6 * M_PI * x), 0) << "not a minimum: " << Full(x);
}

// Far from 0 the doubles around the extremum are farther apart than the tolerance: the
// bisection stops at adjacent doubles instead of looping. A tolerance that is not positive
// does the same anywhere.
TEST(ScalarSolverExtrem, BisectionEndsAtAdjacentDoubles) {
  struct Row {
    double c, tol;
  };
  double const nan = std::numeric_limits<double>::quiet_NaN();
  // Doubles are about 1.5e-8 apart at 1e8, 4.8e-7 at 3e9 and 1.2e-4 at 1e12, each wider than the
  // row's tolerance. The rows at 0.3 have ordinary spacing but a tolerance that no interval width
  // can satisfy.
  const Row rows[] = {{1e8 + 0.5, 1e-8}, {3e9, 1e-8}, {1e12, 1e-6},
                      {0.3, 0},          {0.3, -1},   {0.3, nan}};
  for (Row const& r : rows) {
    // The slope of |x - c| jumps from -1 to 1 at c, so the difference keeps a clear sign right up
    // to the extremum and no flat band blurs the result.
    Custom s([c = r.c](double x) { return std::fabs(x - c); });
    s.m_dTol = r.tol;
    // The step must span several doubles, or x + h would round back to x and the difference would
    // be 0. The formula gives four spacings above c: about 4.9e-4 at 1e12, while near 1e8 it stays
    // at 1e-7.
    s.m_dDerStep = std::fmax(1e-7, 4 * std::nextafter(r.c, 2 * r.c) - 4 * r.c);
    double const x = s.GetExtrem(r.c - 3, r.c + 5, true, false);
    EXPECT_TRUE(NearAbs(x, r.c, 2 * s.m_dDerStep)) << Full(r.c) << " tol " << r.tol;
    // Halving the length 8 down to the spacing 2^-54 near 0.3 takes 57 steps, so 400 leaves ample
    // room and still catches an endless loop.
    EXPECT_LT(s.calls, 400);
  }
}

TEST(ScalarSolverExtrem, IntervalsShorterThanTheStepCompareTheEnds) {
  Custom s([](double x) { return (x - 1) * (x - 1); });
  // The length 5e-8 is below the step 1e-7, so no difference fits inside. The function falls
  // towards 1, which makes b the minimum and a the maximum, returned exactly rather than as b - h.
  EXPECT_EQ(s.GetExtrem(0.5, 0.5 + 5e-8, true, true), 0.5 + 5e-8);
  EXPECT_EQ(s.GetExtrem(0.5, 0.5 + 5e-8, false, false), 0.5);
  EXPECT_EQ(s.GetExtrem(2, 0, true, false), 2);  // reversed: the better end, a on a tie
  EXPECT_EQ(s.GetExtrem(0.7, 0.7, true, false), 0.7);
  // Four calls at two evaluations each: only the ends are looked at, even where the scan was asked
  // for.
  EXPECT_EQ(s.calls, 8);
}

TEST(ScalarSolverExtremums, CosineOnAFullTurnKeepsTheParameters) {
  Custom s([](double x) { return std::cos(x); });
  // Differs from the default 1e-8, so putting back defaults instead of the caller's value would be
  // noticed.
  s.m_dTol = 2e-8;
  s.m_dDerStep = 1e-7;
  const ScalarSolver before(s);
  CArray<double, double> points;
  points.Add(5);  // emptied first
  ASSERT_TRUE(s.GetExtremums(Range(0, 2 * M_PI), points, 0.5));
  // Three points and not four: the upper end and the derivative's root there must be merged into
  // one entry.
  ASSERT_EQ(points.GetSize(), 3);
  EXPECT_EQ(points[0], 0);
  EXPECT_TRUE(NearAbs(points[1], M_PI, 1e-4));
  EXPECT_TRUE(NearAbs(points[2], 2 * M_PI, 1e-4));  // a root of the derivative at the end
  EXPECT_TRUE(s == before);
  // Checked exactly because operator== above lets values differ by up to 1e-10.
  EXPECT_EQ(s.m_dTol, 2e-8);
  EXPECT_EQ(s.m_nRootMode, ScalarSolver::eModeFunction);
  // The parameters are saved with Push during the call, so the count must return to 0. The
  // capacity of 1 stays behind from that push.
  EXPECT_EQ(s.GetStackCount(), 0);
  EXPECT_EQ(s.GetStackSize(), 1);
}

TEST(ScalarSolverExtremums, AnEscapingExceptionLeavesTheParametersRestored) {
  Custom s([](double x) { return std::cos(x); });
  // The scan finds a sign change of the derivative near pi, Brent's method gives up on it, and
  // FindRoots raises the error from inside GetExtremums while the temporary parameters are in
  // force.
  s.m_nAbort = 1;  // every Brent run on a bracket fails
  CArray<double, double> points;
  EXPECT_EQ(QzTest::MatrCode([&] { s.GetExtremums(Range(0, 2 * M_PI), points, 0.5); }),
            Qz::MatrErr::kRootBracketFailed);
  EXPECT_EQ(s.m_dTol, Qz::kSolverArgTol);
  EXPECT_EQ(s.m_dTolVal, Qz::kTol);
  EXPECT_EQ(s.m_nRootMode, ScalarSolver::eModeFunction);
  EXPECT_EQ(s.GetStackCount(), 0);
}

TEST(ScalarSolverExtremums, ARefusedScanStillListsTheEnds) {
  Custom s([](double x) { return x * x; });
  CArray<double, double> points;
  // The step 1e-12 is below the 1e-10 that FindRoots accepts. A false result therefore does not
  // mean an empty list: callers still receive both ends.
  EXPECT_FALSE(s.GetExtremums(Range(-1, 1), points, 1e-12));
  ASSERT_EQ(points.GetSize(), 2);
  EXPECT_EQ(points[0], -1);
  EXPECT_EQ(points[1], 1);
}

// --- integral -----------------------------------------------------------------------------

double (*const kSquare)(double) = [](double x) { return x * x; };

TEST(ScalarSolverIntegral, ClosedFormsAndGaussKronrod) {
  struct Row {
    char const* why;
    double (*f)(double);
    double a, b, want;  // NaN: the Gauss-Kronrod value
  };
  // NaN marks the rows to be compared with quadrature. It equals nothing, itself included, so it
  // has to be tested with isnan.
  double const gk = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {"x^2 on [0, 1], 1000 pairs", kSquare, 0, 1, 1.0 / 3},
      {"reversed: the negated integral", kSquare, 1, 0, -1.0 / 3},
      {"sine over a half turn", [](double x) { return std::sin(x); }, 0, M_PI, 2},
      {"exponential", [](double x) { return std::exp(x); }, -1, 2, std::exp(2.0) - std::exp(-1.0)},
      {"shorter than one pair's width: one pair, exact for a cubic",
       [](double x) { return x * x * x; }, 0, 1e-4, 2.5e-17},
      {"empty interval", kSquare, 0.5, 0.5, 0},
      {"Lorentzian", [](double x) { return 1 / (1 + x * x); }, -3, 3, gk},
      {"Gaussian", [](double x) { return std::exp(-x * x); }, -2, 2.5, gk},
      {"oscillating", [](double x) { return std::cos(20 * x) * std::exp(-x); }, 0, 4, gk},
  };
  for (Row const& r : rows) {
    ScalarSolver s;
    // The flag true attaches the pointer as the integrand and leaves the root source alone, as the
    // next check shows. With false the pointer becomes the root function.
    s.AttachFunct(r.f, true);
    EXPECT_EQ(s.m_nSource, ScalarSolver::eSourceNone);
    double want = r.want;
    if (std::isnan(want))
      want =
          boost::math::quadrature::gauss_kronrod<double, 61>::integrate(r.f, r.a, r.b, 15, 1e-15);
    EXPECT_TRUE(NearRel(s.Integral(r.a, r.b), want, 1e-12)) << r.why;
  }
}

TEST(ScalarSolverIntegral, PanelCountIsBounded) {
  // Static because the lambda has to convert to a plain function pointer and so cannot capture a
  // local counter.
  static long calls = 0;
  ScalarSolver s;
  s.AttachFunct(
      [](double x) {
        ++calls;
        return x;
      },
      true);
  s.m_dTol = 1e-20;  // 10^15 pairs asked for
  EXPECT_TRUE(NearRel(s.Integral(0, 2), 2, 1e-12));
  // Simpson's rule on n pairs of panels needs 2n + 1 points when neighbouring pairs share their
  // common end. An exact count shows both that the cap applies and that no point is evaluated
  // twice.
  EXPECT_EQ(calls, 2L * Qz::kSimpsonMaxPairs + 1);
}

TEST(ScalarSolverIntegral, NoValueWithoutAnIntegrandOrAUsableTolerance) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  ScalarSolver none;
  EXPECT_EQ(none.Integral(0, 1), Qz::kNoValue);
  struct Row {
    double tol, a, b;
  };
  // A tolerance of zero, below zero or NaN, and an end that is infinite or NaN, each give the
  // no-value number. It is a finite double, so callers must compare with it and cannot rely on
  // isnan.
  const Row rows[] = {{0, 0, 1}, {-1e-8, 0, 1}, {nan, 0, 1}, {1e-8, 0, inf}, {1e-8, nan, 1}};
  for (Row const& r : rows) {
    ScalarSolver s;
    s.AttachFunct(kSquare, true);
    s.m_dTol = r.tol;
    EXPECT_EQ(s.Integral(r.a, r.b), Qz::kNoValue) << r.tol << " " << r.a << " " << r.b;
  }
}

// --- differences --------------------------------------------------------------------------

TEST(ScalarSolverDifferences, ForwardSecondAndDelegate) {
  Custom s([](double x) { return x * x * x; });
  // For x^3 at 2 the first derivative 3x^2 and the second derivative 6x are both 12.
  EXPECT_TRUE(NearAbs(s.GetDerivativeExtr(2), 12, 1e-5));
  s.m_dDerStep = 1e-4;  // the second difference at 1e-7 is mostly rounding
  // Rounding 8 to a double costs about 1.8e-15. Divided by h^2 that is 0.18 at h = 1e-7 but only
  // 1.8e-7 at 1e-4. A one-sided second difference would give 12.0006 here, so the bound also
  // demands a symmetric one.
  EXPECT_TRUE(NearAbs(s.GetDer2Extr(2), 12, 1e-6));
  s.m_dDerStep = 1e-7;
  EXPECT_EQ(s.GetDerivativeDelegate(2), Qz::kNoValue);  // no delegate
  solvertest::Fn g([](double x) { return std::exp(x); });
  s.m_pDelegate = &g;
  EXPECT_TRUE(NearRel(s.GetDerivativeDelegate(1), std::exp(1.0), 1e-6));
  // With nothing to evaluate, the extremum function answers with the negative of the no-value
  // number, unlike the root function and the integral.
  EXPECT_EQ(ScalarSolver().GetExtremFuncVal(0), -Qz::kNoValue);
  // Mode 1 reads the derivative, clamped before the upper end.
  s.m_nRootMode = ScalarSolver::eModeDerivative;
  // The second argument is the upper end. Since 1.5 lies beyond 1, the derivative is taken at 1 -
  // h, about 3 instead of 6.75, and the forward difference never reads past the end.
  EXPECT_EQ(s.GetBrentFunctValue(1.5, 1), s.GetDerivativeExtr(1 - s.m_dDerStep));
  s.m_bClamp = false;
  EXPECT_EQ(s.GetBrentFunctValue(1.5, 1), s.GetDerivativeExtr(1.5));
}

// --- parameters and stack -----------------------------------------------------------------

TEST(ScalarSolverParameters, ConstructorsCopiesAndConstruct) {
  solvertest::Fn g([](double x) { return x; });
  ScalarSolver d(&g);
  EXPECT_EQ(d.m_pDelegate, &g);
  EXPECT_EQ(d.m_nSource, ScalarSolver::eSourceNone);
  EXPECT_EQ(d.m_dTol, 1e-8);
  ScalarSolver p(kSquare);
  EXPECT_EQ(p.m_dTol, 1e-7);
  EXPECT_EQ(p.m_pFunct, kSquare);
  // Passing a pointer to the constructor stores it but selects no source, so AttachFunct is still
  // needed before the root methods use it.
  EXPECT_EQ(p.m_nSource, ScalarSolver::eSourceNone);

  // Each field is moved off its default, so that what copying, assignment and Construct carry over
  // or reset can be seen.
  d.m_nRootMode = 1, d.m_dTol = 3e-6, d.m_nAbort = 2, d.m_bClamp = false, d.m_bForward = false;
  d.m_range.Set(1, 4);
  d.AttachFunct(kSquare, false);
  d.Push();
  // The copy constructor takes over the settings and the source but not the stack: the copy starts
  // with no saved states and the unallocated size -1, although d has one.
  const ScalarSolver copy(d);
  EXPECT_EQ(copy.m_dTol, 3e-6);
  EXPECT_EQ(copy.m_nAbort, 2);
  EXPECT_FALSE(copy.m_bClamp);
  EXPECT_EQ(copy.m_nSource, ScalarSolver::eSourceFunction);
  EXPECT_EQ(copy.m_range.GetMax(), 4);
  EXPECT_EQ(copy.GetStackCount(), 0);
  EXPECT_EQ(copy.GetStackSize(), -1);

  // Assignment copies the saved state only.
  ScalarSolver target;
  target.Push();
  // The root mode and the tolerances arrive, while abort flag, clamp, pointer and delegate stay
  // the target's own. An assigned solver therefore still needs its own source.
  target = d;
  EXPECT_EQ(target.m_nRootMode, 1);
  EXPECT_EQ(target.m_dTol, 3e-6);
  EXPECT_EQ(target.m_nAbort, 0);
  EXPECT_TRUE(target.m_bClamp);
  EXPECT_EQ(target.m_pFunct, nullptr);
  EXPECT_EQ(target.m_pDelegate, nullptr);
  EXPECT_EQ(target.GetStackCount(), 1);

  d.Construct();
  // Equality covers only the saved state, so the fields outside it are checked one by one below.
  EXPECT_TRUE(d == ScalarSolver());
  EXPECT_EQ(d.m_pFunct, nullptr);
  EXPECT_EQ(d.m_nAbort, 0);
  EXPECT_TRUE(d.m_bClamp);
  EXPECT_EQ(d.m_nSource, ScalarSolver::eSourceNone);
  EXPECT_EQ(d.m_pDelegate, &g);  // kept, with the range, the forward flag and the stack
  EXPECT_EQ(d.m_range.GetMin(), 1);
  EXPECT_FALSE(d.m_bForward);
  EXPECT_EQ(d.GetStackCount(), 1);
}

TEST(ScalarSolverParameters, EqualityWithinTheToleranceInclusive) {
  ScalarSolver a, b;
  // Starting from 0 makes the difference exactly 1e-10. Around a value such as 1e-7 rounding could
  // push it to either side of the limit.
  a.m_dDerStep = 0, b.m_dDerStep = 1e-10;
  EXPECT_TRUE(a == b);
  b.m_dDerStep = 1.5e-10;
  EXPECT_FALSE(a == b);
  b.m_dDerStep = 0, b.m_nRootMode = 1;
  EXPECT_FALSE(a == b);
  b.m_nRootMode = 0, b.m_bClamp = false, b.m_nAbort = 3;  // not part of the state
  EXPECT_TRUE(a == b);
}

TEST(ScalarSolverStack, CapacityDoublesAndPopRestores) {
  ScalarSolver s;
  EXPECT_EQ(s.GetStackSize(), -1);
  // The third push finds two places taken and doubles the capacity to 4, the fourth fits, and the
  // fifth doubles it to 8.
  int const sizes[] = {1, 2, 4, 4, 8};
  for (int k = 0; k < 5; ++k) {
    // Each saved state is tagged with its push number, so the order of the stack can be read back.
    s.m_dTolVal = k;
    s.Push();
    EXPECT_EQ(s.GetStackSize(), sizes[k]) << k;
    EXPECT_EQ(s.GetStackCount(), k + 1);
  }
  // Index 0 is the state pushed last and the highest index the oldest. Indices outside the stack
  // give null.
  EXPECT_EQ(s.GetState(0)->m_dTolVal, 4);
  EXPECT_EQ(s.GetState(4)->m_dTolVal, 0);
  EXPECT_EQ(s.GetState(5), nullptr);
  EXPECT_EQ(s.GetState(-1), nullptr);
  // All saved fields and one unsaved field are changed, so Pop shows which ones it restores.
  s.m_dTolVal = 9, s.m_nRootMode = 1, s.m_dTol = 5, s.m_dDerStep = 6, s.m_nAbort = 4;
  s.Pop();
  EXPECT_EQ(s.m_dTolVal, 4);
  EXPECT_EQ(s.m_nRootMode, 0);
  EXPECT_EQ(s.m_dTol, 1e-8);
  EXPECT_EQ(s.m_dDerStep, 1e-7);
  EXPECT_EQ(s.m_nAbort, 4);  // not saved
  // Only the count is cleared; the capacity of 8 is kept for later pushes.
  s.ResetStack();
  EXPECT_EQ(s.GetStackCount(), 0);
  EXPECT_EQ(s.GetStackSize(), 8);
  s.Pop();  // nothing on an empty stack
  EXPECT_EQ(s.m_dTolVal, 4);
}

TEST(ScalarSolverStack, DiscardPopDifferentAndAttach) {
  ScalarSolver s;
  s.Push();
  EXPECT_FALSE(s.PopDifferent());  // the same state: kept
  EXPECT_EQ(s.GetStackCount(), 1);
  s.m_dTol += 5e-11;  // within 1e-10: still the same
  EXPECT_FALSE(s.PopDifferent());
  s.m_dTol = 2e-8;
  // Now the difference is 1e-8, beyond the tolerance, so the state is restored and removed. When
  // PopDifferent returns false on an equal state, the entry stays and the caller still has to
  // remove it.
  EXPECT_TRUE(s.PopDifferent());
  EXPECT_EQ(s.m_dTol, 1e-8);
  EXPECT_EQ(s.GetStackCount(), 0);
  EXPECT_FALSE(s.PopDifferent());
  s.Push();
  // False reports that the dropped state equals the current one, not that nothing was dropped.
  EXPECT_FALSE(s.Discard());
  s.Push();
  s.m_nRootMode = 1;
  EXPECT_TRUE(s.Discard());
  EXPECT_EQ(s.m_nRootMode, 1);  // discarded, not restored
  // Shows that the first Discard did remove its entry: had it stayed, its root mode 0 would differ
  // from the current 1 and the answer would be true.
  EXPECT_FALSE(s.Discard());

  ScalarSolver t;
  t.SetInitialStackSize(3);
  t.Push();
  EXPECT_EQ(t.GetStackSize(), 3);
  t.Push(), t.Push();
  // Shrinking below the number of saved states cuts the count as well, from 3 to 2. The call with
  // -1 then brings the capacity back to 3 without reviving the lost state.
  t.AttachStack(2);
  EXPECT_EQ(t.GetStackSize(), 2);
  EXPECT_EQ(t.GetStackCount(), 2);
  t.AttachStack(-1);
  EXPECT_EQ(t.GetStackSize(), 3);
  EXPECT_EQ(t.GetStackCount(), 2);
}

// --- a derived solver ---------------------------------------------------------------------

// Every evaluation goes through the four virtual functions: overriding them redirects every
// member, Brent's method, the scan, the extrema and the integral alike.
class Derived : public ScalarSolver {
 public:
  // The overrides deliberately disagree: the extremum lies at 1, the root at 0.25 and the
  // integrand is unrelated. A member that reads the wrong function gives a visibly different
  // answer.
  double GetExtremFuncVal(double x) const override { return (x - 1) * (x - 1); }
  double GetIntegratedFuncVal(double x) const override { return 3 * x * x; }
  double GetSolverBrentMethodFunctValue(double x) override { return x - 0.25; }
  // The exact derivative: no forward-difference shift of the extremum.
  double GetDerivativeExtr(double x) const override { return 2 * (x - 1); }
};

TEST(ScalarSolverDerived, OverridesActEverywhere) {
  Derived s;  // no pointer, no delegate, source none: only the overrides can answer
  double root = 0;
  ASSERT_TRUE(s.FindRootBrentMethod(Range(0, 1), root));
  EXPECT_TRUE(NearAbs(root, 0.25, 1e-9));
  CArray<double, double> roots;
  ASSERT_TRUE(s.FindRoots(Range(-2, 2), roots, 0.3));
  ASSERT_EQ(roots.GetSize(), 1);
  EXPECT_TRUE(NearAbs(roots[0], 0.25, 1e-9));
  // The bound 2e-8 is smaller than the 5e-8 shift of a forward difference, so this passes only if
  // the bisection uses the overridden derivative.
  EXPECT_TRUE(NearAbs(s.GetExtrem(0, 3, true, false), 1, 2e-8));
  s.m_dDerStep = 1e-4;
  // The second difference is built from function values, so it follows the GetExtremFuncVal
  // override: (x - 1)^2 has the second derivative 2.
  EXPECT_TRUE(NearAbs(s.GetDer2Extr(0.3), 2, 1e-6));
  s.m_dDerStep = 1e-7;
  EXPECT_TRUE(NearAbs(s.GetBrentFunctValue(3), 2.75, 0));
  CArray<double, double> points;
  ASSERT_TRUE(s.GetExtremums(Range(0, 2), points, 0.5));
  ASSERT_EQ(points.GetSize(), 3);
  EXPECT_TRUE(NearAbs(points[1], 1, 1e-5));
  EXPECT_TRUE(NearRel(s.Integral(0, 2), 8, 1e-12));
  // The mode alone redirects the same Brent call from x - 0.25 to the derivative 2(x - 1), moving
  // the root from 0.25 to 1.
  s.m_nRootMode = ScalarSolver::eModeDerivative;
  ASSERT_TRUE(s.FindRootBrentMethod(Range(0, 3), root));
  EXPECT_TRUE(NearAbs(root, 1, 1e-7));
}

// --- unit vectors under two conditions ----------------------------------------------------

TEST(ScalarSolverUnitary, KnownCasesAndRefusals) {
  ScalarSolver s;
  SMat x1, x2;
  // Seeks unit vectors x with n.x = 0 and p.x = d. Here x lies in the xy plane with first
  // component 0.5, leaving sqrt(1 - 0.25) for the second, with either sign.
  ASSERT_TRUE(s.SolveLinearSystemUnitary(SMat(0, 0, 1), SMat(1, 0, 0), 0.5, x1, x2));
  EXPECT_TRUE(NearAbs(x1, SMat(0.5, std::sqrt(0.75), 0), 1e-15));
  EXPECT_TRUE(NearAbs(x2, SMat(0.5, -std::sqrt(0.75), 0), 1e-15));
  // d = 0: both solutions, x1 along n x p (it used to be left as it was).
  x1.Set(7, 7, 7);
  // Neither n nor p has length 1: n x p = (0, 6, 0) must be scaled to (0, 1, 0).
  ASSERT_TRUE(s.SolveLinearSystemUnitary(SMat(0, 0, 2), SMat(3, 0, 0), 0, x1, x2));
  EXPECT_TRUE(NearAbs(x1, SMat(0, 1, 0), 1e-15));
  EXPECT_TRUE(NearAbs(x2, SMat(0, -1, 0), 1e-15));

  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    char const* why;
    SMat n, p;
    double d;
  };
  // In the row without a unit solution only the part of p across n counts, which is (1, 0, 0). It
  // would require a component of 1.5, more than a unit vector has.
  const Row rows[] = {
      {"zero n", SMat(0, 0, 0), SMat(1, 0, 0), 0.5},
      {"zero n, d = 0", SMat(0, 0, 0), SMat(1, 0, 0), 0},
      {"d = 0, p parallel to n", SMat(0, 0, 1), SMat(0, 0, 3), 0},
      {"d = 0, zero p", SMat(0, 0, 1), SMat(0, 0, 0), 0},
      {"no unit solution", SMat(0, 0, 1), SMat(1, 0, 5), 1.5},
      {"NaN in n", SMat(nan, 0, 1), SMat(1, 0, 0), 0.5},
      {"NaN d", SMat(0, 0, 1), SMat(1, 0, 0), nan},
  };
  for (Row const& r : rows) {
    // Recognisable values, so a refusal that writes to either output is caught.
    x1.Set(7, 7, 7), x2.Set(8, 8, 8);
    EXPECT_FALSE(s.SolveLinearSystemUnitary(r.n, r.p, r.d, x1, x2)) << r.why;
    EXPECT_TRUE(NearAbs(x1, SMat(7, 7, 7), 0)) << r.why;
    EXPECT_TRUE(NearAbs(x2, SMat(8, 8, 8), 0)) << r.why;
  }

  try {
    // With p along n, every x across n gives p.x = 0, which contradicts d = 0.5. This case throws,
    // whereas the same geometry with d = 0 is refused with false.
    s.SolveLinearSystemUnitary(SMat(0, 0, 1), SMat(0, 0, 2), 0.5, x1, x2);
    ADD_FAILURE() << "no exception";
  } catch (char const* text) {
    EXPECT_STREQ(text, Qz::MatrErr::kUnitaryDegenerate);
  }
  EXPECT_FALSE(s.SolveLinearSystemNormalized(SMat(0, 0, 1), SMat(1, 0, 0), 1, 2, 3, x1, x2));
  EXPECT_TRUE(NearAbs(x1, SMat(7, 7, 7), 0));
}

TEST(ScalarSolverUnitary, RandomConditionsHold) {
  QzTest::Rng rng(1011);
  ScalarSolver s;
  for (int k = 0; k < 300; ++k) {
    const SMat n = rng.Point(3), p = rng.Point(3);
    SMat u = n;
    u.Normalize();
    // The length of the part of p across n, which is the largest |p.x| a unit vector across n can
    // reach. A d within plus or minus room is therefore solvable.
    double const room = (p - p.Prod(u) * u).Norm();
    // Nearly parallel vectors or a tiny n leave the plane or the direction ill defined, so these
    // draws are skipped.
    if (room < 1e-3 || n.Norm() < 1e-3) continue;
    // Half of the draws use exactly 0, which a continuous range would practically never produce
    // and which has refusals of its own.
    double const d = rng.Coin() ? 0 : rng.U(-room, room);
    SCOPED_TRACE("n " + Full(n) + " p " + Full(p) + " d " + Full(d));
    SMat x1, x2;
    ASSERT_TRUE(s.SolveLinearSystemUnitary(n, p, d, x1, x2));
    for (SMat const& x : {x1, x2}) {
      EXPECT_TRUE(NearAbs(x.Norm(), 1, 1e-12));
      // Tested against the unit vector u rather than n, so the bound does not depend on the length
      // of n.
      EXPECT_TRUE(NearAbs(x.Prod(u), 0, 1e-12));
      EXPECT_TRUE(NearAbs(x.Prod(p), d, 1e-9));
    }
  }
}

}  // namespace
