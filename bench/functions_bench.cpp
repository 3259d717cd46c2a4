// First-root searches over exact functions side by side with a uniform scan followed by
// Boost.Math's toms748_solve or GSL's gsl_root_fsolver_brent on the first bracket, on the same
// clearances:
//  - FirstRoot: IsolateFirstRoot (adaptive tabulation to 1e-3) then FindRootBrentMethod, against
//    the scan and a solve to the Brent width of the solver's default tolerance;
//  - FirstRootDer: FindFirstRootLimitedDer (eps 1e-6) and FirstRootCurv: the solver's
//    bounded-curvature search (value tolerance 1e-6), against the scan and a solve to a width
//    of 1e-6.
// Every case reports its function evaluations per call as "evals" and the distance of its
// answer from the first root as "err".
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include <boost/math/tools/toms748_solve.hpp>

#include <zumbra/solvers.h>

#ifdef ZUMBRA_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_roots.h>
#endif

namespace {

long g_evals = 0;

// A shrinking clearance with its first root and the bounds the stepping searches take.
struct Clearance {
  double (*f)(double);
  double lo, hi;
  double root;
  double maxDer, maxCurv;
};

const Clearance kCases[] = {
    // Two roots, the first at 0.2.
    {[](double x) { return ++g_evals, (x - 0.3) * (x - 0.3) - 0.01; }, 0, 1, 0.2, 2, 2},
    // Many roots, the first at (pi - 1) / 10.
    {[](double x) { return ++g_evals, std::sin(10 * x + 1); }, 0, 2, (M_PI - 1) / 10, 10, 100},
    // A slow linear closing over a long domain, first root at 37.5.
    {[](double x) { return ++g_evals, 0.75 - 0.02 * x; }, 0, 100, 37.5, 0.02, 0.01},
};

// Samples of the peers' uniform scan.
constexpr int kScanSamples = 200;

// The delegate over a case's function, which counts its own evaluations.
class Delegate : public Qz::IDelegateIntern {
 public:
  explicit Delegate(double (*f)(double)) : m_f(f) {}
  double GetValue(double x) override { return m_f(x); }

 private:
  double (*m_f)(double);
};

void Report(benchmark::State& state, double x, double root) {
  state.counters["evals"] =
      benchmark::Counter(static_cast<double>(g_evals), benchmark::Counter::kAvgIterations);
  state.counters["err"] = std::fabs(x - root);
}

// The first bracket of a uniform scan: the last positive sample and the first negative one.
bool Scan(Clearance const& c, double& lo, double& hi) {
  double prev = c.lo;
  for (int i = 0; i <= kScanSamples; ++i) {
    double const x = Qz::Range(c.lo, c.hi).GetPoint(i, kScanSamples);
    double const v = c.f(x);
    if (v < 0) {
      lo = prev, hi = x;
      return i > 0;
    }
    if (v > 0) prev = x;
  }
  return false;
}

// Brackets of relative width rel and absolute width abs.
struct Width {
  double rel, abs;
};
constexpr Width kBrentWidth{4e-8, 1e-8};  // the solver's stop at its default tolerance 1e-8
constexpr Width kStepWidth{0, 1e-6};

double ScanBoost(Clearance const& c, Width w) {
  double lo = 0, hi = 0;
  if (!Scan(c, lo, hi)) return Qz::kNoValue;
  auto tol = [w](double a, double b) {
    return std::fabs(a - b) <= w.rel * std::fmin(std::fabs(a), std::fabs(b)) + w.abs;
  };
  std::uintmax_t iters = 100;
  auto const r = boost::math::tools::toms748_solve(c.f, lo, hi, tol, iters);
  return 0.5 * (r.first + r.second);
}

#ifdef ZUMBRA_HAVE_GSL
double GslCall(double x, void* c) {
  return static_cast<Clearance const*>(c)->f(x);
}

double ScanGsl(Clearance const& c, Width w, gsl_root_fsolver* s) {
  double lo = 0, hi = 0;
  if (!Scan(c, lo, hi)) return Qz::kNoValue;
  gsl_function F{GslCall, const_cast<Clearance*>(&c)};
  gsl_root_fsolver_set(s, &F, lo, hi);
  for (int k = 0; k < 100; ++k) {
    if (gsl_root_fsolver_iterate(s) != GSL_SUCCESS) break;
    if (gsl_root_test_interval(gsl_root_fsolver_x_lower(s), gsl_root_fsolver_x_upper(s), w.abs,
                               w.rel) != GSL_CONTINUE)
      break;
  }
  return gsl_root_fsolver_root(s);
}
#endif

// --- FirstRoot: isolate, then Brent ---------------------------------------------------------

void FirstRootZumbra(benchmark::State& state) {
  Clearance const& c = kCases[state.range(0)];
  Delegate d(c.f);
  Qz::ExactFunction e(&d);
  e.Set(c.lo, c.hi);
  Qz::ScalarSolver s;
  s.AttachDelegate(&d);
  double x = Qz::kNoValue;
  g_evals = 0;
  for (auto _ : state) {
    Qz::Range r;
    x = Qz::kNoValue;
    if (e.IsolateFirstRoot(r, false, 1e-3)) s.FindRootBrentMethod(r, x);
    benchmark::DoNotOptimize(x);
  }
  Report(state, x, c.root);
}

void FirstRootBoost(benchmark::State& state) {
  Clearance const& c = kCases[state.range(0)];
  double x = 0;
  g_evals = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x = ScanBoost(c, kBrentWidth));
  Report(state, x, c.root);
}

