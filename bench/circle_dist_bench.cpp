// Circle distances beside their peers on the same random inputs in general position: the
// nearest points of a ring and a line, and of two rings, against Wild Magic 5 (whose circle
// pair aborts on parallel normals, which these inputs avoid); the two disk distances against
// 1024 samples refined by Boost.Math's Brent minimiser, as no packaged library measures disks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/math/tools/minima.hpp>

#include <zumbra/circles/circle.h>
#include <zumbra/lines/segment.h>

#ifdef ZUMBRA_HAVE_WM5
#include <Wm5DistCircle3Circle3.h>
#include <Wm5DistLine3Circle3.h>
#endif

#include "circle_bench_util.h"

namespace {

// Times distances between rings, disks, lines and segments. For each first circle Inputs draws a
// second circle, a line and a segment on that line, all placed around it, and the cases walk these
// arrays by a shared index. The Boost cases turn a circle into a Ring, follow its rim with
// SampledMin and call a point distance at each angle; the Wild Magic cases convert everything
// before timing. Results are summed and kept alive, and rates are counted per pair.
struct Inputs {
  std::vector<Qz::Circle> circles, others;
  std::vector<Qz::Ray> lines;
  std::vector<Qz::Segment> segments;

  explicit Inputs(int n) {
    circle_bench::CircleGen gen(17);
    for (int i = 0; i < n; ++i) {
      const Qz::Circle c = gen.Circle();
      Qz::Circle o(gen.Radius());
      o.origin = c.origin + c.m_dRadius * gen.Gauss();
      // Draws again while the normals are within about 8 degrees of parallel (acos 0.99), which
      // for uniform directions is about one draw in a hundred. The absolute value also catches
      // opposite normals.
      do o.direction = gen.Unit();
      while (std::fabs(o.direction.Prod(c.direction)) > 0.99);
      Qz::Ray l;
      l.origin = c.origin + c.m_dRadius * gen.Gauss();
      l.direction = gen.Unit();
      // The segment reaches one radius to each side of the line's origin: with radius 2, origin 0
      // and direction x it runs from -2 to 2.
      const Qz::SMat p = l.origin - c.m_dRadius * l.direction;
      segments.emplace_back(p, p + 2 * c.m_dRadius * l.direction);
      circles.push_back(c);
      others.push_back(o);
      lines.push_back(l);
    }
  }
};

// A circle as a function of the angle. u and v have to be perpendicular unit vectors in its plane,
// or At leaves the circle.
struct Ring {
  Qz::SMat c, u, v;
  double r;
  explicit Ring(Qz::Circle const& k) : c(k.origin), r(k.m_dRadius) {
    k.direction.GetAnyOrthoVect(u);
    v.CrossProd(k.direction, u);
  }
  Qz::SMat At(double t) const { return c + r * (std::cos(t) * u + std::sin(t) * v); }
};

// The least of f over the circle: 1024 samples, the best refined by Brent's minimiser.
template <class F>
double SampledMin(F const& f) {
  constexpr int n = 1024;
  // About 0.00614 radians, or 0.35 degrees, between samples.
  double const step = 2 * M_PI / n;
  int best = 0;
  double value = f(0);
  for (int k = 1; k < n; ++k) {
    double const v = f(k * step);
    if (v < value) value = v, best = k;
  }
  // Searches one step to each side of the best sample. For best = 0 the bracket starts at a
  // negative angle, which works because f is periodic. The 40 is a request in bits; Boost caps it
  // at half the digits of the type, 26 for double.
  auto const r = boost::math::tools::brent_find_minima(f, (best - 1) * step, (best + 1) * step, 40);
  // Brent's method finds a local minimum and may stop slightly above the best sample, so the
  // smaller value is returned.
  return std::min(value, r.second);
}

void BM_LineZumbra(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  // A line can have two equally near points on a ring, so there are two slots on each side.
  Qz::SMat pc[2], pl[2];
  bool one = false;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].FindNearestPoints(in.lines[i], &one, pc, pl, true);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(pc);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CirclesZumbra(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  Qz::SMat a[2], b[2];
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].DistCircles(in.others[i], a, b);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DiskCircleZumbra(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  // CircleGen does not set m_bDisk, so both circles are marked as disks before DistDisk is called.
  for (Qz::Circle& c : in.circles) c.m_bDisk = true;
  for (Qz::Circle& c : in.others) c.m_bDisk = true;
  Qz::SMat a[2], b[2];
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].DistDisk(in.others[i], a, b);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DiskSegmentZumbra(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  // The second circles are not used here, so they stay unmarked.
  for (Qz::Circle& c : in.circles) c.m_bDisk = true;
  Qz::SMat a, b;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.circles.size(); ++i)
      sum += in.circles[i].DistDisk(in.segments[i], &a, &b);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Two disks: the least over each rim of the distance to the other disk (one of the nearest
// points lies on a rim), sampled and refined.
void BM_DiskCircleBoost(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  for (Qz::Circle& c : in.circles) c.m_bDisk = true;
  for (Qz::Circle& c : in.others) c.m_bDisk = true;
  std::vector<Ring> ra, rb;
  for (size_t i = 0; i < in.circles.size(); ++i)
    ra.emplace_back(in.circles[i]), rb.emplace_back(in.others[i]);
  // Receives the nearest point from FindNearestDiscPoint; just the returned distance is used.
  Qz::SMat q;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
      Qz::Circle const& a = in.circles[i];
      Qz::Circle const& b = in.others[i];
      // The rim of the first disk is measured against the whole second disk, then the reverse.
      // Both are needed: a small disk standing on edge over the middle of a large one has the
      // nearest point on its own rim, while the large rim is farther away. Where the disks cross,
      // an end of the shared stretch lies on a rim, so the least comes out near 0.
      double const ab =
          SampledMin([&](double t) { return b.FindNearestDiscPoint(ra[i].At(t), q); });
      double const ba =
          SampledMin([&](double t) { return a.FindNearestDiscPoint(rb[i].At(t), q); });
      sum += std::min(ab, ba);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A disk and a segment: the least over the rim of the distance to the segment, and the ends'
// distances to the disk.
void BM_DiskSegmentBoost(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  std::vector<Ring> ra;
  for (Qz::Circle const& c : in.circles) ra.emplace_back(c);
  Qz::SMat q;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
      Qz::Segment const& s = in.segments[i];
      Qz::Circle const& c = in.circles[i];
      // Measures from rim points to the segment; the two ends, origin and GetQ(), are measured to
      // the disk below.
      double const rim = SampledMin([&](double t) { return s.Dist(ra[i].At(t)); });
      sum +=
          std::min({rim, c.FindNearestDiscPoint(s.origin, q), c.FindNearestDiscPoint(s.GetQ(), q)});
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#ifdef ZUMBRA_HAVE_WM5
using circle_bench::ToWm5;
using circle_bench::W;

void BM_LineWm5(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  std::vector<Wm5::Circle3d> c;
  std::vector<Wm5::Line3d> l;
  for (size_t i = 0; i < in.circles.size(); ++i) {
    c.push_back(ToWm5(in.circles[i]));
    l.emplace_back(W(in.lines[i].origin), W(in.lines[i].direction));
  }
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      // Built anew for each pair, so its setup is timed too. With the line given first,
      // GetClosestPoint1 is the point on the circle, valid once Get has run.
      Wm5::DistLine3Circle3d q(l[i], c[i]);
      sum += q.Get();
      benchmark::DoNotOptimize(q.GetClosestPoint1());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CirclesWm5(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
  std::vector<Wm5::Circle3d> a, b;
  // Both circles get their in-plane axes from ToWm5 here, so the timed loop holds the distance
  // query alone.
  for (size_t i = 0; i < in.circles.size(); ++i)
    a.push_back(ToWm5(in.circles[i])), b.push_back(ToWm5(in.others[i]));
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      Wm5::DistCircle3Circle3d q(a[i], b[i]);
      sum += q.Get();
      benchmark::DoNotOptimize(q.GetClosestPoint1());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

}  // namespace

BENCHMARK(BM_LineZumbra)->Name("CircleLineNearest/zumbra")->Arg(256);
BENCHMARK(BM_CirclesZumbra)->Name("CircleCircleDist/zumbra")->Arg(256);
// A pass of the sampled peer makes more than 64 * 2048 = 131072 point distances, and both sides
// keep the same 64 pairs so that their times compare directly.
BENCHMARK(BM_DiskCircleZumbra)->Name("DiskDiskDist/zumbra")->Arg(64);
BENCHMARK(BM_DiskCircleBoost)->Name("DiskDiskDist/boost")->Arg(64);
BENCHMARK(BM_DiskSegmentZumbra)->Name("DiskSegmentDist/zumbra")->Arg(64);
BENCHMARK(BM_DiskSegmentBoost)->Name("DiskSegmentDist/boost")->Arg(64);
#ifdef ZUMBRA_HAVE_WM5
BENCHMARK(BM_LineWm5)->Name("CircleLineNearest/wm5")->Arg(256);
BENCHMARK(BM_CirclesWm5)->Name("CircleCircleDist/wm5")->Arg(256);
#endif

BENCHMARK_MAIN();
