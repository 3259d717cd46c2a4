// The cost of the point and matrix interfaces: I3Dpt::Dot, SetCross and DistanceTo through
// the interface against SMat's members and Eigen::Vector3d on the same points, and
// IMatrix_Qz element reads against Eigen::MatrixXd.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <random>
#include <vector>

#include <zumbra/interfaces.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/smat.h>

namespace {

// The loops pair each point with its successor, so 256 points give 255 pairs, the count used for
// items processed.
constexpr int kPoints = 256;

// kPoints random points, as wrappers held through I3Dpt, as SMat and as Eigen vectors.
struct Points {
  std::vector<Qz::I3Dpt*> ifaces;
  std::vector<Qz::SMat> smat;
  std::vector<Eigen::Vector3d> eigen;
  // The seed is fixed, so every Points object built in a run holds the same coordinates and the
  // benchmarks measure identical input. Construction happens before the timed loops, which keeps
  // wrapper creation out of the results.
  Points() {
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> box(-10, 10);
    for (int i = 0; i < kPoints; ++i) {
      // Separate declarators are evaluated left to right, so the three draws land in x, y, z
      // order; drawn as arguments of one call, their order would be unspecified.
      double const x = box(gen), y = box(gen), z = box(gen);
      auto* oi = new Qz::SMatOI();
      void* q = nullptr;
      // The reference handed out by this query is the one kept in ifaces and given back by the
      // destructor; oi is not used afterwards.
      oi->QueryInterface(Qz::IID_I3Dpt, &q);
      ifaces.push_back(static_cast<Qz::I3Dpt*>(q));
      ifaces.back()->SetXYZ(x, y, z);
      smat.emplace_back(x, y, z);
      eigen.emplace_back(x, y, z);
    }
  }
  // Gives back the one reference held per point. A copy of Points would share these raw pointers
  // and release them again, so pass it by reference.
  ~Points() {
    for (auto* p : ifaces) p->Release();
  }
};

void BM_DotInterface(benchmark::State& state) {
  Points d;
  double sum = 0, v = 0;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) {
      d.ifaces[i]->Dot(d.ifaces[i + 1], &v);
      sum += v;
    }
    // Marks the running sum as used; without this the optimiser could discard the additions and
    // the work feeding them.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_DotSMat(benchmark::State& state) {
  Points d;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) sum += d.smat[i].Prod(d.smat[i + 1]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_DotEigen(benchmark::State& state) {
  Points d;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) sum += d.eigen[i].dot(d.eigen[i + 1]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_CrossInterface(benchmark::State& state) {
  // out is a second full set of wrappers serving as destinations, so results never overwrite
  // operands and each iteration repeats the same products. Its last point is not written by the
  // loop.
  Points d, out;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) out.ifaces[i]->SetCross(d.ifaces[i], d.ifaces[i + 1]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_CrossSMat(benchmark::State& state) {
  Points d;
  std::vector<Qz::SMat> out(kPoints);
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) out[i].CrossProd(d.smat[i], d.smat[i + 1]);
    // Exposing the buffer's address lets ClobberMemory treat its contents as observed, so the
    // stores into out cannot be dropped as dead.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_CrossEigen(benchmark::State& state) {
  Points d;
  std::vector<Eigen::Vector3d> out(kPoints);
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) out[i] = d.eigen[i].cross(d.eigen[i + 1]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_DistInterface(benchmark::State& state) {
  Points d;
  double sum = 0, v = 0;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) {
      d.ifaces[i]->DistanceTo(d.ifaces[i + 1], &v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_DistSMat(benchmark::State& state) {
  Points d;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kPoints; ++i) sum += d.smat[i].Dist(d.smat[i + 1]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

void BM_DistEigen(benchmark::State& state) {
  Points d;
  double sum = 0;
  for (auto _ : state) {
    // The difference is a lazy Eigen expression, so norm reads both points directly with no
    // temporary vector.
    for (int i = 0; i + 1 < kPoints; ++i) sum += (d.eigen[i] - d.eigen[i + 1]).norm();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 1));
}

// Every element of an n x n matrix read once, row by row.
void BM_ElementsInterface(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  auto* oi = new Qz::MatrixOI();
  void* q = nullptr;
  oi->QueryInterface(Qz::IID_IMatrix_Qz, &q);
  auto* m = static_cast<Qz::IMatrix_Qz*>(q);
  // The size must be set before the fill below. Element (2, 3) gets 2 - 1.5 = 0.5, the same
  // formula as in the Eigen case.
  m->SetSize(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m->SetElement(i, j, i - 0.5 * j);
  double sum = 0, v = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        m->GetElement(i, j, &v);
        sum += v;
      }
    benchmark::DoNotOptimize(sum);
  }
  // With n = 64 each iteration counts 4096 reads. iterations() comes first, so the product is
  // formed in its 64-bit type instead of int.
  state.SetItemsProcessed(state.iterations() * n * n);
  m->Release();
}

void BM_ElementsEigen(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  // Eigen stores matrices by column by default; RowMajor makes the row by row loop walk adjacent
  // elements.
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> m(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = i - 0.5 * j;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) sum += m(i, j);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}

}  // namespace

BENCHMARK(BM_DotInterface)->Name("PointDot/zumbra");
BENCHMARK(BM_DotSMat)->Name("PointDot/smat");
BENCHMARK(BM_DotEigen)->Name("PointDot/eigen");
BENCHMARK(BM_CrossInterface)->Name("PointSetCross/zumbra");
BENCHMARK(BM_CrossSMat)->Name("PointSetCross/smat");
BENCHMARK(BM_CrossEigen)->Name("PointSetCross/eigen");
BENCHMARK(BM_DistInterface)->Name("PointDistanceTo/zumbra");
BENCHMARK(BM_DistSMat)->Name("PointDistanceTo/smat");
BENCHMARK(BM_DistEigen)->Name("PointDistanceTo/eigen");
BENCHMARK(BM_ElementsInterface)->Name("MatrixGetElement/zumbra")->Arg(64);
BENCHMARK(BM_ElementsEigen)->Name("MatrixGetElement/eigen")->Arg(64);

BENCHMARK_MAIN();
