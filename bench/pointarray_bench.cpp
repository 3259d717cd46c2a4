// Point arrays against CGAL on Simple_cartesian<double>, over the same random data.
//   PolylineDist: the distance from random points to a random-walk polyline of 10, 1 000 and
//     100 000 points; CGAL's side is the loop of squared_distance over the prebuilt
//     Segment_3 of the polyline, keeping the least square and taking its root, which is
//     the plain way to ask CGAL this question.
//   FindGeomDuplicates: the first pair closer than the tolerance in 10^5 random points with
//     none that close (so both sides look at every point); CGAL's side builds a Kd_tree and
//     asks a Fuzzy_sphere range query per point, in order, for the smallest later index.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include <zumbra/lines/pointarray.h>

#ifdef ZUMBRA_HAVE_CGAL
#include <CGAL/Fuzzy_sphere.h>
#include <CGAL/Kd_tree.h>
#include <CGAL/Search_traits_3.h>
#include <CGAL/Search_traits_adapter.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/property_map.h>
#include <CGAL/squared_distance_3.h>
#endif

namespace {

constexpr int kQueries = 64;
constexpr int kCloud = 100000;
constexpr double kTolerance = 1e-4;

struct Walk {
  Qz::PointArray polyline;
  std::vector<Qz::SMat> queries;

  explicit Walk(int n) {
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> u(-1, 1);
    Qz::SMat p, lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (int i = 0; i < n; ++i) {
      polyline.Add(p);
      for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]), hi[k] = std::fmax(hi[k], p[k]);
      p += Qz::SMat(u(gen), u(gen), u(gen));
    }
    // Queries anywhere in the box of the walk, a little beyond it.
    for (int q = 0; q < kQueries; ++q) {
      Qz::SMat x;
      for (int k = 0; k < 3; ++k) x[k] = lo[k] - 1 + (hi[k] - lo[k] + 2) * (0.5 + 0.5 * u(gen));
      queries.push_back(x);
    }
  }
};

Qz::PointArray Cloud() {
  std::mt19937 gen(23);
  std::uniform_real_distribution<double> u(0, 1);
  Qz::PointArray a;
  for (int i = 0; i < kCloud; ++i) a.Add(u(gen), u(gen), u(gen));
  return a;
}

void BM_PolylineDistZumbra(benchmark::State& state) {
  const Walk w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (Qz::SMat const& q : w.queries) sum += w.polyline.Dist(q);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries * (state.range(0) - 1));
}

void BM_DuplicatesZumbra(benchmark::State& state) {
  const Qz::PointArray a = Cloud();
  for (auto _ : state) {
    Qz::NPair pair = a.FindGeomDuplicates(kTolerance);
    benchmark::DoNotOptimize(pair);
  }
  state.SetItemsProcessed(state.iterations() * kCloud);
}

#ifdef ZUMBRA_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;

void BM_PolylineDistCgal(benchmark::State& state) {
  const Walk w(static_cast<int>(state.range(0)));
  auto P = [](Qz::SMat const& v) { return K::Point_3(v.x, v.y, v.z); };
  std::vector<K::Segment_3> segments;
  for (std::int64_t i = 0; i + 1 < w.polyline.GetSize(); ++i)
    segments.emplace_back(P(w.polyline[i]), P(w.polyline[i + 1]));
  std::vector<K::Point_3> queries;
  for (Qz::SMat const& q : w.queries) queries.push_back(P(q));
  for (auto _ : state) {
    double sum = 0;
    for (K::Point_3 const& q : queries) {
      double best = HUGE_VAL;
      for (K::Segment_3 const& s : segments) best = std::fmin(best, CGAL::squared_distance(q, s));
      sum += std::sqrt(best);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries * (state.range(0) - 1));
}

// The tree holds indices into the points, so that a query answers which points it found.
using Traits =
    CGAL::Search_traits_adapter<std::size_t, CGAL::Pointer_property_map<K::Point_3>::const_type,
                                CGAL::Search_traits_3<K>>;
using Tree = CGAL::Kd_tree<Traits>;
using Sphere = CGAL::Fuzzy_sphere<Traits>;

// The first pair (i, j), i < j in that order, closer than tol, as FindGeomDuplicates defines
// it; the fuzzy sphere with no fuzz takes its boundary in, which the strict test takes out.
std::pair<long, long> CgalDuplicates(std::vector<K::Point_3> const& pts, double tol) {
  Tree tree(boost::counting_iterator<std::size_t>(0),
            boost::counting_iterator<std::size_t>(pts.size()), Tree::Splitter(),
            Traits(CGAL::make_property_map(pts)));
  tree.build();
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    found.clear();
    tree.search(std::back_inserter(found), Sphere(i, tol, 0.0, tree.traits()));
    std::size_t best = pts.size();
    for (std::size_t j : found)
      if (j > i && j < best && CGAL::squared_distance(pts[i], pts[j]) < tol * tol) best = j;
    if (best < pts.size()) return {static_cast<long>(i), static_cast<long>(best)};
  }
  return {-1, -1};
}

void BM_DuplicatesCgal(benchmark::State& state) {
  const Qz::PointArray a = Cloud();
  std::vector<K::Point_3> pts;
  for (std::int64_t i = 0; i < a.GetSize(); ++i) pts.emplace_back(a[i].x, a[i].y, a[i].z);
  // Both sides must give one answer, or the race means nothing.
  const Qz::NPair ours = a.FindGeomDuplicates(kTolerance);
  auto const theirs = CgalDuplicates(pts, kTolerance);
  if (ours.m_i != theirs.first || ours.m_j != theirs.second) {
    state.SkipWithError("the answers differ");
    return;
  }
  for (auto _ : state) {
    auto pair = CgalDuplicates(pts, kTolerance);
    benchmark::DoNotOptimize(pair);
  }
  state.SetItemsProcessed(state.iterations() * kCloud);
}
#endif

}  // namespace

BENCHMARK(BM_PolylineDistZumbra)->Name("PolylineDist/zumbra")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_DuplicatesZumbra)->Name("FindGeomDuplicates/zumbra")->Arg(kCloud);
#ifdef ZUMBRA_HAVE_CGAL
BENCHMARK(BM_PolylineDistCgal)->Name("PolylineDist/cgal")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_DuplicatesCgal)->Name("FindGeomDuplicates/cgal")->Arg(kCloud);
#endif

BENCHMARK_MAIN();
