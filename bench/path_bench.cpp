// The shortest path from A over a line to B: LinealAlg's closed form against Boost's Brent
// minimiser of the path length between the feet of A and B, over the same random cases.
// "evals" counts the path-length evaluations per case (none in closed form).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/math/tools/minima.hpp>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <zumbra/lines/linealalg.h>
#include <zumbra/lines/ray.h>

namespace {

struct Paths {
  std::vector<Qz::Ray> lines;
  std::vector<Qz::SMat> a, b;
  explicit Paths(int n) {
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> box(-10, 10);
    for (int i = 0; i < n; ++i) {
      lines.emplace_back(Qz::SMat(box(gen), box(gen), box(gen)),
                         Qz::SMat(box(gen), box(gen), box(gen)));
      a.emplace_back(box(gen), box(gen), box(gen));
      b.emplace_back(box(gen), box(gen), box(gen));
    }
  }
};

void BM_ShortestPathZumbra(benchmark::State& state) {
  const Paths p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < p.lines.size(); ++i)
      sum += Qz::LinealAlg(const_cast<Qz::Ray*>(&p.lines[i])).GetShortestPath(p.a[i], p.b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["evals"] = 0;
}

void BM_ShortestPathBoost(benchmark::State& state) {
  const Paths p(static_cast<int>(state.range(0)));
  double evals = 0, runs = 0;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < p.lines.size(); ++i) {
      Qz::Ray const& line = p.lines[i];
      Qz::SMat const &A = p.a[i], &B = p.b[i];
      // The minimiser lies between the feet of A and B.
      double const tA = line.direction.Prod(A - line.origin);
      double const tB = line.direction.Prod(B - line.origin);
      std::uintmax_t iterations = 100;
      int count = 0;
      auto const best = boost::math::tools::brent_find_minima(
          [&](double t) {
            ++count;
            const Qz::SMat x = line.origin + t * line.direction;
            return A.Dist(x) + x.Dist(B);
          },
          std::min(tA, tB), std::max(tA, tB), std::numeric_limits<double>::digits / 2, iterations);
      sum += best.first;
      evals += count;
    }
    runs += static_cast<double>(p.lines.size());
    benchmark::DoNotOptimize(sum);
  }
  state.counters["evals"] = runs > 0 ? evals / runs : 0;
}

}  // namespace

BENCHMARK(BM_ShortestPathZumbra)->Name("ShortestPath/zumbra")->Arg(1024);
BENCHMARK(BM_ShortestPathBoost)->Name("ShortestPath/boost")->Arg(1024);

BENCHMARK_MAIN();
