// The cost of the object-interface layer: a point conversion through IFrameEx against the
// frame's own member and Eigen::Isometry3d, and a reference pair through a nested interface
// against copying a boost::intrusive_ptr.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <boost/intrusive_ptr.hpp>
#include <random>
#include <vector>

#include <zumbra/frames/frame.h>
#include <zumbra/interfaces.h>

namespace {

// One random rigid transform held both as a frame and as an Eigen isometry, with the same points
// in each side's own type.
struct Data {
  Qz::Frame frame;
  Eigen::Isometry3d iso = Eigen::Isometry3d::Identity();
  std::vector<Qz::HvPoint> points;
  std::vector<Eigen::Vector3d> epoints;

  explicit Data(int n) {
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> box(-10, 10);
    std::normal_distribution<double> g(0, 1);
    // The quaternion is normalised so that the matrix is a rotation; its columns then become the
    // frame's axes.
    iso.linear() =
        Eigen::Quaterniond(g(gen), g(gen), g(gen), g(gen)).normalized().toRotationMatrix();
    iso.translation() = Eigen::Vector3d(box(gen), box(gen), box(gen));
    for (int k = 0; k < 3; ++k)
      frame.axes[k].Set(iso.linear()(0, k), iso.linear()(1, k), iso.linear()(2, k));
    frame.SetOrigin(iso.translation().x(), iso.translation().y(), iso.translation().z());
    for (int i = 0; i < n; ++i) {
      points.push_back({box(gen), box(gen), box(gen)});
      epoints.emplace_back(points.back().x, points.back().y, points.back().z);
    }
  }
};

void BM_ToGlobalInterface(benchmark::State& state) {
  Data d(static_cast<int>(state.range(0)));
  // Create and QueryInterface each leave a reference to give back, which is why both f and ex are
  // released at the end.
  Qz::IFrame* f = Qz::FrameOI::Create(d.frame);
  void* p = nullptr;
  f->QueryInterface(Qz::IID_IFrameEx, &p);
  Qz::IFrameEx* ex = static_cast<Qz::IFrameEx*>(p);
  // Hides where the pointer came from, so the compiler can't resolve the virtual calls in the loop
  // to a known class.
  benchmark::DoNotOptimize(ex);
  std::vector<Qz::HvPoint> out(d.points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.points.size(); ++i) {
      // ToGlobal converts in place, so the point is copied to the output first and the source is
      // unchanged for the next iteration.
      out[i] = d.points[i];
      ex->ToGlobal(&out[i]);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  ex->Release();
  f->Release();
}

void BM_ToGlobalFrame(benchmark::State& state) {
  Data d(static_cast<int>(state.range(0)));
  std::vector<Qz::SMat> out(d.points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.points.size(); ++i) {
      // The record is turned into the vector type the member takes, so that copy counts in the
      // direct case too.
      out[i].Set(d.points[i].x, d.points[i].y, d.points[i].z);
      d.frame.ToGlobal(out[i]);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ToGlobalEigen(benchmark::State& state) {
  Data d(static_cast<int>(state.range(0)));
  std::vector<Eigen::Vector3d> out(d.epoints.size());
  for (auto _ : state) {
    for (size_t i = 0; i < d.epoints.size(); ++i) out[i] = d.iso * d.epoints[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RefPairInterface(benchmark::State& state) {
  Qz::IUnknown* u = Qz::FrameOI::Create();
  benchmark::DoNotOptimize(u);
  for (auto _ : state) {
    // The reference from Create is still held, so this pair never brings the count to zero and no
    // destruction is timed.
    u->AddRef();
    u->Release();
    benchmark::ClobberMemory();
  }
  u->Release();
}

// The peer: a counted object of the same kind (a plain count, a virtual destructor).
struct Counted {
  virtual ~Counted() = default;
  // Starts at zero because intrusive_ptr adds the first reference itself when it takes the raw
  // pointer.
  int refs = 0;
  Qz::Frame frame;
};
// intrusive_ptr finds this function and the release below by argument-dependent lookup, so they
// have to stay in the same namespace as Counted.
void intrusive_ptr_add_ref(Counted* c) {
  ++c->refs;
}
void intrusive_ptr_release(Counted* c) {
  // The last release deletes the object, so a Counted held this way must come from new.
  if (--c->refs == 0) delete c;
}

void BM_RefPairBoost(benchmark::State& state) {
  boost::intrusive_ptr<Counted> held(new Counted);
  benchmark::DoNotOptimize(held);
  for (auto _ : state) {
    // Copying raises the count from 1 to 2 and the end of the loop body drops it back to 1; held
    // keeps the object alive throughout.
    boost::intrusive_ptr<Counted> copy(held);
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_ToGlobalInterface)->Name("FrameExToGlobal/zumbra")->Arg(1024);
BENCHMARK(BM_ToGlobalFrame)->Name("FrameExToGlobal/frame")->Arg(1024);
BENCHMARK(BM_ToGlobalEigen)->Name("FrameExToGlobal/eigen")->Arg(1024);
// The reference pairs take no size argument, so their result is the time of one pair per
// iteration.
BENCHMARK(BM_RefPairInterface)->Name("RefPair/zumbra");
BENCHMARK(BM_RefPairBoost)->Name("RefPair/boost");

BENCHMARK_MAIN();
