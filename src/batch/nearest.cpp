// The nearest triangle of a mesh for each of many points or segments.
//
// The tree only decides which triangles are measured: every triangle that is measured is
// measured by the single query, and the answer is the least distance, the lower mesh index
// on ties, so that the walk (or the plain scan) and its order change nothing in the result.
// A box is passed over only when a lower bound of the distance to it exceeds the best
// distance so far by a margin far above the rounding of either, so that no triangle that
// could tie or win is ever left out.
#include <algorithm>
#include <cmath>
#include <limits>

#include <zumbra/batch/queries.h>
#include <zumbra/batch/trimesh.h>
#include <zumbra/circles.h>  // DistContext
#include <zumbra/lines/segment.h>
#include <zumbra/triangles/triangle3d.h>

#include "batch/batch_internal.h"

namespace Qz {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Queries per task: a nearest query measures tens to thousands of triangles.
constexpr std::size_t kNearestGrain = 8;
// The margin of the pruning, relative to the size of the coordinates involved.
constexpr double kPruneMargin = 1e-9;
// Coordinates up to this size keep the squares of the bounds finite.
constexpr double kPruneLimit = 1e150;

// A query's own box, for the lower bounds.
struct QueryBox {
  double lo[3], hi[3];
};

// Lower bound of the distance from anything in the query box to anything in the node box.
// (Plain comparisons: every coordinate here is finite.)
inline double BoxGap(TriMesh::Node const& n, QueryBox const& q) {
  double s = 0;
  for (int a = 0; a < 3; ++a) {
    double const below = n.m_lo[a] - q.hi[a], above = q.lo[a] - n.m_hi[a];
    double const g = below > 0 ? below : (above > 0 ? above : 0.0);
    s += g * g;
  }
  return std::sqrt(s);
}

// For a segment: the distance from the node box's centre to the segment, less the box's
// half diagonal (a long slanting segment has a large box of its own).
inline double SphereGap(TriMesh::Node const& n, SMat const& p, SMat const& d, double len) {
  const SMat c((n.m_lo[0] + n.m_hi[0]) / 2, (n.m_lo[1] + n.m_hi[1]) / 2,
               (n.m_lo[2] + n.m_hi[2]) / 2);
  const SMat h((n.m_hi[0] - n.m_lo[0]) / 2, (n.m_hi[1] - n.m_lo[1]) / 2,
               (n.m_hi[2] - n.m_lo[2]) / 2);
  double const f = (c - p).Prod(d);
  double const t = f < 0 ? 0.0 : (f > len ? len : f);
  return (c - (p + t * d)).Norm() - h.Norm();
}

// The best triangle so far of one query.
struct Best {
  explicit Best(double bound) : dist(bound) {}
  double dist;
  std::int64_t index = -1;
  SMat onTri, onQuery;
  // Takes (d, idx) when it is nearer, or as near with a lower index.
  bool Offer(double d, std::int64_t idx) const {
    return d < dist || (d == dist && index >= 0 && idx < index) || (d == dist && index < 0);
  }
};

// Walks the tree (or every triangle) for one query. `measure(k, onTri, onQuery)` measures
// the triangle at tree position k; `bound(node)` is a lower bound of the query's distance
// to the node's box.
template <class Measure, class Bound>
void Walk(TriMesh const& mesh, bool useTree, double margin, Best& best, Measure const& measure,
          Bound const& bound) {
  // In a leaf, a triangle whose own box is farther than the best so far is passed over by
  // the same rule as a node.
  auto leaf = [&](std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t k = first; k < first + count; ++k) {
      if (useTree && bound(mesh.m_triBoxes[k]) > best.dist + margin) continue;
      SMat a, b;
      const double d = measure(k, a, b);
      const std::int64_t idx = mesh.m_order[k];
      if (best.Offer(d, idx)) best.dist = d, best.index = idx, best.onTri = a, best.onQuery = b;
    }
  };
  if (!useTree) {
    leaf(0, static_cast<std::uint32_t>(mesh.m_ordered.size()));
    return;
  }
  // Depth-first, the nearer child first; the tree's depth is below 40 (median splits of
  // fewer than 2^31 triangles).
  struct Entry {
    std::uint32_t node;
    double lb;
  };
  Entry stack[128];
  int top = 0;
  stack[top++] = {0, bound(mesh.m_nodes[0])};
  while (top > 0) {
    const Entry e = stack[--top];
    if (e.lb > best.dist + margin) continue;
    TriMesh::Node const& n = mesh.m_nodes[e.node];
    if (n.m_nCount > 0) {
      leaf(n.m_nFirst, n.m_nCount);
      continue;
    }
    const std::uint32_t l = n.m_nFirst, r = n.m_nFirst + 1;
    double const bl = bound(mesh.m_nodes[l]), br = bound(mesh.m_nodes[r]);
    bool const leftFirst = bl <= br;
    const Entry nearer{leftFirst ? l : r, leftFirst ? bl : br};
    const Entry farther{leftFirst ? r : l, leftFirst ? br : bl};
    if (farther.lb <= best.dist + margin) stack[top++] = farther;
    if (nearer.lb <= best.dist + margin) stack[top++] = nearer;
  }
}

