// The scalar solver side by side with Boost.Math and GSL on the same functions at matched
// tolerances: Brent roots against toms748_solve and gsl_root_fsolver_brent, one minimum against
// brent_find_minima and gsl_min_fminimizer_brent, and Simpson's integral against
// gsl_integration_qag asked for the accuracy Simpson reaches. Each case reports its function
// evaluations per call as the counter "evals" and the error of its answer as "err".
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <zumbra/solvers.h>

#ifdef ZUMBRA_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>
#include <gsl/gsl_min.h>
#include <gsl/gsl_roots.h>
#endif

namespace {

long g_evals = 0;

// --- the functions ------------------------------------------------------------------------

struct Case {
  double (*f)(double);
  double lo, hi;
  double guess;  // for GSL's minimiser: a point below both ends
  double at;     // the root or the minimum, in closed form
};

// Roots: a classic cubic, an exponential, a fixed point of the cosine, a triple root at 0.
const Case kRootCases[] = {
    {[](double x) { return ++g_evals, x * x * x - 2 * x - 5; }, 2, 3, 0, 2.0945514815423265},
    {[](double x) { return ++g_evals, std::exp(x) - 1e5; }, 0, 20, 0, std::log(1e5)},
    {[](double x) { return ++g_evals, std::cos(x) - x; }, 0, 1.5, 0, 0.73908513321516064},
    {[](double x) { return ++g_evals, x * x * x; }, -1, 2, 0, 0},
};

// Minima: an exponential against a line, a quartic, a sine bump, a shifted cosh.
const Case kMinCases[] = {
    {[](double x) { return ++g_evals, std::exp(x) - 2 * x; }, 0, 2, 1, std::log(2.0)},
    {[](double x) { return ++g_evals, x * x * x * x - 3 * x; }, 0, 2, 1, std::cbrt(0.75)},
    {[](double x) { return ++g_evals, -std::sin(x); }, 0, 3, 1.5, M_PI / 2},
    {[](double x) { return ++g_evals, std::cosh(x - 1.3) + 0.1 * x; }, -2, 5, 1.5,
     1.3 - std::asinh(0.1)},
};

// Integrands with their integrals in closed form.
struct Integrand {
  double (*f)(double);
  double a, b, exact;
};
const Integrand kIntegrands[] = {
    {[](double x) { return ++g_evals, std::exp(x); }, -1, 2, std::exp(2.0) - std::exp(-1.0)},
    {[](double x) { return ++g_evals, 1 / (1 + x * x); }, -3, 3, 2 * std::atan(3.0)},
    {[](double x) { return ++g_evals, std::cos(20 * x) * std::exp(-x); }, 0, 4,
     (1 + std::exp(-4.0) * (20 * std::sin(80.0) - std::cos(80.0))) / 401},
};

// Our stop: half the bracket within 2 tol |b| + tol / 2 at tol = 1e-8, i.e. a bracket of
// 4e-8 |x| + 1e-8. The peers are given the same width.
constexpr double kTol = 1e-8;
constexpr double kRelWidth = 4 * kTol;
constexpr double kAbsWidth = kTol;

// Every case of this program reports the same two counters (the CSV form of the results wants
// one set): evaluations per call and the error of the last answer.
void Report(benchmark::State& state, long evals, double err) {
  state.counters["evals"] =
      benchmark::Counter(static_cast<double>(evals), benchmark::Counter::kAvgIterations);
  state.counters["err"] = err;
}

// --- roots --------------------------------------------------------------------------------

void RootZumbra(benchmark::State& state) {
  Case const& c = kRootCases[state.range(0)];
  Qz::ScalarSolver s;
  s.AttachFunct(c.f, false);
  const Qz::Range r(c.lo, c.hi);
  g_evals = 0;
  double root = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.FindRootBrentMethod(r, root));
    benchmark::DoNotOptimize(root);
  }
  Report(state, g_evals, std::fabs(root - c.at));
}

void RootBoost(benchmark::State& state) {
  Case const& c = kRootCases[state.range(0)];
  auto tol = [](double a, double b) {
    return std::fabs(a - b) <= kRelWidth * std::fmin(std::fabs(a), std::fabs(b)) + kAbsWidth;
  };
  double root = 0;
  g_evals = 0;
  for (auto _ : state) {
    std::uintmax_t iters = 100;
    auto r = boost::math::tools::toms748_solve(c.f, c.lo, c.hi, tol, iters);
    benchmark::DoNotOptimize(root = 0.5 * (r.first + r.second));
  }
  Report(state, g_evals, std::fabs(root - c.at));
}

#ifdef ZUMBRA_HAVE_GSL
// GSL's callback over one of our cases (a Case or an Integrand).
template <class C>
double GslCall(double x, void* c) {
  return static_cast<C const*>(c)->f(x);
}
template <class C>
gsl_function GslFunction(C const& c) {
  return gsl_function{GslCall<C>, const_cast<C*>(&c)};
}

void RootGsl(benchmark::State& state) {
  Case const& c = kRootCases[state.range(0)];
  gsl_set_error_handler_off();
  gsl_root_fsolver* s = gsl_root_fsolver_alloc(gsl_root_fsolver_brent);
  gsl_function F = GslFunction(c);
  double root = 0;
  g_evals = 0;
  for (auto _ : state) {
    gsl_root_fsolver_set(s, &F, c.lo, c.hi);
    for (int k = 0; k < 100; ++k) {
      if (gsl_root_fsolver_iterate(s) != GSL_SUCCESS) break;
      if (gsl_root_test_interval(gsl_root_fsolver_x_lower(s), gsl_root_fsolver_x_upper(s),
                                 kAbsWidth, kRelWidth) != GSL_CONTINUE)
        break;
    }
    benchmark::DoNotOptimize(root = gsl_root_fsolver_root(s));
  }
  Report(state, g_evals, std::fabs(root - c.at));
  gsl_root_fsolver_free(s);
}
#endif

