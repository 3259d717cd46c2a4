// Triangle distances beside CGAL on the same random inputs: point to triangle, and segment to
// triangle. Each iteration answers one query; the inputs cycle through a fixed-seed set.
//
// CGAL (5.5 here) has no segment-to-triangle distance: its side of that case is the closest
// it offers, the same candidates built from its own pieces (do_intersect of the segment and
// the triangle, then the ends to the triangle and the segment to the three sides).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <zumbra/zumbra.h>

#ifdef ZUMBRA_HAVE_WM5
#include <Wm5DistPoint3Triangle3.h>
#include <Wm5DistSegment3Triangle3.h>
#endif
#ifdef ZUMBRA_HAVE_CGAL
#include <CGAL/Simple_cartesian.h>
#include <CGAL/squared_distance_3.h>
#include <CGAL/intersections.h>
#endif

namespace {

constexpr std::size_t kCount = 1024;  // a power of two

struct Inputs {
  std::vector<Qz::SMat> a, b, c, p, q;
  Inputs() {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(-1, 1);
    auto point = [&] { return Qz::SMat(u(rng), u(rng), u(rng)); };
    for (std::size_t i = 0; i < kCount; ++i) {
      a.push_back(point()), b.push_back(point()), c.push_back(point());
      p.push_back(point()), q.push_back(point());
    }
  }
};

Inputs const& Data() {
  static const Inputs in;
  return in;
}

void PointTriangleZumbra(benchmark::State& state) {
  Inputs const& in = Data();
  std::vector<Qz::Triangle3D> tris;
  for (std::size_t i = 0; i < kCount; ++i) tris.emplace_back(in.a[i], in.b[i], in.c[i]);
  std::size_t i = 0;
  for (auto _ : state) {
    Qz::SMat nearest;
    benchmark::DoNotOptimize(tris[i].Dist(in.p[i], &nearest));
    benchmark::DoNotOptimize(nearest);
    i = (i + 1) & (kCount - 1);
  }
}
BENCHMARK(PointTriangleZumbra)->Name("PointTriangle/zumbra");

// Our triangles and segments of the inputs, built before the timing.
struct Pairs {
  std::vector<Qz::Triangle3D> tris;
  std::vector<Qz::Segment> segs;
  explicit Pairs(Inputs const& in) {
    for (std::size_t i = 0; i < kCount; ++i) {
      tris.emplace_back(in.a[i], in.b[i], in.c[i]);
      segs.emplace_back(in.p[i], in.q[i]);
    }
  }
};

void SegmentTriangleZumbra(benchmark::State& state) {
  Pairs pairs(Data());
  auto& [tris, segs] = pairs;
  std::size_t i = 0;
  for (auto _ : state) {
    Qz::DistContext ctx(true, true);
    benchmark::DoNotOptimize(tris[i].Dist(segs[i], ctx));
    benchmark::DoNotOptimize(ctx.m_aLocal[0]);
    i = (i + 1) & (kCount - 1);
  }
}
BENCHMARK(SegmentTriangleZumbra)->Name("SegmentTriangle/zumbra");

// The pierce test against the full distance on the same pairs: a yes/no answer ought to cost
// less than the distance with both points. scripts/bench prints pierce / distance.
void SegTriPierceZumbra(benchmark::State& state) {
  Pairs pairs(Data());
  auto& [tris, segs] = pairs;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tris[i].CalcIntersectionSeg(segs[i], nullptr));
    i = (i + 1) & (kCount - 1);
  }
}
BENCHMARK(SegTriPierceZumbra)->Name("SegTriPierce/zumbra");
BENCHMARK(SegmentTriangleZumbra)->Name("SegTriPierce/distance");

#ifdef ZUMBRA_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;

K::Point_3 ToCgal(Qz::SMat const& v) {
  return K::Point_3(v.x, v.y, v.z);
}

void PointTriangleCgal(benchmark::State& state) {
  Inputs const& in = Data();
  std::vector<K::Triangle_3> tris;
  std::vector<K::Point_3> pts;
  for (std::size_t i = 0; i < kCount; ++i) {
    tris.emplace_back(ToCgal(in.a[i]), ToCgal(in.b[i]), ToCgal(in.c[i]));
    pts.push_back(ToCgal(in.p[i]));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::sqrt(CGAL::squared_distance(pts[i], tris[i])));
    i = (i + 1) & (kCount - 1);
  }
}
BENCHMARK(PointTriangleCgal)->Name("PointTriangle/cgal");

void SegmentTriangleCgal(benchmark::State& state) {
  Inputs const& in = Data();
  std::vector<K::Triangle_3> tris;
  std::vector<K::Segment_3> segs;
  for (std::size_t i = 0; i < kCount; ++i) {
    tris.emplace_back(ToCgal(in.a[i]), ToCgal(in.b[i]), ToCgal(in.c[i]));
    segs.emplace_back(ToCgal(in.p[i]), ToCgal(in.q[i]));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const K::Triangle_3& t = tris[i];
    const K::Segment_3& s = segs[i];
    double d2 = 0;
    if (!CGAL::do_intersect(s, t)) {
      d2 = std::min(CGAL::squared_distance(s.source(), t), CGAL::squared_distance(s.target(), t));
      for (int k = 0; k < 3; ++k)
        d2 = std::min(d2, CGAL::squared_distance(s, K::Segment_3(t.vertex(k), t.vertex(k + 1))));
    }
    benchmark::DoNotOptimize(std::sqrt(d2));
    i = (i + 1) & (kCount - 1);
  }
}
BENCHMARK(SegmentTriangleCgal)->Name("SegmentTriangle/cgal");
#endif

#ifdef ZUMBRA_HAVE_WM5
// Wild Magic 5: both closest points, as ours (GetClosestPoint0/1 after Get()).
Wm5::Vector3d ToWm5(Qz::SMat const& v) {
  return Wm5::Vector3d(v.x, v.y, v.z);
}

void PointTriangleWm5(benchmark::State& state) {
  Inputs const& in = Data();
  std::vector<Wm5::Triangle3d> tris;
  std::vector<Wm5::Vector3d> pts;
  for (std::size_t i = 0; i < kCount; ++i) {
    tris.emplace_back(ToWm5(in.a[i]), ToWm5(in.b[i]), ToWm5(in.c[i]));
    pts.push_back(ToWm5(in.p[i]));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    Wm5::DistPoint3Triangle3d q(pts[i], tris[i]);
    benchmark::DoNotOptimize(q.Get());
    benchmark::DoNotOptimize(q.GetClosestPoint1());
    i = (i + 1) & (kCount - 1);
  }
}
BENCHMARK(PointTriangleWm5)->Name("PointTriangle/wm5");

void SegmentTriangleWm5(benchmark::State& state) {
  Inputs const& in = Data();
  std::vector<Wm5::Triangle3d> tris;
  std::vector<Wm5::Segment3d> segs;
  for (std::size_t i = 0; i < kCount; ++i) {
    tris.emplace_back(ToWm5(in.a[i]), ToWm5(in.b[i]), ToWm5(in.c[i]));
    segs.emplace_back(ToWm5(in.p[i]), ToWm5(in.q[i]));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    Wm5::DistSegment3Triangle3d q(segs[i], tris[i]);
    benchmark::DoNotOptimize(q.Get());
    benchmark::DoNotOptimize(q.GetClosestPoint0());
    benchmark::DoNotOptimize(q.GetClosestPoint1());
    i = (i + 1) & (kCount - 1);
  }
}
BENCHMARK(SegmentTriangleWm5)->Name("SegmentTriangle/wm5");
#endif

}  // namespace

BENCHMARK_MAIN();
