// Circle distances beside their peers on the same random inputs in general position: the
// nearest points of a ring and a line, and of two rings, against Wild Magic 5 (whose circle
// pair aborts on parallel normals, which these inputs avoid); the two disk distances against
// 1024 samples refined by Boost.Math's Brent minimiser, as no packaged library measures disks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <boost/math/tools/minima.hpp>

#include <zumbra/circles/circle.h>
#include <zumbra/lines/segment.h>

#ifdef ZUMBRA_HAVE_WM5
#include <Wm5DistCircle3Circle3.h>
#include <Wm5DistLine3Circle3.h>
#endif

namespace {

struct Inputs {
  std::vector<Qz::Circle> circles, others;
  std::vector<Qz::Ray> lines;
  std::vector<Qz::Segment> segments;

  explicit Inputs(int n) {
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> box(-10, 10), rad(0.5, 5);
    std::normal_distribution<double> g(0, 1);
    auto unit = [&] {
      Qz::SMat v(g(gen), g(gen), g(gen));
      v.Normalize();
      return v;
    };
    for (int i = 0; i < n; ++i) {
      Qz::Circle c(rad(gen));
      c.origin.Set(box(gen), box(gen), box(gen));
      c.direction = unit();
      Qz::Circle o(rad(gen));
      o.origin = c.origin + c.m_dRadius * Qz::SMat(g(gen), g(gen), g(gen));
      do o.direction = unit();
      while (std::fabs(o.direction.Prod(c.direction)) > 0.99);
      Qz::Ray l;
      l.origin = c.origin + c.m_dRadius * Qz::SMat(g(gen), g(gen), g(gen));
      l.direction = unit();
      const Qz::SMat p = l.origin - c.m_dRadius * l.direction;
      segments.emplace_back(p, p + 2 * c.m_dRadius * l.direction);
      circles.push_back(c);
      others.push_back(o);
      lines.push_back(l);
    }
  }
};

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
  double const step = 2 * M_PI / n;
  int best = 0;
  double value = f(0);
  for (int k = 1; k < n; ++k) {
    double const v = f(k * step);
    if (v < value) value = v, best = k;
  }
  auto const r = boost::math::tools::brent_find_minima(f, (best - 1) * step, (best + 1) * step, 40);
  return std::min(value, r.second);
}

void BM_LineZumbra(benchmark::State& state) {
  Inputs in(static_cast<int>(state.range(0)));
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
  Qz::SMat q;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
      Qz::Circle const& a = in.circles[i];
      Qz::Circle const& b = in.others[i];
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
      double const rim = SampledMin([&](double t) { return s.Dist(ra[i].At(t)); });
      sum +=
          std::min({rim, c.FindNearestDiscPoint(s.origin, q), c.FindNearestDiscPoint(s.GetQ(), q)});
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#ifdef ZUMBRA_HAVE_WM5
Wm5::Vector3d W(Qz::SMat const& s) {
  return Wm5::Vector3d(s.x, s.y, s.z);
}
Wm5::Circle3d ToWm5(Qz::Circle const& c) {
  const Ring r(c);
  return Wm5::Circle3d(W(c.origin), W(r.u), W(r.v), W(c.direction), c.m_dRadius);
}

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
BENCHMARK(BM_DiskCircleZumbra)->Name("DiskDiskDist/zumbra")->Arg(64);
BENCHMARK(BM_DiskCircleBoost)->Name("DiskDiskDist/boost")->Arg(64);
BENCHMARK(BM_DiskSegmentZumbra)->Name("DiskSegmentDist/zumbra")->Arg(64);
BENCHMARK(BM_DiskSegmentBoost)->Name("DiskSegmentDist/boost")->Arg(64);
#ifdef ZUMBRA_HAVE_WM5
BENCHMARK(BM_LineWm5)->Name("CircleLineNearest/wm5")->Arg(256);
BENCHMARK(BM_CirclesWm5)->Name("CircleCircleDist/wm5")->Arg(256);
#endif

BENCHMARK_MAIN();
