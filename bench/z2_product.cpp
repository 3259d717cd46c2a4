// Products over Z2: the dense bit matrix MatrZ2 and the sparse MatSparce against M4RI's dense
// product of the same matrices, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include <zumbra/discrete.h>

#ifdef ZUMBRA_HAVE_M4RI
#include <m4ri/m4ri.h>
#endif

namespace {

// A random n x n bit matrix with the given share of ones.
Qz::MatrZ2 RandomZ2(int n, double density, std::uint32_t seed) {
  // Equal arguments give an equal matrix, which is how the zumbra and M4RI cases get the same
  // operands without sharing them.
  std::mt19937 rng(seed);
  std::bernoulli_distribution bit(density);
  Qz::MatrZ2 m(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (bit(rng)) m.Set(i, j, 1);
  return m;
}

Qz::MatSparce ToSparse(Qz::MatrZ2 const& z) {
  // The dimensions are narrowed to short, so they must not exceed 32767; the largest size
  // registered is 1024.
  Qz::MatSparce s(static_cast<short>(z.GetRows()), static_cast<short>(z.GetCols()));
  s.Copy(z, 0, 0);
  return s;
}

// Sparse cases: about eight ones a row.
double SparseDensity(int n) {
  // n = 64 gives 0.125 and n = 1024 gives 0.0078125. Below n = 8 the result passes 1 and is no
  // longer a probability.
  return 8.0 / n;
}

void DenseProductZumbra(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  Qz::MatrZ2 a = RandomZ2(n, 0.5, 1), b = RandomZ2(n, 0.5, 2);
  for (auto _ : state) {
    // c is created and destroyed inside the loop, so its construction is part of the measured
    // time.
    Qz::MatrZ2 c = a * b;
    benchmark::DoNotOptimize(c.GetData());
  }
}

void SparseProductZumbra(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  Qz::MatSparce a = ToSparse(RandomZ2(n, SparseDensity(n), 3));
  Qz::MatSparce b = ToSparse(RandomZ2(n, SparseDensity(n), 4));
  // Declared outside the loop, so one result object is reused by every product.
  Qz::MatSparce c;
  for (auto _ : state) {
    c.Prod(a, b);
    benchmark::DoNotOptimize(c.GetEntryCount());
  }
}

#ifdef ZUMBRA_HAVE_M4RI
// The caller owns the returned matrix and must free it with mzd_free.
mzd_t* ToM4ri(Qz::MatrZ2 const& z) {
  mzd_t* m = mzd_init(z.GetRows(), z.GetCols());
  for (int i = 0; i < z.GetRows(); ++i)
    for (int j = 0; j < z.GetCols(); ++j) mzd_write_bit(m, i, j, z.GetElem(i, j));
  return m;
}

void ProductM4ri(benchmark::State& state, Qz::MatrZ2 const& za, Qz::MatrZ2 const& zb) {
  mzd_t* a = ToM4ri(za);
  mzd_t* b = ToM4ri(zb);
  mzd_t* c = mzd_init(za.GetRows(), zb.GetCols());
  for (auto _ : state) {
    // A cutoff of 0 leaves M4RI to pick the size at which Strassen recursion stops.
    mzd_mul(c, a, b, 0);
    benchmark::DoNotOptimize(c);
  }
  mzd_free(a);
  mzd_free(b);
  mzd_free(c);
}

void DenseProductM4ri(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  ProductM4ri(state, RandomZ2(n, 0.5, 1), RandomZ2(n, 0.5, 2));
}

void SparseProductM4ri(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  // Size, density and seeds must match SparseProductZumbra, or the two timings would compare
  // different matrices.
  ProductM4ri(state, RandomZ2(n, SparseDensity(n), 3), RandomZ2(n, SparseDensity(n), 4));
}
#endif

}  // namespace

BENCHMARK(DenseProductZumbra)->Name("Z2Product/zumbra")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(SparseProductZumbra)->Name("Z2SparseProduct/zumbra")->Arg(64)->Arg(256)->Arg(1024);
#ifdef ZUMBRA_HAVE_M4RI
BENCHMARK(DenseProductM4ri)->Name("Z2Product/m4ri")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(SparseProductM4ri)->Name("Z2SparseProduct/m4ri")->Arg(64)->Arg(256)->Arg(1024);
#endif

BENCHMARK_MAIN();
