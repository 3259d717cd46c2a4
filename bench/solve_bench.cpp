// Determinant, inverse and linear solve of dense matrices, side by side with Eigen's
// partial-pivot LU on dynamic-size matrices of the same elements.
#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <random>

#include <zumbra/linalg.h>

namespace {

// A random matrix with a dominant diagonal, so that every size is well conditioned, with its
// rows shuffled so that the pivoting does real work.
Qz::Mat MakeMatrix(int n) {
  std::mt19937 rng(42 + n);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Qz::Mat m(n, n);
  for (int k = 0; k < n * n; ++k) m[k] = u(rng);
  for (int i = 0; i < n; ++i) m.Set(i, (i * 7 + 3) % n, n + u(rng));
  return m;
}

Eigen::MatrixXd ToEigen(Qz::Mat const& m) {
  Eigen::MatrixXd e(m.NRows(), m.NCols());
  for (int i = 0; i < m.NRows(); ++i)
    for (int j = 0; j < m.NCols(); ++j) e(i, j) = m.GetElem(i, j);
  return e;
}

Qz::Mat MakeRhs(int n) {
  Qz::Mat b(n, 1);
  for (int k = 0; k < n; ++k) b[k] = 1.0 + 0.5 * k;
  return b;
}

void DetZumbra(benchmark::State& state) {
  const Qz::Mat a = MakeMatrix(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(a.Det());
}

void DetEigen(benchmark::State& state) {
  const Eigen::MatrixXd a = ToEigen(MakeMatrix(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    Eigen::PartialPivLU<Eigen::MatrixXd> lu(a);
    benchmark::DoNotOptimize(lu.determinant());
  }
}

void InverseZumbra(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  Qz::Mat a = MakeMatrix(n), out(n, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.GetInverse(out));
    benchmark::ClobberMemory();
  }
}

void InverseEigen(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  const Eigen::MatrixXd a = ToEigen(MakeMatrix(n));
  Eigen::MatrixXd out(n, n);
  for (auto _ : state) {
    out = Eigen::PartialPivLU<Eigen::MatrixXd>(a).inverse();
    benchmark::ClobberMemory();
  }
}

// Solve overwrites the matrix with its factors and b with x: each round starts from copies
// into buffers that are already there (Eigen copies the matrix into its decomposition too).
void SolveZumbra(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  const Qz::Mat a = MakeMatrix(n), b0 = MakeRhs(n);
  Qz::Mat work(a), b(b0);
  for (auto _ : state) {
    work = a;
    b = b0;
    benchmark::DoNotOptimize(work.Solve(b));
    benchmark::ClobberMemory();
  }
}

void SolveEigen(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  const Eigen::MatrixXd a = ToEigen(MakeMatrix(n));
  const Eigen::VectorXd b = ToEigen(MakeRhs(n));
  Eigen::VectorXd x(n);
  for (auto _ : state) {
    x = a.partialPivLu().solve(b);
    benchmark::ClobberMemory();
  }
}

#define ZUMBRA_SIZES Arg(3)->Arg(4)->Arg(8)->Arg(32)->Arg(128)

BENCHMARK(DetZumbra)->Name("Det/zumbra")->ZUMBRA_SIZES;
BENCHMARK(DetEigen)->Name("Det/eigen")->ZUMBRA_SIZES;
BENCHMARK(InverseZumbra)->Name("GetInverse/zumbra")->ZUMBRA_SIZES;
BENCHMARK(InverseEigen)->Name("GetInverse/eigen")->ZUMBRA_SIZES;
BENCHMARK(SolveZumbra)->Name("Solve/zumbra")->ZUMBRA_SIZES;
BENCHMARK(SolveEigen)->Name("Solve/eigen")->ZUMBRA_SIZES;

}  // namespace

BENCHMARK_MAIN();
