// Parameter-at-length lookups in a 10^4-sample length table, uniformly spaced and not,
// against GSL's linear interpolation with an accelerator on the same table, for random
// lengths and for a sweep in increasing order.
#include <benchmark/benchmark.h>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>

#include <algorithm>
#include <random>
#include <vector>

#include <zumbra/suite/planix/linefreeform.h>

namespace {

constexpr int kSamples = 10000;
constexpr int kQueries = 10000;

// One length table in the two forms the peers need: t and L as plain arrays for GSL, and the same
// samples inside curve for LengthToParam.
struct Table {
  std::vector<double> t, L, queries, sweep;
  Qz::LineFreeForm curve;

  explicit Table(bool uniform) {
    std::mt19937 gen(uniform ? 15 : 16);
    // Steps are drawn from [0.2, 1.8), so t and the uneven L strictly increase, as GSL requires of
    // its abscissae.
    std::uniform_real_distribution<double> u(0.2, 1.8);
    double tk = 0, lk = 0;
    for (int k = 0; k < kSamples; ++k) {
      // In the uniform case L is 0.5 * k, so it runs 0, 0.5, 1 up to 4999.5, and the accumulated
      // lk is drawn but not used.
      t.push_back(tk), L.push_back(uniform ? 0.5 * k : lk);
      tk += u(gen), lk += 0.5 * u(gen);
    }
    Qz::LengthTable& table = curve.UseLengthTable();
    table.SetCount(kSamples);
    for (int k = 0; k < kSamples; ++k) table.SetParam(k, t[k]), table.SetLength(k, L[k]);
    // The step given here has to equal the spacing of the L values stored above, 0.5.
    if (uniform) table.SetUniform(0.5);
    // Queries stay between the first and last length, so neither side is asked to extrapolate.
    std::uniform_real_distribution<double> s(L.front(), L.back());
    for (int i = 0; i < kQueries; ++i) queries.push_back(s(gen));
    // The sweep holds the same values as the random queries, so the two cases differ in order
    // alone.
    sweep = queries;
    std::sort(sweep.begin(), sweep.end());
  }
};

Table const& TheTable(bool uniform) {
  // Both tables are built on the first call and then shared, so the peers read identical data and
  // the construction stays outside the timed loops.
  static const Table even(true), uneven(false);
  return uniform ? even : uneven;
}

void LookupZumbra(benchmark::State& state, bool uniform, bool sorted) {
  Table const& tab = TheTable(uniform);
  std::vector<double> const& q = sorted ? tab.sweep : tab.queries;
  for (auto _ : state) {
    double sum = 0;
    for (double s : q) sum += tab.curve.LengthToParam(s);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void LookupGsl(benchmark::State& state, bool uniform, bool sorted) {
  Table const& tab = TheTable(uniform);
  std::vector<double> const& q = sorted ? tab.sweep : tab.queries;
  // GSL's default handler aborts the process on an error; with it off, errors come back as status
  // codes.
  gsl_set_error_handler_off();
  gsl_interp* interp = gsl_interp_alloc(gsl_interp_linear, kSamples);
  // Length is the abscissa and parameter the ordinate, which makes this the inverse lookup. The
  // interpolation object keeps no copy of the arrays, so each evaluation is passed them again.
  gsl_interp_init(interp, tab.L.data(), tab.t.data(), kSamples);
  // The accelerator remembers the last interval found and lives through all iterations; a sweep
  // mostly hits that interval or one near it, while random lengths mostly fall back to bisection.
  gsl_interp_accel* acc = gsl_interp_accel_alloc();
  for (auto _ : state) {
    double sum = 0;
    for (double s : q) sum += gsl_interp_eval(interp, tab.L.data(), tab.t.data(), s, acc);
    benchmark::DoNotOptimize(sum);
  }
  gsl_interp_accel_free(acc);
  gsl_interp_free(interp);
  state.SetItemsProcessed(state.iterations() * kQueries);
}

// The two flags here and in the wrappers below are uniform, then sorted.
void BM_UniformZumbra(benchmark::State& s) {
  LookupZumbra(s, true, false);
}
void BM_UniformGsl(benchmark::State& s) {
  LookupGsl(s, true, false);
}
void BM_UnevenZumbra(benchmark::State& s) {
  LookupZumbra(s, false, false);
}
void BM_UnevenGsl(benchmark::State& s) {
  LookupGsl(s, false, false);
}
void BM_UniformSweepZumbra(benchmark::State& s) {
  LookupZumbra(s, true, true);
}
void BM_UniformSweepGsl(benchmark::State& s) {
  LookupGsl(s, true, true);
}
void BM_UnevenSweepZumbra(benchmark::State& s) {
  LookupZumbra(s, false, true);
}
void BM_UnevenSweepGsl(benchmark::State& s) {
  LookupGsl(s, false, true);
}

}  // namespace

BENCHMARK(BM_UniformZumbra)->Name("LengthToParamUniform/zumbra");
BENCHMARK(BM_UniformGsl)->Name("LengthToParamUniform/gsl");
BENCHMARK(BM_UnevenZumbra)->Name("LengthToParamUneven/zumbra");
BENCHMARK(BM_UnevenGsl)->Name("LengthToParamUneven/gsl");
BENCHMARK(BM_UniformSweepZumbra)->Name("LengthToParamUniformSweep/zumbra");
BENCHMARK(BM_UniformSweepGsl)->Name("LengthToParamUniformSweep/gsl");
BENCHMARK(BM_UnevenSweepZumbra)->Name("LengthToParamUnevenSweep/zumbra");
BENCHMARK(BM_UnevenSweepGsl)->Name("LengthToParamUnevenSweep/gsl");

BENCHMARK_MAIN();
