// Quaternion product, rotation of a vector and rotation matrix to quaternion, side by side
// with Eigen::Quaterniond. Each round works through a batch of random unit quaternions so
// that nothing folds away.
#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <zumbra/frames.h>
#include <zumbra/linalg.h>

namespace {

// Times three quaternion operations, each in a zumbra and an Eigen version. Every benchmark calls
// RandomQuaternions before its loop, and the zumbra side passes the batch through AsH, so both
// sides of a pair work on the same rotations. Results go into a vector sized in advance, which
// DoNotOptimize and ClobberMemory keep from being optimised away.
constexpr int kBatch = 1024;

std::vector<Eigen::Quaterniond> RandomQuaternions() {
  // Seeding inside the function makes each call return the same batch.
  std::mt19937 rng(7);
  std::normal_distribution<double> n(0.0, 1.0);
  std::vector<Eigen::Quaterniond> q(kBatch);
  // Normalising matters because rotating a vector and toRotationMatrix both assume a unit
  // quaternion.
  for (auto& e : q) e = Eigen::Quaterniond(n(rng), n(rng), n(rng), n(rng)).normalized();
  return q;
}

std::vector<Qz::H> AsH(std::vector<Eigen::Quaterniond> const& e) {
  // The parts are read by name, with w first, because Eigen's own storage order is x, y, z, w.
  std::vector<Qz::H> q;
  for (auto const& x : e) q.emplace_back(x.w(), x.x(), x.y(), x.z());
  return q;
}

void ProductZumbra(benchmark::State& state) {
  const std::vector<Qz::H> q = AsH(RandomQuaternions());
  std::vector<Qz::H> out(kBatch);
  for (auto _ : state) {
    // Pairs each element with its mirror: 0 with 1023, 511 with 512. As the batch size is even, no
    // quaternion is multiplied by itself.
    for (int k = 0; k < kBatch; ++k) out[k] = q[k] * q[kBatch - 1 - k];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void ProductEigen(benchmark::State& state) {
  const std::vector<Eigen::Quaterniond> q = RandomQuaternions();
  std::vector<Eigen::Quaterniond> out(kBatch);
  for (auto _ : state) {
    for (int k = 0; k < kBatch; ++k) out[k] = q[k] * q[kBatch - 1 - k];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void RotateZumbra(benchmark::State& state) {
  const std::vector<Qz::H> q = AsH(RandomQuaternions());
  std::vector<Qz::SMat> out(kBatch);
  const Qz::SMat v(0.3, -1.2, 2.5);
  for (auto _ : state) {
    for (int k = 0; k < kBatch; ++k) out[k] = q[k] * v;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void RotateEigen(benchmark::State& state) {
  const std::vector<Eigen::Quaterniond> q = RandomQuaternions();
  std::vector<Eigen::Vector3d> out(kBatch);
  const Eigen::Vector3d v(0.3, -1.2, 2.5);
  for (auto _ : state) {
    for (int k = 0; k < kBatch; ++k) out[k] = q[k] * v;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void FromMatrixZumbra(benchmark::State& state) {
  const std::vector<Qz::H> q = AsH(RandomQuaternions());
  std::vector<Qz::Mat3> m(kBatch);
  // The matrices are prepared outside the loop, so only the way back to a quaternion is timed.
  // Since q and -q give the same matrix, a result may differ from its source in sign.
  for (int k = 0; k < kBatch; ++k) q[k].ToRotationMatrix(m[k]);
  std::vector<Qz::H> out(kBatch);
  for (auto _ : state) {
    for (int k = 0; k < kBatch; ++k) out[k].FromRotationMatrix(m[k]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void FromMatrixEigen(benchmark::State& state) {
  const std::vector<Eigen::Quaterniond> q = RandomQuaternions();
  std::vector<Eigen::Matrix3d> m(kBatch);
  for (int k = 0; k < kBatch; ++k) m[k] = q[k].toRotationMatrix();
  std::vector<Eigen::Quaterniond> out(kBatch);
  for (auto _ : state) {
    // Eigen chooses its formula by the trace, which is 4w^2 - 1 for a unit quaternion and so
    // positive when |w| exceeds 0.5. Random rotations exercise both branches.
    for (int k = 0; k < kBatch; ++k) out[k] = Eigen::Quaterniond(m[k]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// No Arg is given, as kBatch fixes the amount of work per pass.
BENCHMARK(ProductZumbra)->Name("QuatProduct/zumbra");
BENCHMARK(ProductEigen)->Name("QuatProduct/eigen");
BENCHMARK(RotateZumbra)->Name("QuatRotateVector/zumbra");
BENCHMARK(RotateEigen)->Name("QuatRotateVector/eigen");
BENCHMARK(FromMatrixZumbra)->Name("QuatFromMatrix/zumbra");
BENCHMARK(FromMatrixEigen)->Name("QuatFromMatrix/eigen");

}  // namespace

BENCHMARK_MAIN();