// --- FirstRootDer and FirstRootCurv: safe steps -------------------------------------------

void FirstRootDerZumbra(benchmark::State& state) {
  Clearance const& c = kCases[state.range(0)];
  Delegate d(c.f);
  Qz::ExactFunction e(&d);
  e.Set(c.lo, c.hi);
  double x = 0;
  g_evals = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x = e.FindFirstRootLimitedDer(c.maxDer, 1e-6));
  Report(state, x, c.root);
}

void FirstRootCurvZumbra(benchmark::State& state) {
  Clearance const& c = kCases[state.range(0)];
  Delegate d(c.f);
  Qz::ScalarSolver s(&d);
  s.m_range.Set(c.lo, c.hi);
  s.m_dTolVal = 1e-6;
  double x = 0;
  g_evals = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x = s.FindFirstRootLimitedCurvature(c.maxCurv));
  Report(state, x, c.root);
}

void FirstRootStepBoost(benchmark::State& state) {
  Clearance const& c = kCases[state.range(0)];
  double x = 0;
  g_evals = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x = ScanBoost(c, kStepWidth));
  Report(state, x, c.root);
}

#ifdef ZUMBRA_HAVE_GSL
template <bool kSteps>
void FirstRootGsl(benchmark::State& state) {
  Clearance const& c = kCases[state.range(0)];
  gsl_set_error_handler_off();
  gsl_root_fsolver* s = gsl_root_fsolver_alloc(gsl_root_fsolver_brent);
  double x = 0;
  g_evals = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(x = ScanGsl(c, kSteps ? kStepWidth : kBrentWidth, s));
  Report(state, x, c.root);
  gsl_root_fsolver_free(s);
}
#endif

#define ZUMBRA_CASES DenseRange(0, 2)

BENCHMARK(FirstRootZumbra)->Name("FirstRoot/zumbra")->ZUMBRA_CASES;
BENCHMARK(FirstRootBoost)->Name("FirstRoot/boost")->ZUMBRA_CASES;
BENCHMARK(FirstRootDerZumbra)->Name("FirstRootDer/zumbra")->ZUMBRA_CASES;
BENCHMARK(FirstRootStepBoost)->Name("FirstRootDer/boost")->ZUMBRA_CASES;
BENCHMARK(FirstRootCurvZumbra)->Name("FirstRootCurv/zumbra")->ZUMBRA_CASES;
BENCHMARK(FirstRootStepBoost)->Name("FirstRootCurv/boost")->ZUMBRA_CASES;
#ifdef ZUMBRA_HAVE_GSL
BENCHMARK(FirstRootGsl<false>)->Name("FirstRoot/gsl")->ZUMBRA_CASES;
BENCHMARK(FirstRootGsl<true>)->Name("FirstRootDer/gsl")->ZUMBRA_CASES;
BENCHMARK(FirstRootGsl<true>)->Name("FirstRootCurv/gsl")->ZUMBRA_CASES;
#endif

}  // namespace

BENCHMARK_MAIN();
