// The batch queries: a million segment-triangle pairs (against the plain loop of single
// queries, and on eight threads against one), the nearest triangle of a mesh of 10^5
// triangles for 10^4 segments on 2, 4 and 8 threads against one, the box tree against the
// plain scan on a smaller mesh, and the nearest point and the tree's building against
// CGAL's AABB_tree.
//
// Cases "<case>/serial/<threads>" are the same batch on one thread: their ratio is the
// inverse of the speed-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <zumbra/zumbra.h>

#ifdef ZUMBRA_HAVE_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {

// Times batch queries over flat arrays of doubles, where row i of a k-wide array starts at k * i.
// Input sets are built once, on first use, and shared; thin functions pick the set, the thread
// count and the tree switch and pass them to RunPairs or RunNearest, which hold the timed loops.
// Outputs are allocated before those loops. The CGAL cases are compiled in with ZUMBRA_HAVE_CGAL
// and work on the same mesh, the query case with the same points.
constexpr std::size_t kPairs = 1000000;

// A row takes 6 doubles of segment, 9 of triangle and 1 + 3 + 3 of results, 22 in all, so the
// million rows hold 176 MB.
struct Pairs {
  std::vector<double> segs, tris, dist, onTri, onSeg;
  Pairs() {
    std::mt19937_64 rng(26);
    std::uniform_real_distribution<double> u(-1, 1);
    for (std::size_t i = 0; i < 6 * kPairs; ++i) segs.push_back(u(rng));
    for (std::size_t i = 0; i < 9 * kPairs; ++i) tris.push_back(u(rng));
    dist.resize(kPairs), onTri.resize(3 * kPairs), onSeg.resize(3 * kPairs);
  }
};
// Returned non-const because the cases write their results into it; the inputs stay as drawn, so
// the cases see equal data in whatever order they run.
Pairs& PairData() {
  static Pairs p;
  return p;
}

