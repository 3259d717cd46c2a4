// Frame conversions of points and frame composition against Eigen::Isometry3d doing the
// same work over the same random frames and points.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <random>
#include <vector>

#include <zumbra/frames/frame.h>

namespace {

// Index i means the same thing on both sides: frames[i] and isos[i] are one transform, points[i]
// and epoints[i] one point.
struct Data {
  std::vector<Qz::Frame> frames;
  std::vector<Eigen::Isometry3d> isos;
  std::vector<Qz::SMat> points;
  std::vector<Eigen::Vector3d> epoints;

  explicit Data(int n) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> box(-10, 10);
    std::normal_distribution<double> g(0, 1);
    for (int i = 0; i < n; ++i) {
      Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
      // Normalising four Gaussian draws gives a random unit quaternion, so the matrix is a pure
      // rotation. The transposes in the local conversions below stand for an inverse only because
      // of this.
      t.linear() =
          Eigen::Quaterniond(g(gen), g(gen), g(gen), g(gen)).normalized().toRotationMatrix();
      t.translation() = Eigen::Vector3d(box(gen), box(gen), box(gen));
      Qz::Frame f;
      // Axis k of the frame is column k of the matrix. For a quarter turn about z, column 0 is (0,
      // 1, 0), and that becomes axes[0].
      for (int k = 0; k < 3; ++k)
        f.axes[k].Set(t.linear()(0, k), t.linear()(1, k), t.linear()(2, k));
      f.SetOrigin(t.translation().x(), t.translation().y(), t.translation().z());
      frames.push_back(f);
      isos.push_back(t);
      // Drawn once and copied to both lists; drawing separately for each would give the peers
      // different points.
      const Qz::SMat p(box(gen), box(gen), box(gen));
      points.push_back(p);
      epoints.emplace_back(p.x, p.y, p.z);
    }
  }
};

void BM_ToGlobalZumbra(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  // One frame serves all the points, so the loop measures the conversion and not the loading of
  // frames.
  Qz::Frame const& f = d.frames[0];
  std::vector<Qz::SMat> out(d.points.size());
  for (auto _ : state) {
    // Converted in a local and stored once, as the peer's result is: the result vector could
    // otherwise be the frame's own memory for all the compiler knows, and the conversion in
    // place would store and read each point back.
    for (size_t i = 0; i < d.points.size(); ++i) {
      Qz::SMat p = d.points[i];
      f.ToGlobal(p);
      out[i] = p;
    }
    // Letting the buffer's address escape and then clobbering memory makes the compiler treat the
    // stored results as read, so it can't drop the loop.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ToGlobalEigen(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  Eigen::Isometry3d const& t = d.isos[0];
  std::vector<Eigen::Vector3d> out(d.epoints.size());
  for (auto _ : state) {
    // The product applies the rotation and then adds the translation, all in one expression per
    // point.
    for (size_t i = 0; i < d.epoints.size(); ++i) out[i] = t * d.epoints[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ToLocalZumbra(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  Qz::Frame const& f = d.frames[0];
  std::vector<Qz::SMat> out(d.points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.points.size(); ++i) {
      // ToLocal overwrites its argument, so the point is copied to the output first and the input
      // is intact for the next iteration.
      out[i] = d.points[i];
      f.ToLocal(out[i]);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same work as Frame::ToLocal: A^T (p - origin), with no inverse formed beforehand.
void BM_ToLocalEigen(benchmark::State& state) {
  // The parentheses in the loop matter: the origin is subtracted before the rotation is undone.
  // Transposing first would need a rotated translation instead.
  const Data d(static_cast<int>(state.range(0)));
  Eigen::Isometry3d const& t = d.isos[0];
  std::vector<Eigen::Vector3d> out(d.epoints.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.epoints.size(); ++i)
      out[i] = t.linear().transpose() * (d.epoints[i] - t.translation());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ComposeZumbra(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Neighbours are composed, so n frames give n - 1 products: 256 frames make 255. Writing the
    // test as i + 1 < size also avoids the unsigned wrap that size() - 1 would have on an empty
    // list.
    for (size_t i = 0; i + 1 < d.frames.size(); ++i) {
      Qz::Frame p = d.frames[i] * d.frames[i + 1];
      benchmark::DoNotOptimize(p.origin);
    }
  }
  // The item count uses n - 1 to match the number of pairs, so the rate is per composition.
  state.SetItemsProcessed(state.iterations() * (state.range(0) - 1));
}

void BM_ComposeEigen(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < d.isos.size(); ++i) {
      Eigen::Isometry3d p = d.isos[i] * d.isos[i + 1];
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) - 1));
}

// Re-expressing a frame in another one (g in f: f^-1 g).
void BM_ToLocalFrameZumbra(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < d.frames.size(); ++i) {
      // The conversion rewrites the frame it is given, so it works on a copy; the copy is part of
      // the timed work.
      Qz::Frame g = d.frames[i + 1];
      d.frames[i].ToLocal(g);
      benchmark::DoNotOptimize(g.origin);
    }
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) - 1));
}

void BM_ToLocalFrameEigen(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < d.isos.size(); ++i) {
      // The Isometry hint tells Eigen that the linear part is a rotation, so the inverse uses its
      // transpose and not a general matrix inversion. The inverse is formed for each pair, then
      // composed.
      Eigen::Isometry3d g = d.isos[i].inverse(Eigen::Isometry) * d.isos[i + 1];
      benchmark::DoNotOptimize(g);
    }
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) - 1));
}

}  // namespace

// The point conversions run over 1024 points; the frame cases below take 256 frames, hence 255
// pairs per iteration.
BENCHMARK(BM_ToGlobalZumbra)->Name("FrameToGlobal/zumbra")->Arg(1024);
BENCHMARK(BM_ToGlobalEigen)->Name("FrameToGlobal/eigen")->Arg(1024);
BENCHMARK(BM_ToLocalZumbra)->Name("FrameToLocal/zumbra")->Arg(1024);
BENCHMARK(BM_ToLocalEigen)->Name("FrameToLocal/eigen")->Arg(1024);
BENCHMARK(BM_ComposeZumbra)->Name("FrameCompose/zumbra")->Arg(256);
BENCHMARK(BM_ComposeEigen)->Name("FrameCompose/eigen")->Arg(256);
BENCHMARK(BM_ToLocalFrameZumbra)->Name("FrameToLocalFrame/zumbra")->Arg(256);
BENCHMARK(BM_ToLocalFrameEigen)->Name("FrameToLocalFrame/eigen")->Arg(256);

BENCHMARK_MAIN();
