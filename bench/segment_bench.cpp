// Point-to-segment and segment-to-segment distance: Segment against CGAL's squared_distance on
// Simple_cartesian<double>, over the same random inputs. Both sides measure prebuilt objects.
// The distance cases write our nearest points (CGAL has none to write) and take CGAL's square
// root: the point case is Dist with the nearest point, the segment case DistSegm with both
// points. SegmentSegmentSquare is SquareDistSegment, squared like CGAL's, without points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <zumbra/lines/segment.h>

#ifdef ZUMBRA_HAVE_WM5
#include <Wm5DistSegment3Segment3.h>
#endif
#ifdef ZUMBRA_HAVE_CGAL
#include <CGAL/Simple_cartesian.h>
#include <CGAL/squared_distance_3.h>
#endif

namespace {

// One fixed random data set for a given n: index i ties together the query point pts[i], segment
// a[i] and segment b[i]. The raw end points stay beside the built segments because the other
// libraries' benchmarks convert p0, p1, q0 and q1 into their own types, so every side measures the
// same geometry.
struct Inputs {
  std::vector<Qz::SMat> p0, p1, q0, q1, pts;
  std::vector<Qz::Segment> a, b;

  explicit Inputs(int n) {
    // The constant seed makes each benchmark that constructs its own Inputs draw the same numbers.
    // Changing it, or the order of the draws below, changes the data for all sides together.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> box(-10, 10);
    auto pt = [&] { return Qz::SMat(box(gen), box(gen), box(gen)); };
    for (int i = 0; i < n; ++i) {
      // The comma operator runs left to right, so the points are drawn in a fixed order, five per
      // index. A larger n therefore only extends the set of a smaller one.
      p0.push_back(pt()), p1.push_back(pt()), q0.push_back(pt()), q1.push_back(pt());
      pts.push_back(pt());
      a.emplace_back(p0.back(), p1.back());
      b.emplace_back(q0.back(), q1.back());
    }
  }
};

void BM_PointSegmentZumbra(benchmark::State& state) {
  // Built before the loop over state, so neither drawing the numbers nor constructing the segments
  // is timed.
  const Inputs in(static_cast<int>(state.range(0)));
  Qz::SMat f;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.a.size(); ++i) sum += in.a[i].Dist(in.pts[i], &f);
    // The sum depends on every distance, so handing it over keeps the compiler from dropping the
    // calls as unused.
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(f);
  }
  // One iteration answers range(0) queries, so the item rate counts single queries: 10 iterations
  // at 1024 make 10240 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SegmentSegmentZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  Qz::SMat pa, pb;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.a.size(); ++i) sum += in.a[i].DistSegm(in.b[i], &pa, &pb);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(pa);
    benchmark::DoNotOptimize(pb);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SegmentSegmentSquareZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    // No point arguments and no root here; the sum is of squared distances, to be set against the
    // squared CGAL case and not the DistSegm one.
    for (size_t i = 0; i < in.a.size(); ++i) sum += in.a[i].SquareDistSegment(in.b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// With both nearest points and the two records, as the triangle distances ask for them.
void BM_SegmentSegmentPointsZumbra(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  Qz::SMat pa, pb;
  Qz::SegmentPoint rec[2];
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.a.size(); ++i) sum += in.a[i].DistSegm(in.b[i], &pa, &pb, rec);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(pa);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#ifdef ZUMBRA_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;

struct CgalInputs {
  std::vector<K::Point_3> pts;
  std::vector<K::Segment_3> a, b;

  // Coordinates are copied out of the argument, so a temporary Inputs may end as soon as
  // construction does.
  explicit CgalInputs(Inputs const& in) {
    auto P = [](Qz::SMat const& v) { return K::Point_3(v.x, v.y, v.z); };
    for (size_t i = 0; i < in.pts.size(); ++i) {
      pts.push_back(P(in.pts[i]));
      a.emplace_back(P(in.p0[i]), P(in.p1[i]));
      b.emplace_back(P(in.q0[i]), P(in.q1[i]));
    }
  }
};

void BM_PointSegmentCgal(benchmark::State& state) {
  const CgalInputs in(Inputs(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    double sum = 0;
    // The root is taken per query, before adding, to match a sum of distances: squares 9 and 16
    // must give 3 + 4 = 7, not the root of 25.
    for (size_t i = 0; i < in.a.size(); ++i)
      sum += std::sqrt(CGAL::squared_distance(in.pts[i], in.a[i]));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SegmentSegmentCgal(benchmark::State& state) {
  const CgalInputs in(Inputs(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.a.size(); ++i)
      sum += std::sqrt(CGAL::squared_distance(in.a[i], in.b[i]));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SegmentSegmentSquareCgal(benchmark::State& state) {
  const CgalInputs in(Inputs(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < in.a.size(); ++i) sum += CGAL::squared_distance(in.a[i], in.b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

#ifdef ZUMBRA_HAVE_WM5
// Wild Magic 5 writes both closest points: the peer of the case with points.
void BM_SegmentSegmentPointsWm5(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  std::vector<Wm5::Segment3d> a, b;
  auto V = [](Qz::SMat const& v) { return Wm5::Vector3d(v.x, v.y, v.z); };
  // Conversion happens ahead of the timed loop, from the same end points that a and b of Inputs
  // were built from.
  for (size_t i = 0; i < in.a.size(); ++i) {
    a.emplace_back(V(in.p0[i]), V(in.p1[i]));
    b.emplace_back(V(in.q0[i]), V(in.q1[i]));
  }
  Wm5::Vector3d pa, pb;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      // The query object is bound to one pair, so a new one is constructed for each, and that cost
      // is part of the measured time.
      Wm5::DistSegment3Segment3d q(a[i], b[i]);
      sum += q.Get();
      // Read only after Get(), which is the call that computes the closest points.
      pa = q.GetClosestPoint0(), pb = q.GetClosestPoint1();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(pa);
    benchmark::DoNotOptimize(pb);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

}  // namespace

// Arg(1024) is the value that state.range(0) returns, used both as input count and item count. The
// part of the name before the slash is shared by the cases to be compared.
BENCHMARK(BM_PointSegmentZumbra)->Name("PointSegment/zumbra")->Arg(1024);
BENCHMARK(BM_SegmentSegmentZumbra)->Name("SegmentSegment/zumbra")->Arg(1024);
BENCHMARK(BM_SegmentSegmentSquareZumbra)->Name("SegmentSegmentSquare/zumbra")->Arg(1024);
BENCHMARK(BM_SegmentSegmentPointsZumbra)->Name("SegmentSegmentPoints/zumbra")->Arg(1024);
#ifdef ZUMBRA_HAVE_WM5
// Registered under the same condition that compiles the function, since the name does not exist
// without it.
BENCHMARK(BM_SegmentSegmentPointsWm5)->Name("SegmentSegmentPoints/wm5")->Arg(1024);
#endif
#ifdef ZUMBRA_HAVE_CGAL
BENCHMARK(BM_PointSegmentCgal)->Name("PointSegment/cgal")->Arg(1024);
BENCHMARK(BM_SegmentSegmentCgal)->Name("SegmentSegment/cgal")->Arg(1024);
BENCHMARK(BM_SegmentSegmentSquareCgal)->Name("SegmentSegmentSquare/cgal")->Arg(1024);
#endif

BENCHMARK_MAIN();