// --- one minimum --------------------------------------------------------------------------

// An extremum solver over a plain function.
class MinSolver : public Qz::ScalarSolver {
 public:
  explicit MinSolver(double (*f)(double)) : m_f(f) {}
  double GetExtremFuncVal(double x) const override { return m_f(x); }

 private:
  double (*m_f)(double);
};

void MinZumbra(benchmark::State& state) {
  Case const& c = kMinCases[state.range(0)];
  const MinSolver s(c.f);
  double x = 0;
  g_evals = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x = s.GetExtrem(c.lo, c.hi, true, false));
  Report(state, g_evals, std::fabs(x - c.at));
}

// Our minimum bisects the forward difference to 1e-8, but the difference's root lies h / 2 =
// 5e-8 before the minimum: that is the accuracy the peers are asked for. Boost's Brent
// minimiser stops at a relative width of 2^(1 - bits): 25 bits is 6e-8.
constexpr int kMinBits = 25;
void MinBoost(benchmark::State& state) {
  Case const& c = kMinCases[state.range(0)];
  double x = 0;
  g_evals = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        x = boost::math::tools::brent_find_minima(c.f, c.lo, c.hi, kMinBits).first);
  Report(state, g_evals, std::fabs(x - c.at));
}

#ifdef ZUMBRA_HAVE_GSL
// GSL's test: a bracket narrower than 1e-7 around its best point.
constexpr double kMinAbs = 1e-7, kMinRel = 0;
void MinGsl(benchmark::State& state) {
  Case const& c = kMinCases[state.range(0)];
  gsl_set_error_handler_off();
  gsl_min_fminimizer* s = gsl_min_fminimizer_alloc(gsl_min_fminimizer_brent);
  gsl_function F = GslFunction(c);
  double x = 0;
  g_evals = 0;
  for (auto _ : state) {
    gsl_min_fminimizer_set(s, &F, c.guess, c.lo, c.hi);
    for (int k = 0; k < 200; ++k) {
      if (gsl_min_fminimizer_iterate(s) != GSL_SUCCESS) break;
      if (gsl_min_test_interval(gsl_min_fminimizer_x_lower(s), gsl_min_fminimizer_x_upper(s),
                                kMinAbs, kMinRel) != GSL_CONTINUE)
        break;
    }
    benchmark::DoNotOptimize(x = gsl_min_fminimizer_x_minimum(s));
  }
  Report(state, g_evals, std::fabs(x - c.at));
  gsl_min_fminimizer_free(s);
}
#endif

// --- integral -----------------------------------------------------------------------------

double SimpsonError(Integrand const& c) {
  Qz::ScalarSolver s;
  s.AttachFunct(c.f, true);
  return std::fabs(s.Integral(c.a, c.b) - c.exact);
}

void IntegralZumbra(benchmark::State& state) {
  Integrand const& c = kIntegrands[state.range(0)];
  Qz::ScalarSolver s;
  s.AttachFunct(c.f, true);
  double v = 0;
  g_evals = 0;
  for (auto _ : state) benchmark::DoNotOptimize(v = s.Integral(c.a, c.b));
  Report(state, g_evals, std::fabs(v - c.exact));
}

#ifdef ZUMBRA_HAVE_GSL
// GSL is asked for Simpson's own error (never below 1e-14, which its rounding test refuses).
void IntegralGsl(benchmark::State& state) {
  Integrand const& c = kIntegrands[state.range(0)];
  double const want = std::fmax(SimpsonError(c), 1e-14);
  gsl_set_error_handler_off();
  gsl_integration_workspace* w = gsl_integration_workspace_alloc(1000);
  gsl_function F = GslFunction(c);
  double v = 0, est = 0;
  g_evals = 0;
  for (auto _ : state) {
    gsl_integration_qag(&F, c.a, c.b, want, 0, 1000, GSL_INTEG_GAUSS21, w, &v, &est);
    benchmark::DoNotOptimize(v);
  }
  Report(state, g_evals, std::fabs(v - c.exact));
  gsl_integration_workspace_free(w);
}
#endif

#define ZUMBRA_CASES(n) DenseRange(0, (n)-1)

BENCHMARK(RootZumbra)->Name("RootBrent/zumbra")->ZUMBRA_CASES(4);
BENCHMARK(RootBoost)->Name("RootBrent/boost")->ZUMBRA_CASES(4);
BENCHMARK(MinZumbra)->Name("Minimum/zumbra")->ZUMBRA_CASES(4);
BENCHMARK(MinBoost)->Name("Minimum/boost")->ZUMBRA_CASES(4);
BENCHMARK(IntegralZumbra)->Name("Integral/zumbra")->ZUMBRA_CASES(3);
#ifdef ZUMBRA_HAVE_GSL
BENCHMARK(RootGsl)->Name("RootBrent/gsl")->ZUMBRA_CASES(4);
BENCHMARK(MinGsl)->Name("Minimum/gsl")->ZUMBRA_CASES(4);
BENCHMARK(IntegralGsl)->Name("Integral/gsl")->ZUMBRA_CASES(3);
#endif

}  // namespace

BENCHMARK_MAIN();
