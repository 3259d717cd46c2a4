// Line-to-line squared distance with both nearest points and their parameters: Ray against
// the textbook closest-points computation written with Eigen, over the same random pairs.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <random>
#include <vector>

#include <zumbra/lines/ray.h>

namespace {

struct Pairs {
  std::vector<Qz::Ray> a, b;
  std::vector<Eigen::Vector3d> ao, ad, bo, bd;

  explicit Pairs(int n) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> box(-10, 10);
    std::normal_distribution<double> g(0, 1);
    auto line = [&](std::vector<Qz::Ray>& rays, std::vector<Eigen::Vector3d>& o,
                    std::vector<Eigen::Vector3d>& d) {
      Qz::Ray r(box(gen), box(gen), box(gen), g(gen), g(gen), g(gen));
      rays.push_back(r);
      o.emplace_back(r.origin.x, r.origin.y, r.origin.z);
      d.emplace_back(r.direction.x, r.direction.y, r.direction.z);
    };
    for (int i = 0; i < n; ++i) line(a, ao, ad), line(b, bo, bd);
  }
};

// Closest points of two lines with unit directions d and e: the 2 x 2 normal equations,
// and the foot of the first origin when the lines are parallel.
double EigenSquareDist(Eigen::Vector3d const& o1, Eigen::Vector3d const& d,
                       Eigen::Vector3d const& o2, Eigen::Vector3d const& e, Eigen::Vector3d& p,
                       Eigen::Vector3d& q, double* t) {
  const Eigen::Vector3d w = o1 - o2;
  double const b = d.dot(e), dw = d.dot(w), ew = e.dot(w);
  double const den = 1 - b * b;
  if (d.cross(e).norm() < 1e-10) {
    p = o1;
    q = o2 + ew * e;
    return (p - q).squaredNorm();
  }
  t[0] = (b * ew - dw) / den;
  t[1] = (ew - b * dw) / den;
  p = o1 + t[0] * d;
  q = o2 + t[1] * e;
  return (p - q).squaredNorm();
}

void BM_RaySquareDistZumbra(benchmark::State& state) {
  const Pairs pairs(static_cast<int>(state.range(0)));
  Qz::SMat p, q;
  double t[2];
  Qz::Ray::ELinePosn posn;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < pairs.a.size(); ++i)
      sum += pairs.a[i].SquareDist(pairs.b[i], &p, &q, t, &posn);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RaySquareDistEigen(benchmark::State& state) {
  const Pairs pairs(static_cast<int>(state.range(0)));
  Eigen::Vector3d p, q;
  double t[2];
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < pairs.ao.size(); ++i)
      sum += EigenSquareDist(pairs.ao[i], pairs.ad[i], pairs.bo[i], pairs.bd[i], p, q, t);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_RaySquareDistZumbra)->Name("RaySquareDist/zumbra")->Arg(1024);
BENCHMARK(BM_RaySquareDistEigen)->Name("RaySquareDist/eigen")->Arg(1024);

BENCHMARK_MAIN();