void RunPairs(benchmark::State& state, int threads) {
  Pairs& p = PairData();
  Qz::BatchOptions o;
  o.m_nThreads = threads;
  for (auto _ : state) {
    // The point on the triangle comes before the point on the segment, the same order as m_pPt1
    // and m_pPt2 in SegTriLoop.
    Qz::BatchDistSegmentTriangle(kPairs, p.segs.data(), p.tris.data(), p.dist.data(),
                                 p.onTri.data(), p.onSeg.data(), o);
    benchmark::DoNotOptimize(p.dist.data());
  }
}
void SegTriBatch(benchmark::State& state) {
  RunPairs(state, static_cast<int>(state.range(0)));
}
// Ignores its argument: the 8 given at registration just puts the row beside the eight-thread
// batch by name.
void SegTriSerial(benchmark::State& state) {
  RunPairs(state, 1);
}
// What a caller writes without the batch: the objects built per row, one context each.
void SegTriLoop(benchmark::State& state) {
  Pairs& p = PairData();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPairs; ++i) {
      Qz::Segment s(Qz::SMat(&p.segs[6 * i]), Qz::SMat(&p.segs[6 * i + 3]));
      const Qz::Triangle3D t(Qz::SMat(&p.tris[9 * i]), Qz::SMat(&p.tris[9 * i + 3]),
                             Qz::SMat(&p.tris[9 * i + 6]));
      Qz::DistContext ctx;
      // Results go straight into the flat arrays. The casts depend on SMat being three consecutive
      // doubles and nothing else; a further member would make row i spill into row i + 1.
      ctx.m_pPt1 = reinterpret_cast<Qz::SMat*>(&p.onTri[3 * i]);
      ctx.m_pPt2 = reinterpret_cast<Qz::SMat*>(&p.onSeg[3 * i]);
      p.dist[i] = t.Dist(s, ctx);
    }
    benchmark::DoNotOptimize(p.dist.data());
  }
}
// Batch work may run on other threads, which the default CPU clock of the main thread leaves out,
// so wall time is used.
BENCHMARK(SegTriBatch)
    ->Name("SegTri1e6/zumbra")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SegTriLoop)->Name("SegTri1e6/loop")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SegTriSerial)
    ->Name("SegTri1e6/serial")
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A wavy grid of 2 cells^2 triangles, and segments up to 0.5 long scattered about it.
struct MeshCase {
  std::vector<double> vertices;
  std::vector<std::int64_t> indices;
  std::vector<double> segs, points;
  Qz::TriMesh mesh;
  MeshCase(int cells, std::size_t queries) {
    // The loop over i is the outer one, so vertex (i, j) gets number i * (cells + 1) + j. The
    // lambda k below repeats this formula and has to change with the loops.
    for (int i = 0; i <= cells; ++i)
      for (int j = 0; j <= cells; ++j) {
        double const x = 0.25 * i, y = 0.25 * j;
        vertices.insert(vertices.end(), {x, y, 0.3 * std::sin(x) * std::cos(1.3 * y)});
      }
    // With 224 cells a row has 225 vertices, so k(1, 0) = 225 and k(2, 3) = 453.
    auto k = [cells](int i, int j) { return static_cast<std::int64_t>(i * (cells + 1) + j); };
    // Each cell is cut along the diagonal from (i, j) to (i + 1, j + 1). Both halves list their
    // corners counterclockwise seen from +z, so neighbouring triangles face the same way.
    for (int i = 0; i < cells; ++i)
      for (int j = 0; j < cells; ++j)
        indices.insert(indices.end(), {k(i, j), k(i + 1, j), k(i + 1, j + 1), k(i, j),
                                       k(i + 1, j + 1), k(i, j + 1)});
    std::mt19937_64 rng(2626);
    // The grid is square, 56 by 56 for 224 cells, so ux serves both x and y.
    double const size = 0.25 * cells;
    std::uniform_real_distribution<double> ux(0, size), uz(-1, 1), ul(-0.3, 0.3);
    for (std::size_t q = 0; q < queries; ++q) {
      double const x = ux(rng), y = ux(rng), z = uz(rng);
      segs.insert(segs.end(), {x, y, z, x + ul(rng), y + ul(rng), z + ul(rng)});
      points.insert(points.end(), {x, y, z});
    }
    // Set takes numbers of vertices and triangles, not of array elements, hence the divisions by
    // 3.
    mesh.Set(vertices.size() / 3, vertices.data(), indices.size() / 3, indices.data());
  }
};
MeshCase& Large() {
  static MeshCase m(224, 10000);  // 100352 triangles
  return m;
}
// Small enough for the plain scan: 300 segments against 10082 triangles are about 3 million pairs,
// where the large case would give a thousand million.
MeshCase& Small() {
  static MeshCase m(71, 300);  // 10082 triangles
  return m;
}

// The two small-mesh cases differ in nothing but the tree argument, so their ratio shows what the
// tree saves.
void RunNearest(benchmark::State& state, MeshCase& m, int threads, bool tree) {
  const std::size_t n = m.segs.size() / 6;
  std::vector<double> d(n), pt(3 * n), ps(3 * n);
  std::vector<std::int64_t> idx(n);
  Qz::BatchOptions o;
  o.m_nThreads = threads;
  o.m_bUseTree = tree;
  for (auto _ : state) {
    Qz::BatchNearestSegment(m.mesh, n, m.segs.data(), d.data(), idx.data(), pt.data(), ps.data(),
                            o);
    benchmark::DoNotOptimize(d.data());
  }
}
void NearestThreads(benchmark::State& state) {
  RunNearest(state, Large(), static_cast<int>(state.range(0)), true);
}
void NearestSerial(benchmark::State& state) {
  RunNearest(state, Large(), 1, true);
}
void NearestTree(benchmark::State& state) {
  RunNearest(state, Small(), 1, true);
}
void NearestScan(benchmark::State& state) {
  RunNearest(state, Small(), 1, false);
}
BENCHMARK(NearestThreads)
    ->Name("Nearest1e5x1e4/zumbra")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arg(1) is left out because NearestThreads with 1 already makes the same call.
