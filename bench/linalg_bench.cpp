// Three-vector and dense-matrix hot paths, each beside Eigen doing the same work.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <random>
#include <vector>
#include <zumbra/linalg.h>

using Qz::Mat;
using Qz::SMat;

namespace {

// Each vector case runs over the same batch of vectors, so that no result can be folded
// into a constant and both sides touch the same memory.
constexpr int kBatch = 256;

struct Batch {
  std::vector<SMat> a, b;
  std::vector<Eigen::Vector3d> ea, eb;
  Batch() {
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> d(-10, 10);
    for (int i = 0; i < kBatch; ++i) {
      a.emplace_back(d(gen), d(gen), d(gen));
      b.emplace_back(d(gen), d(gen), d(gen));
      ea.emplace_back(a.back().x, a.back().y, a.back().z);
      eb.emplace_back(b.back().x, b.back().y, b.back().z);
    }
  }
};

Batch const& Data() {
  static const Batch batch;
  return batch;
}

void Dot_Zumbra(benchmark::State& st) {
  Batch const& d = Data();
  for (auto _ : st) {
    double s = 0;
    for (int i = 0; i < kBatch; ++i) s += d.a[i].Prod(d.b[i]);
    benchmark::DoNotOptimize(s);
  }
}
void Dot_Eigen(benchmark::State& st) {
  Batch const& d = Data();
  for (auto _ : st) {
    double s = 0;
    for (int i = 0; i < kBatch; ++i) s += d.ea[i].dot(d.eb[i]);
    benchmark::DoNotOptimize(s);
  }
}

void Cross_Zumbra(benchmark::State& st) {
  Batch const& d = Data();
  std::vector<SMat> out(kBatch);
  for (auto _ : st) {
    for (int i = 0; i < kBatch; ++i) out[i].CrossProd(d.a[i], d.b[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
void Cross_Eigen(benchmark::State& st) {
  Batch const& d = Data();
  std::vector<Eigen::Vector3d> out(kBatch);
  for (auto _ : st) {
    for (int i = 0; i < kBatch; ++i) out[i] = d.ea[i].cross(d.eb[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void Normalize_Zumbra(benchmark::State& st) {
  Batch const& d = Data();
  std::vector<SMat> out(kBatch);
  for (auto _ : st) {
    for (int i = 0; i < kBatch; ++i) {
      out[i] = d.a[i];
      out[i].Normalize(Qz::kTol);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
void Normalize_Eigen(benchmark::State& st) {
  Batch const& d = Data();
  std::vector<Eigen::Vector3d> out(kBatch);
  for (auto _ : st) {
    for (int i = 0; i < kBatch; ++i) {
      out[i] = d.ea[i];
      out[i].normalize();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// Rotation of a about the (unnormalised) axis b by an angle: normalising the axis, the
// half-angle sine and cosine and the rotation itself on both sides.
void Rotate_Zumbra(benchmark::State& st) {
  Batch const& d = Data();
  std::vector<SMat> out(kBatch);
  for (auto _ : st) {
    for (int i = 0; i < kBatch; ++i) {
      out[i] = d.a[i];
      out[i].Rotate(d.b[i], 0.01 * i);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
void Rotate_Eigen(benchmark::State& st) {
  Batch const& d = Data();
  std::vector<Eigen::Vector3d> out(kBatch);
  for (auto _ : st) {
    for (int i = 0; i < kBatch; ++i)
      out[i] = Eigen::Quaterniond(Eigen::AngleAxisd(0.01 * i, d.eb[i].normalized())) * d.ea[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// c = a b for n x n matrices, into a result that already has its storage.
void MatProduct_Zumbra(benchmark::State& st) {
  int const n = static_cast<int>(st.range(0));
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1, 1);
  Mat a(n, n), b(n, n), c(n, n);
  for (int k = 0; k < n * n; ++k) a[k] = d(gen), b[k] = d(gen);
  for (auto _ : st) {
    c.Mult(a, b);
    benchmark::DoNotOptimize(c.GetStore());
    benchmark::ClobberMemory();
  }
}
void MatProduct_Eigen(benchmark::State& st) {
  int const n = static_cast<int>(st.range(0));
  Eigen::MatrixXd a = Eigen::MatrixXd::Random(n, n), b = Eigen::MatrixXd::Random(n, n), c(n, n);
  for (auto _ : st) {
    c.noalias() = a * b;
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Dot_Zumbra)->Name("SMatDot/zumbra");
BENCHMARK(Dot_Eigen)->Name("SMatDot/eigen");
BENCHMARK(Cross_Zumbra)->Name("SMatCross/zumbra");
BENCHMARK(Cross_Eigen)->Name("SMatCross/eigen");
BENCHMARK(Normalize_Zumbra)->Name("SMatNormalize/zumbra");
BENCHMARK(Normalize_Eigen)->Name("SMatNormalize/eigen");
BENCHMARK(Rotate_Zumbra)->Name("SMatRotate/zumbra");
BENCHMARK(Rotate_Eigen)->Name("SMatRotate/eigen");
// Each size of both sides registered side by side, so that the two run close together.
BENCHMARK(MatProduct_Zumbra)->Name("MatProduct/zumbra")->Arg(3);
BENCHMARK(MatProduct_Eigen)->Name("MatProduct/eigen")->Arg(3);
BENCHMARK(MatProduct_Zumbra)->Name("MatProduct/zumbra")->Arg(4);
BENCHMARK(MatProduct_Eigen)->Name("MatProduct/eigen")->Arg(4);
BENCHMARK(MatProduct_Zumbra)->Name("MatProduct/zumbra")->Arg(16);
BENCHMARK(MatProduct_Eigen)->Name("MatProduct/eigen")->Arg(16);
BENCHMARK(MatProduct_Zumbra)->Name("MatProduct/zumbra")->Arg(64);
BENCHMARK(MatProduct_Eigen)->Name("MatProduct/eigen")->Arg(64);

BENCHMARK_MAIN();
