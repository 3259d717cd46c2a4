// Movements, affine transforms and scaled normals against Eigen doing the same work over the
// same fixed-seed random data: AngleAxisd about a line plus a translation for the point and
// frame motions, Affine3d for the homogeneous matrix and the inverse, and the inverse
// transpose of the scaling for normals.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <random>
#include <vector>

#include <zumbra/frames/affine.h>
#include <zumbra/frames/frame.h>
#include <zumbra/frames/movement.h>
#include <zumbra/frames/wbscale.h>

namespace {

// Times moving points and frames, writing an affine map as a 4 x 4 matrix, inverting it and
// scaling normals, each in a zumbra and an Eigen version. Data supplies one movement with n points
// and frames, and Affine supplies n maps, each held in both libraries' types from the same draws.
// A benchmark builds its input and a result vector of equal length before the loop, then shows the
// buffer to DoNotOptimize and ClobberMemory so that the stores are kept. Zumbra's in-place calls
// work on a fresh copy of the input, so that copy is part of their time.
struct Data {
  Qz::Movement move;
  std::vector<Qz::SMat> points;
  std::vector<Eigen::Vector3d> epoints;
  std::vector<Qz::Frame> frames;
  std::vector<Eigen::Isometry3d> isos;

  explicit Data(int n) {
    std::mt19937 gen(43);
    std::uniform_real_distribution<double> box(-10, 10);
    std::normal_distribution<double> g(0, 1);
    // In radians, since the Eigen side passes the same number to AngleAxisd.
    move.angle = 0.7;
    // The axis stands off the coordinate origin, so the Eigen side has to shift to the axis before
    // the turn and back after it.
    move.axis.origin.Set(1, -2, 3);
    move.axis.direction.Set(g(gen), g(gen), g(gen));
    // AngleAxisd takes its axis as given and needs it to be of unit length; Axis() hands over this
    // very vector.
    move.axis.direction.Normalize();
    move.translation.Set(box(gen), box(gen), box(gen));
    for (int i = 0; i < n; ++i) {
      const Qz::SMat p(box(gen), box(gen), box(gen));
      points.push_back(p);
      epoints.emplace_back(p.x, p.y, p.z);
      Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
      // Four normal draws scaled to unit length give a rotation with no preferred orientation.
      t.linear() =
          Eigen::Quaterniond(g(gen), g(gen), g(gen), g(gen)).normalized().toRotationMatrix();
      t.translation() = Eigen::Vector3d(box(gen), box(gen), box(gen));
      Qz::Frame f;
      // Axis k of the frame is column k of the rotation, the image of the k-th unit vector, so the
      // frame and the isometry describe the same placement.
      for (int k = 0; k < 3; ++k)
        f.axes[k].Set(t.linear()(0, k), t.linear()(1, k), t.linear()(2, k));
      f.SetOrigin(t.translation().x(), t.translation().y(), t.translation().z());
      frames.push_back(f);
      isos.push_back(t);
    }
  }
  // This and the next two methods read the movement back in Eigen's types, so that the Eigen side
  // cannot drift from the values set in the constructor.
  Eigen::Vector3d Centre() const {
    return {move.axis.origin.x, move.axis.origin.y, move.axis.origin.z};
  }
  Eigen::Vector3d Axis() const {
    return {move.axis.direction.x, move.axis.direction.y, move.axis.direction.z};
  }
  Eigen::Vector3d Shift() const {
    return {move.translation.x, move.translation.y, move.translation.z};
  }
};

// --- a point moved: the turn is formed for every point on both sides -------------------------

void BM_MovePointZumbra(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  std::vector<Qz::SMat> out(d.points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.points.size(); ++i) {
      // Without the fresh copy each pass would move the points on from where the last pass left
      // them.
      out[i] = d.points[i];
      d.move.MovePoint(out[i]);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MovePointEigen(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  const Eigen::Vector3d c = d.Centre(), axis = d.Axis(), t = d.Shift();
  double const angle = d.move.angle;
  std::vector<Eigen::Vector3d> out(d.epoints.size());
  for (auto _ : state) {
    // The point is taken relative to the axis, turned, put back and shifted. For a quarter turn
    // about z through c = (1,0,0) with t = (0,0,5), the point (2,0,0) becomes (1,0,0), then
    // (0,1,0), then (1,1,0), and ends at (1,1,5).
    for (size_t i = 0; i < d.epoints.size(); ++i)
      out[i] = Eigen::AngleAxisd(angle, axis) * (d.epoints[i] - c) + c + t;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- a frame moved ---------------------------------------------------------------------------

void BM_MoveFrameZumbra(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  std::vector<Qz::Frame> out(d.frames.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.frames.size(); ++i) {
      out[i] = d.frames[i];
      d.move.Move(out[i]);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MoveFrameEigen(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  const Eigen::Vector3d c = d.Centre(), axis = d.Axis(), t = d.Shift();
  double const angle = d.move.angle;
  std::vector<Eigen::Isometry3d> out(d.isos.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.isos.size(); ++i) {
      // The rightmost factor acts first: shift by -c, turn, then shift by t + c, which joins the
      // way back and the translation in one step. The motion is composed anew for each frame.
      const Eigen::Isometry3d move =
          Eigen::Translation3d(t + c) * Eigen::AngleAxisd(angle, axis) * Eigen::Translation3d(-c);
      // Multiplying from the left moves the frame in world coordinates; from the right it would
      // move along the frame's own axes.
      out[i] = move * d.isos[i];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- the homogeneous matrix and the inverse of an affine map ---------------------------------

struct Affine {
  std::vector<Qz::AffinTransf> maps;
  std::vector<Eigen::Affine3d> emaps;

  explicit Affine(int n) {
    std::mt19937 gen(44);
    std::uniform_real_distribution<double> u(-0.4, 0.4), box(-10, 10);
    for (int i = 0; i < n; ++i) {
      Eigen::Affine3d e = Eigen::Affine3d::Identity();
      // Each cell is the identity plus a draw between -0.4 and 0.4, so the diagonal stays between
      // 0.6 and 1.4 and the rest within 0.4 of zero. That keeps the maps to be inverted near the
      // identity.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) e.linear()(r, c) += u(gen);
      e.translation() = Eigen::Vector3d(box(gen), box(gen), box(gen));
      Qz::AffinTransf a(3);
      // Copying by row and column makes the result independent of how either library orders its
      // storage.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a.matrix.Set(r, c, e.linear()(r, c));
      a.translation.Set(e.translation().x(), e.translation().y(), e.translation().z());
      maps.push_back(a);
      emaps.push_back(e);
    }
  }
};

void BM_ToProjectiveZumbra(benchmark::State& state) {
  const Affine a(static_cast<int>(state.range(0)));
  // The result matrices are made 4 x 4 before the loop, room for the 3 x 3 part, the translation
  // and the last row.
  std::vector<Qz::MatSq> out(a.maps.size(), Qz::MatSq(4));
  for (auto _ : state) {
    for (size_t i = 0; i < a.maps.size(); ++i) a.maps[i].ToProjective(out[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ToProjectiveEigen(benchmark::State& state) {
  const Affine a(static_cast<int>(state.range(0)));
  std::vector<Eigen::Matrix4d> out(a.emaps.size());
  for (auto _ : state) {
    // Affine3d already stores the full 4 x 4 matrix, so this side is a plain copy with nothing to
    // assemble. Read the comparison with that in mind.
    for (size_t i = 0; i < a.emaps.size(); ++i) out[i] = a.emaps[i].matrix();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InvertZumbra(benchmark::State& state) {
  const Affine a(static_cast<int>(state.range(0)));
  std::vector<Qz::AffinTransf> out(a.maps);
  for (auto _ : state) {
    for (size_t i = 0; i < a.maps.size(); ++i) {
      // Inverting in place without this copy would switch between the map and its inverse from
      // pass to pass.
      out[i] = a.maps[i];
      out[i].Invert();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InvertEigen(benchmark::State& state) {
  const Affine a(static_cast<int>(state.range(0)));
  std::vector<Eigen::Affine3d> out(a.emaps.size());
  for (auto _ : state) {
    // For an affine map Eigen inverts the 3 x 3 part and takes the new translation as -inverse *
    // t, relying on a last row of 0 0 0 1. In one dimension, 2x + 6 turns into x/2 - 3.
    for (size_t i = 0; i < a.emaps.size(); ++i) out[i] = a.emaps[i].inverse();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- normals under a scaling: Eigen's normal matrix, the inverse transpose, formed once ------

void BM_ScaleNormalZumbra(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  Qz::WbScale s;
  // The factors must be nonzero to have an inverse, and they differ so that a normal changes
  // direction and not just length.
  s.SetScale(2, 0.5, 3);
  std::vector<Qz::SMat> out(d.points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.points.size(); ++i) {
      // The random points serve as normals here, so the inputs are not of unit length.
      out[i] = d.points[i];
      s.ScaleNormal(out[i]);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ScaleNormalEigen(benchmark::State& state) {
  const Data d(static_cast<int>(state.range(0)));
  // This gives diag(0.5, 2, 1/3). The normal (1,1,0) becomes (0.5,2,0), while the tangent (1,-1,0)
  // scales to (2,-0.5,0); their dot product is 1 - 1 = 0, so they stay perpendicular.
  const Eigen::Matrix3d normal =
      Eigen::Vector3d(2, 0.5, 3).asDiagonal().toDenseMatrix().inverse().transpose();
  std::vector<Eigen::Vector3d> out(d.epoints.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.epoints.size(); ++i) out[i] = (normal * d.epoints[i]).normalized();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Arg arrives as state.range(0) and sets both the number of inputs and the item count. The two
// sides of a pair need the same value for their times per pass to compare.
BENCHMARK(BM_MovePointZumbra)->Name("MovePoint/zumbra")->Arg(1024);
BENCHMARK(BM_MovePointEigen)->Name("MovePoint/eigen")->Arg(1024);
BENCHMARK(BM_MoveFrameZumbra)->Name("MovementMove/zumbra")->Arg(256);
BENCHMARK(BM_MoveFrameEigen)->Name("MovementMove/eigen")->Arg(256);
BENCHMARK(BM_ToProjectiveZumbra)->Name("ToProjective/zumbra")->Arg(256);
BENCHMARK(BM_ToProjectiveEigen)->Name("ToProjective/eigen")->Arg(256);
BENCHMARK(BM_InvertZumbra)->Name("AffinInvert/zumbra")->Arg(256);
BENCHMARK(BM_InvertEigen)->Name("AffinInvert/eigen")->Arg(256);
BENCHMARK(BM_ScaleNormalZumbra)->Name("ScaleNormal/zumbra")->Arg(1024);
BENCHMARK(BM_ScaleNormalEigen)->Name("ScaleNormal/eigen")->Arg(1024);

BENCHMARK_MAIN();