BENCHMARK(NearestSerial)
    ->Name("Nearest1e5x1e4/serial")
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(NearestTree)
    ->Name("NearestTreeVsScan/zumbra")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(NearestScan)
    ->Name("NearestTreeVsScan/scan")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void NearestPointZumbra(benchmark::State& state) {
  MeshCase& m = Large();
  const std::size_t n = m.points.size() / 3;
  std::vector<double> d(n), q(3 * n);
  std::vector<std::int64_t> idx(n);
  Qz::BatchOptions o;
  o.m_nThreads = 1;
  for (auto _ : state) {
    Qz::BatchNearestPoint(m.mesh, n, m.points.data(), d.data(), idx.data(), q.data(), o);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(NearestPointZumbra)->Name("NearestPoint1e5x1e4/zumbra")->Unit(benchmark::kMillisecond);

// A fresh mesh is filled on each pass, so the time includes its destruction.
void MeshBuildZumbra(benchmark::State& state) {
  MeshCase& m = Large();
  for (auto _ : state) {
    Qz::TriMesh mesh;
    mesh.Set(m.vertices.size() / 3, m.vertices.data(), m.indices.size() / 3, m.indices.data());
    benchmark::DoNotOptimize(mesh.m_nodes.data());
  }
}
BENCHMARK(MeshBuildZumbra)->Name("MeshBuild1e5/zumbra")->Unit(benchmark::kMillisecond);

#ifdef ZUMBRA_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;
using CTri = K::Triangle_3;
using Prim = CGAL::AABB_triangle_primitive<K, std::vector<CTri>::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Prim>>;

// Expands the indexed mesh into separate triangles in index order, so position t is triangle t of
// the mesh. The tree's primitives hold iterators into this vector, so it has to outlive the tree
// and must not grow meanwhile.
std::vector<CTri> CgalTriangles(MeshCase const& m) {
  std::vector<CTri> t;
  auto v = [&](std::int64_t i) {
    return K::Point_3(m.vertices[3 * i], m.vertices[3 * i + 1], m.vertices[3 * i + 2]);
  };
  for (std::size_t i = 0; i < m.indices.size(); i += 3)
    t.emplace_back(v(m.indices[i]), v(m.indices[i + 1]), v(m.indices[i + 2]));
  return t;
}

void NearestPointCgal(benchmark::State& state) {
  MeshCase& m = Large();
  const std::vector<CTri> tris = CgalTriangles(m);
  Tree tree(tris.begin(), tris.end());
  tree.accelerate_distance_queries();
  const std::size_t n = m.points.size() / 3;
  std::vector<double> d(n), q(3 * n);
  std::vector<std::int64_t> idx(n);
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      const K::Point_3 p(m.points[3 * i], m.points[3 * i + 1], m.points[3 * i + 2]);
      // Gives the point and the primitive's id, here a vector iterator; subtracting begin() below
      // turns it into a triangle number.
      auto const hit = tree.closest_point_and_primitive(p);
      d[i] = std::sqrt(CGAL::squared_distance(p, hit.first));
      q[3 * i] = hit.first.x(), q[3 * i + 1] = hit.first.y(), q[3 * i + 2] = hit.first.z();
      idx[i] = hit.second - tris.begin();
    }
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(NearestPointCgal)->Name("NearestPoint1e5x1e4/cgal")->Unit(benchmark::kMillisecond);

void MeshBuildCgal(benchmark::State& state) {
  MeshCase& m = Large();
  for (auto _ : state) {
    // The conversion is timed too, as this tree needs triangle objects, while Set takes the flat
    // arrays as they are.
    const std::vector<CTri> tris = CgalTriangles(m);
    Tree tree(tris.begin(), tris.end());
    tree.accelerate_distance_queries();
    benchmark::DoNotOptimize(&tree);
  }
}
BENCHMARK(MeshBuildCgal)->Name("MeshBuild1e5/cgal")->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