// The size of the coordinates of the mesh, for the margin.
double MeshScale(TriMesh const& mesh) {
  return std::fmax(mesh.m_boxLo.GetMaxAbsCoord(), mesh.m_boxHi.GetMaxAbsCoord());
}

void PutNone(std::size_t i, double value, double* dist, std::int64_t* index, double* p1,
             double* p2) {
  internal::PutValue(dist, i, value);
  if (index) index[i] = -1;
  internal::PutPointAll(p1, i, value);
  internal::PutPointAll(p2, i, value);
}

// Row i's answer: the best triangle, or the marker when none came within the bound.
void PutBest(std::size_t i, Best const& best, double* dist, std::int64_t* index, double* onTri,
             double* onQuery) {
  if (best.index < 0) {
    PutNone(i, kNoValue, dist, index, onTri, onQuery);
    return;
  }
  internal::PutValue(dist, i, best.dist);
  if (index) index[i] = best.index;
  internal::PutPoint(onTri, i, best.onTri);
  internal::PutPoint(onQuery, i, best.onQuery);
}

// The steps every nearest query shares: the options, the mesh and the rows checked (false
// when refused), then each row of k doubles: NaN and index -1 when it is not finite, else the
// answer of `query(row, meshScale)` (a Best) written by PutBest.
template <std::size_t k, class Query>
bool ForQueries(TriMesh const& mesh, std::size_t n, double const* rows, double* dist,
                std::int64_t* index, double* onTri, double* onQuery, BatchOptions const& options,
                Query const& query) {
  if (!internal::OptionsValid(options) || mesh.IsEmpty()) return false;
  if (n > 0 && !rows) return false;
  double const meshScale = MeshScale(mesh);
  internal::ForRows(n, options.m_nThreads, kNearestGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      double const* row = rows + k * i;
      if (!internal::RowFinite(row, k)) {
        PutNone(i, kNaN, dist, index, onTri, onQuery);
        continue;
      }
      PutBest(i, query(row, meshScale), dist, index, onTri, onQuery);
    }
  });
  return true;
}

}  // namespace

bool BatchNearestSegment(TriMesh const& mesh, std::size_t n, double const* segments, double* dist,
                         std::int64_t* index, double* onTriangle, double* onSegment,
                         BatchOptions const& options) {
  auto const query = [&](double const* s, double meshScale) {
    const SMat p(s), q(s + 3);
    Segment seg(p, q);
    QueryBox box;
    for (int a = 0; a < 3; ++a) box.lo[a] = std::min(p[a], q[a]), box.hi[a] = std::max(p[a], q[a]);
    const double scale = std::fmax(meshScale, std::fmax(p.GetMaxAbsCoord(), q.GetMaxAbsCoord()));
    const double margin = kPruneMargin * (1 + scale);
    // Beyond about 1e150 the squares of the bounds overflow: such a query walks every box.
    const bool prune = scale < kPruneLimit;
    // The bound of the sphere test needs a unit direction: a short segment has none and is
    // bounded by its box alone.
    SMat dir = q - p;
    const double len = dir.Norm();
    const bool useSphere = len > 0 && std::isfinite(len) && dir.Normalize(0);
    Best best(options.m_dMaxDist);
    Walk(
        mesh, options.m_bUseTree, margin, best,
        [&](std::uint32_t k, SMat& onTri, SMat& onSeg) {
          DistContext ctx;
          ctx.m_pPt1 = &onTri;
          ctx.m_pPt2 = &onSeg;
          return mesh.m_ordered[k].Dist(seg, ctx);
        },
        [&](TriMesh::Node const& node) {
          if (!prune) return 0.0;
          const double g = BoxGap(node, box);
          if (!useSphere) return g;
          const double h = SphereGap(node, p, dir, len);
          return h > g ? h : g;
        });
    return best;
  };
  return ForQueries<6>(mesh, n, segments, dist, index, onTriangle, onSegment, options, query);
}

bool BatchNearestPoint(TriMesh const& mesh, std::size_t n, double const* points, double* dist,
                       std::int64_t* index, double* nearest, BatchOptions const& options) {
  return ForQueries<3>(
      mesh, n, points, dist, index, nearest, nullptr, options,
      [&](double const* pp, double meshScale) {
        const SMat p(pp);
        QueryBox box;
        for (int a = 0; a < 3; ++a) box.lo[a] = box.hi[a] = p[a];
        const double scale = std::fmax(meshScale, p.GetMaxAbsCoord());
        const double margin = kPruneMargin * (1 + scale);
        const bool prune = scale < kPruneLimit;
        Best best(options.m_dMaxDist);
        Walk(
            mesh, options.m_bUseTree, margin, best,
            [&](std::uint32_t k, SMat& onTri, SMat& /*onQuery*/) {
              return mesh.m_ordered[k].Dist(p, &onTri);
            },
            [&](TriMesh::Node const& node) { return prune ? BoxGap(node, box) : 0.0; });
        return best;
      });
}

}  // namespace Qz
