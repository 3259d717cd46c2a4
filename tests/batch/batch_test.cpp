// The batch functions against the single queries they stand for: the same answers to the
// last bit on one thread and on eight, and the nearest triangle of a mesh against a plain
// scan of every triangle.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <zumbra/batch.h>
#include <zumbra/circles.h>  // DistContext
#include <zumbra/frames/frame.h>
#include <zumbra/lines/segment.h>
#include <zumbra/triangles/triangle3d.h>

#include "common/testing.h"

namespace {

using namespace Qz;
using QzTest::Full;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
int const kThreadCounts[] = {1, 8};

// Bit for bit (NaN equal to itself).
::testing::AssertionResult Same(double got, double want) {
  // Comparing with == would take -0.0 for 0.0 and would fail a NaN against itself. Comparing bytes
  // does neither, but two NaNs with different bits count as different.
  if (std::memcmp(&got, &want, sizeof got) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Full(got) << ", want " << Full(want);
}
::testing::AssertionResult Same(double const* got, SMat const& want) {
  for (int k = 0; k < 3; ++k)
    if (std::memcmp(got + k, &want[k], sizeof(double)) != 0)
      return ::testing::AssertionFailure() << "got " << Full(SMat(got)) << ", want " << Full(want);
  return ::testing::AssertionSuccess();
}

// Appends x, y, z as three plain doubles, the packed layout that the batch functions read.
void Push(std::vector<double>& v, SMat const& p) {
  v.push_back(p.x), v.push_back(p.y), v.push_back(p.z);
}

// Triangles and segments of the kinds that take different paths through the distance:
// general position, piercing, parallel above, in the plane, short segments, thin and
// degenerate triangles, and coordinates spread over several decades.
struct PairSet {
  // Row i takes 6 doubles in segs (two ends), 9 in tris (three corners) and 3 in points, with no
  // padding between rows.
  std::vector<double> segs, tris, points;
  std::size_t n = 0;
};

// The rows depend on the order of the draws from rng, so adding, removing or moving a draw changes
// the data of each test that uses this function.
PairSet MakePairs(QzTest::Rng& rng, std::size_t n) {
  PairSet s;
  s.n = n;
  for (std::size_t i = 0; i < n; ++i) {
    // One scale serves the whole row, so its segment, triangle and point stay comparable in size
    // while different rows lie decades apart.
    double const scale = rng.Exp10(-3, 3);
    const SMat a = scale * rng.Point(1), b = scale * rng.Point(1);
    SMat c = scale * rng.Point(1);
    // Each row is of one kind only. Kind 6 changes just the point, and a kind without a branch
    // leaves the row in general position.
    int const kind = rng.Pick(8);
    if (kind == 0) c = a + 0.5 * (b - a);                              // collinear: no normal
    if (kind == 1) c = a + 0.5 * (b - a) + 1e-9 * scale * rng.Unit();  // thin
    SMat p = scale * rng.Point(1.5), q = scale * rng.Point(1.5);
    SMat nrm;
    nrm.CrossProd(b - a, c - a);
    // Normalize works in place and reports whether there was a usable normal; without one the row
    // keeps its random segment. Otherwise the ends lie one scale above and one below the centroid,
    // so the segment pierces the triangle there.
    if (kind == 2 && nrm.Normalize()) {  // through the middle
      const SMat m = (a + b + c) / 3;
      p = m + scale * nrm, q = m - scale * nrm;
    }
    if (kind == 3 && nrm.Normalize()) {  // parallel to the plane
      // Starts straight above corner a and runs along side ab, so the distance is the same along
      // the whole segment and the choice of nearest points is a tie.
      p = a + 0.3 * scale * nrm;
      q = p + (b - a);
    }
    // p lies a quarter of the way from a to b and q a quarter of the way from c to a. Both are on
    // the triangle's sides, so the segment lies inside it and the distance is zero up to rounding.
    if (kind == 4) p = a + 0.25 * (b - a), q = c + 0.25 * (a - c);  // in the plane
    // The offset is not multiplied by scale, so the segment stays this short in rows with large
    // coordinates too.
    if (kind == 5) q = p + 1e-12 * rng.Unit();                      // shorter than 1e-10
    Push(s.segs, p), Push(s.segs, q);
    Push(s.tris, a), Push(s.tris, b), Push(s.tris, c);
    // Kind 6 puts the point on the middle of side ab, where the face and the side are equally
    // near.
    Push(s.points, kind == 6 ? (a + b) / 2 : scale * rng.Point(1.5));
  }
  return s;
}

// Segment i starts at double 6 * i: for i = 2 the ends are at 12..14 and 15..17.
Segment SegAt(std::vector<double> const& v, std::size_t i) {
  return Segment(SMat(&v[6 * i]), SMat(&v[6 * i + 3]));
}
// Triangle i starts at double 9 * i, with its corners 3 doubles apart.
Triangle3D TriAt(std::vector<double> const& v, std::size_t i) {
  return Triangle3D(SMat(&v[9 * i]), SMat(&v[9 * i + 3]), SMat(&v[9 * i + 6]));
}

TEST(BatchPairwise, SegmentTriangleIsTheSingleQueryBitForBit) {
  QzTest::Rng rng(2601);
  const PairSet s = MakePairs(rng, 3000);
  // Each bound goes both to the batch options and to the context of the single query, so the two
  // must also agree on pairs that do not come closer than 0.5.
  for (double closer : {-1.0, 0.5}) {
    for (int threads : kThreadCounts) {
      BatchOptions o;
      o.m_nThreads = threads;
      o.m_dCloserThan = closer;
      std::vector<double> d(s.n), pt(3 * s.n), ps(3 * s.n);
      ASSERT_TRUE(BatchDistSegmentTriangle(s.n, s.segs.data(), s.tris.data(), d.data(), pt.data(),
                                           ps.data(), o));
      for (std::size_t i = 0; i < s.n; ++i) {
        SCOPED_TRACE(::testing::Message()
                     << "row " << i << " threads " << threads << " closer " << closer << " segment "
                     << Full(SegAt(s.segs, i).origin));
        Segment seg = SegAt(s.segs, i);
        const Triangle3D tri = TriAt(s.tris, i);
        SMat a, b;
        // A new context for each row: it carries the bound and the smallest distance found, which
        // must not leak from one pair into the next.
        DistContext ctx(closer);
        // The first target receives the point on the triangle, matched with pt, and the second the
        // point on the segment, matched with ps.
        ctx.m_pPt1 = &a, ctx.m_pPt2 = &b;
        ASSERT_TRUE(Same(d[i], tri.Dist(seg, ctx)));
        ASSERT_TRUE(Same(&pt[3 * i], a));
        ASSERT_TRUE(Same(&ps[3 * i], b));
      }
    }
  }
}

TEST(BatchPairwise, PointTriangleAndSegmentSegmentAreTheSingleQueries) {
  QzTest::Rng rng(2602);
  const PairSet s = MakePairs(rng, 3000);
  // The second segment of each pair: the triangle's first side, so that touching,
  // parallel and crossing pairs all occur.
  std::vector<double> other;
  // Takes the first 6 of each triangle's 9 doubles, corners a and b, as a segment: row 2 copies
  // tris 18..23 to other 12..17. Kind 3 rows then give parallel pairs, and kind 4 rows a segment
  // that starts on the side.
  for (std::size_t i = 0; i < s.n; ++i)
    other.insert(other.end(), s.tris.begin() + 9 * i, s.tris.begin() + 9 * i + 6);
  for (int threads : kThreadCounts) {
    BatchOptions o;
    o.m_nThreads = threads;
    std::vector<double> d(s.n), q(3 * s.n), d2(s.n), qa(3 * s.n), qb(3 * s.n);
    ASSERT_TRUE(BatchDistPointTriangle(s.n, s.points.data(), s.tris.data(), d.data(), q.data(), o));
    ASSERT_TRUE(BatchDistSegmentSegment(s.n, s.segs.data(), other.data(), d2.data(), qa.data(),
                                        qb.data(), o));
    for (std::size_t i = 0; i < s.n; ++i) {
      SCOPED_TRACE(::testing::Message() << "row " << i << " threads " << threads);
      SMat nearest;
      ASSERT_TRUE(Same(d[i], TriAt(s.tris, i).Dist(SMat(&s.points[3 * i]), &nearest)));
      ASSERT_TRUE(Same(&q[3 * i], nearest));
      SMat a, b;
      ASSERT_TRUE(Same(d2[i], SegAt(s.segs, i).DistSegm(SegAt(other, i), &a, &b)));
      ASSERT_TRUE(Same(&qa[3 * i], a));
      ASSERT_TRUE(Same(&qb[3 * i], b));
    }
  }
}

TEST(BatchPairwise, ANonFiniteRowGivesNaNInThatRowOnly) {
  QzTest::Rng rng(2603);
  PairSet s = MakePairs(rng, 5);
  // Double 6 * 1 + 4 is the y of the second end of segment 1.
  s.segs[6 * 1 + 4] = kNaN;
  // Double 9 * 3 + 8 is the z of the last corner of triangle 3, so rows 0, 2 and 4 stay finite.
  s.tris[9 * 3 + 8] = INFINITY;
  std::vector<double> d(5), pt(15), ps(15);
  ASSERT_TRUE(
      BatchDistSegmentTriangle(5, s.segs.data(), s.tris.data(), d.data(), pt.data(), ps.data()));
  for (std::size_t i = 0; i < 5; ++i) {
    bool const bad = i == 1 || i == 3;
    EXPECT_EQ(std::isnan(d[i]), bad) << i;
    // One coordinate from each of the two points stands for the rest: the x on the triangle and
    // the z on the segment.
    EXPECT_EQ(std::isnan(pt[3 * i]) && std::isnan(ps[3 * i + 2]), bad) << i;
  }
}

TEST(BatchPairwise, RefusesNullInputsAndBadOptionsButNotNullOutputs) {
  // The segment runs at height 1 above the side from (0,0,0) to (1,0,0), so the expected distance
  // is exactly 1.
  double const seg[6] = {0, 0, 1, 1, 0, 1}, tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  double d = -1, pts[3];
  EXPECT_FALSE(BatchDistSegmentTriangle(1, nullptr, tri, &d, nullptr, nullptr));
  EXPECT_FALSE(BatchDistSegmentTriangle(1, seg, nullptr, &d, nullptr, nullptr));
  EXPECT_FALSE(BatchDistPointTriangle(1, nullptr, tri, &d, nullptr));
  EXPECT_FALSE(BatchDistSegmentSegment(1, seg, nullptr, &d, nullptr, nullptr));
  EXPECT_EQ(d, -1);  // nothing written
  BatchOptions bad;
  bad.m_nThreads = -2;
  EXPECT_FALSE(BatchDistSegmentTriangle(1, seg, tri, &d, nullptr, nullptr, bad));
  // Nothing asked and nothing given: nothing to do.
  EXPECT_TRUE(BatchDistSegmentTriangle(0, nullptr, nullptr, nullptr, nullptr, nullptr));
  // Only the distance wanted, then only a point.
  EXPECT_TRUE(BatchDistSegmentTriangle(1, seg, tri, &d, nullptr, nullptr));
  EXPECT_EQ(d, 1);
  EXPECT_TRUE(BatchDistSegmentTriangle(1, seg, tri, nullptr, pts, nullptr));
  // The whole side is equally near; the answer is the point below the segment's start.
  EXPECT_TRUE(Same(pts, SMat(0, 0, 0)));
}

// --- frames -----------------------------------------------------------------------------------

std::vector<double> FrameRow(Frame const& f) {
  // A frame row is the origin followed by the axes in order, the layout the frame batch functions
  // take.
  std::vector<double> v;
  Push(v, f.origin);
  for (SMat const& a : f.axes) Push(v, a);
  return v;
}

TEST(BatchFrames, ConversionsAreTheFrameMembersBitForBit) {
  QzTest::Rng rng(2604);
  const std::size_t n = 2000;
  std::vector<double> pts, frames;
  std::vector<Frame> fs(n);
  for (std::size_t i = 0; i < n; ++i) {
    Push(pts, rng.Point(100));
    fs[i].SetOrigin(rng.Point(50));
    fs[i].Rotate(rng.Unit(), rng.U(-3, 3));
    const std::vector<double> row = FrameRow(fs[i]);
    frames.insert(frames.end(), row.begin(), row.end());
  }
  for (int threads : kThreadCounts) {
    BatchOptions o;
    o.m_nThreads = threads;
    std::vector<double> loc(3 * n), glob(3 * n), one(3 * n), byObject(3 * n);
    ASSERT_TRUE(BatchToLocal(n, pts.data(), frames.data(), n, loc.data(), o));
    ASSERT_TRUE(BatchToGlobal(n, pts.data(), frames.data(), n, glob.data(), o));
    // With a frame count of 1 the first row serves all the points, so the result must equal that
    // of fs[0].
    ASSERT_TRUE(BatchToLocal(n, pts.data(), frames.data(), 1, one.data(), o));
    ASSERT_TRUE(BatchToGlobal(n, pts.data(), fs[0], byObject.data(), o));
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(::testing::Message() << "row " << i << " threads " << threads);
      // The frame members convert in place, so each of the four conversions needs its own copy of
      // the point.
      SMat p(&pts[3 * i]), q(&pts[3 * i]), r(&pts[3 * i]), g(&pts[3 * i]);
      fs[i].ToLocal(p);
      fs[i].ToGlobal(q);
      fs[0].ToLocal(r);
      fs[0].ToGlobal(g);
      ASSERT_TRUE(Same(&loc[3 * i], p));
      ASSERT_TRUE(Same(&glob[3 * i], q));
      ASSERT_TRUE(Same(&one[3 * i], r));
      ASSERT_TRUE(Same(&byObject[3 * i], g));
    }
  }
  // In place, and back.
  std::vector<double> work = pts;
  // Input and output are the same buffer here, so a point must be read in full before its result
  // is written.
  ASSERT_TRUE(BatchToLocal(n, work.data(), frames.data(), n, work.data()));
  ASSERT_TRUE(BatchToGlobal(n, work.data(), frames.data(), n, work.data()));
  // The way there and back rounds, so this check allows a relative error where the ones above ask
  // for equal bits.
  for (std::size_t i = 0; i < 3 * n; ++i) ASSERT_TRUE(QzTest::NearRel(work[i], pts[i], 1e-12));
}

TEST(BatchFrames, RefusesAFrameCountThatIsNeitherOneNorN) {
  double const pts[6] = {1, 2, 3, 4, 5, 6};
  // Holds a single frame row, so the call with a count of 3 has to be refused before further rows
  // are read.
  const std::vector<double> f = FrameRow(Frame());
  double out[6];
  EXPECT_FALSE(BatchToLocal(2, pts, f.data(), 3, out));
  EXPECT_FALSE(BatchToLocal(2, pts, f.data(), 1, nullptr));
  EXPECT_FALSE(BatchToGlobal(2, nullptr, f.data(), 1, out));
  EXPECT_TRUE(BatchToLocal(2, pts, f.data(), 1, out));
  // A default frame leaves points as they are, so the second point comes back unchanged, which
  // shows that the one frame reached it too.
  EXPECT_TRUE(Same(out + 3, SMat(4, 5, 6)));
}

// --- nearest over a mesh -------------------------------------------------------------------

// A wavy grid of triangles, with some of them repeated (exact ties) and some degenerate.
TriMesh WavyMesh(QzTest::Rng& rng, int cells, std::vector<double>* soup) {
  std::vector<double> tris;
  auto h = [](double x, double y) { return 0.3 * std::sin(x) * std::cos(1.3 * y); };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      double const x = i * 0.25, y = j * 0.25, s = 0.25;
      // Each cell becomes two triangles that share the diagonal from a to d, so neighbours meet
      // without gaps and queries near an edge or corner see several almost equal distances.
      const SMat a(x, y, h(x, y)), b(x + s, y, h(x + s, y)), c(x, y + s, h(x, y + s)),
          d(x + s, y + s, h(x + s, y + s));
      Push(tris, a), Push(tris, b), Push(tris, d);
      Push(tris, a), Push(tris, d), Push(tris, c);
    }
  // Counted before the additions below, so repeats are drawn from the grid only. A repeat has a
  // higher index than its source and must lose the tie against it.
  const std::size_t base = tris.size() / 9;
  for (int k = 0; k < 20; ++k) {  // repeats of earlier triangles
    const std::size_t t = static_cast<std::size_t>(rng.Pick(static_cast<int>(base)));
    tris.insert(tris.end(), tris.begin() + 9 * t, tris.begin() + 9 * t + 9);
  }
  for (int k = 0; k < 5; ++k) {  // collinear triangles
    const SMat a = rng.Point(3), b = rng.Point(3);
    // The third corner is the midpoint of the other two, so the triangle has no area and no
    // normal.
    Push(tris, a), Push(tris, b), Push(tris, (a + b) / 2);
  }
  TriMesh m;
  EXPECT_TRUE(m.SetTriangles(tris.size() / 9, tris.data()));
  // The caller may pass null when it needs only the mesh.
  if (soup) *soup = tris;
  return m;
}

TEST(BatchNearest, SegmentsAndPointsMatchAScanOfEveryTriangle) {
  QzTest::Rng rng(2605);
  const TriMesh mesh = WavyMesh(rng, 24, nullptr);
  const std::size_t nt = mesh.GetTriangleCount(), n = 300;
  std::vector<double> segs, pts;
  for (std::size_t i = 0; i < n; ++i) {
    // The grid has 24 cells of 0.25 and spans 0..6 in x and y, so (3, 3, 0) centres the segments
    // on it.
    const SMat p = SMat(3, 3, 0) + rng.Point(4);
    Push(segs, p), Push(segs, p + rng.U(0, 2) * rng.Unit());
    // Every seventh point is exactly a mesh vertex, which gives distance zero and ties between the
    // triangles that meet there. The range nt * 3 relies on the mesh storing three vertices per
    // triangle, without merging shared ones.
    Push(pts, i % 7 == 0 ? mesh.m_vertices[rng.Pick(static_cast<int>(nt * 3))] : rng.Point(4));
  }
  for (int threads : kThreadCounts)
    for (bool tree : {true, false}) {
      BatchOptions o;
      o.m_nThreads = threads;
      o.m_bUseTree = tree;
      std::vector<double> d(n), pt(3 * n), ps(3 * n), dp(n), np(3 * n);
      std::vector<std::int64_t> idx(n), idp(n);
      ASSERT_TRUE(
          BatchNearestSegment(mesh, n, segs.data(), d.data(), idx.data(), pt.data(), ps.data(), o));
      ASSERT_TRUE(BatchNearestPoint(mesh, n, pts.data(), dp.data(), idp.data(), np.data(), o));
      for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(::testing::Message() << "query " << i << " threads " << threads << " tree "
                                          << tree << " start " << Full(SMat(&segs[6 * i])));
        Segment seg{SMat(&segs[6 * i]), SMat(&segs[6 * i + 3])};
        // The scan starts from the value that stands for no distance, so the first triangle with a
        // smaller distance replaces it.
        double best = kNoValue, bestP = kNoValue;
        std::int64_t at = -1, atP = -1;
        SMat a, b, c;
        for (std::size_t t = 0; t < nt; ++t) {
          const Triangle3D tri = mesh.GetTriangle(t);
          SMat x, y, z;
          // A new context per triangle keeps the scan independent: a minimum left from an earlier
          // triangle could otherwise affect the next query.
          DistContext ctx;
          ctx.m_pPt1 = &x, ctx.m_pPt2 = &y;
          double const dd = tri.Dist(seg, ctx);
          // The strict comparison keeps the first of several equal triangles, which fixes the
          // lowest index as the right answer. The two points are stored with it, so they belong to
          // the same triangle as the distance.
          if (dd < best) best = dd, at = static_cast<std::int64_t>(t), a = x, b = y;
          double const de = tri.Dist(SMat(&pts[3 * i]), &z);
          if (de < bestP) bestP = de, atP = static_cast<std::int64_t>(t), c = z;
        }
        // The index is compared first, because a wrong choice among tied triangles can still give
        // the right distance.
        ASSERT_EQ(idx[i], at);
        ASSERT_TRUE(Same(d[i], best));
        ASSERT_TRUE(Same(&pt[3 * i], a));
        ASSERT_TRUE(Same(&ps[3 * i], b));
        ASSERT_EQ(idp[i], atP);
        ASSERT_TRUE(Same(dp[i], bestP));
        ASSERT_TRUE(Same(&np[3 * i], c));
      }
    }
}

TEST(BatchNearest, TiesGoToTheLowerIndex) {
  // The same triangle three times, and one query at a vertex shared by two others.
  double const tris[] = {5, 5, 5, 6, 5,  5, 5,  6, 5,  // 0: far
                         0, 0, 0, 1, 0,  0, 0,  1, 0,  // 1
                         0, 0, 0, 1, 0,  0, 0,  1, 0,  // 2: repeat of 1
                         0, 0, 0, 0, -1, 0, -1, 0, 0};
  TriMesh m;
  ASSERT_TRUE(m.SetTriangles(4, tris));
  // The segment starts 1 above the inside of triangles 1 and 2, so they tie at distance 1. The
  // point is 3 above the origin, a corner of triangles 1, 2 and 3, so those tie at 3. Index 1 wins
  // both times.
  double const seg[6] = {0.2, 0.2, 1, 0.2, 0.2, 2}, pt[3] = {-0.0, 0, 3};
  for (bool tree : {true, false}) {
    BatchOptions o;
    o.m_bUseTree = tree;
    // Neither a triangle index nor -1, so an output left unwritten would show.
    std::int64_t i = -5, j = -5;
    double d = 0, e = 0;
    ASSERT_TRUE(BatchNearestSegment(m, 1, seg, &d, &i, nullptr, nullptr, o));
    ASSERT_TRUE(BatchNearestPoint(m, 1, pt, &e, &j, nullptr, o));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(j, 1);
    EXPECT_EQ(e, 3);
  }
}

TEST(BatchNearest, AnUpperBoundLeavesFarQueriesWithoutATriangle) {
  QzTest::Rng rng(2606);
  std::vector<double> soup;
  const TriMesh mesh = WavyMesh(rng, 8, &soup);
  // The grid covers 0..2 in x and y with heights within 0.3, so the first segment is at most 0.8
  // from it, well under the bound of 2.
  double const segs[12] = {1, 1, 0.5, 1,   1, 0.6,  // near the mesh
                           1, 1, 9,   1.5, 1, 9};   // far above it
  for (bool tree : {true, false}) {
    BatchOptions o;
    o.m_dMaxDist = 2;
    o.m_bUseTree = tree;
    double d[2], pt[6];
    std::int64_t idx[2];
    ASSERT_TRUE(BatchNearestSegment(mesh, 2, segs, d, idx, pt, nullptr, o));
    EXPECT_GE(idx[0], 0);
    EXPECT_LT(d[0], 2);
    // Finding nothing within the bound is still a successful call: the row gets index -1, and
    // kNoValue for the distance and the point. pt[3] is the x of the second query's point.
    EXPECT_EQ(idx[1], -1);
    EXPECT_EQ(d[1], kNoValue);
    EXPECT_EQ(pt[3], kNoValue);
    // Without the bound the far one has its triangle.
    o.m_dMaxDist = kNoValue;
    // Reuses the arrays of the bounded call, so the -1 and kNoValue in the second row have to be
    // overwritten.
    ASSERT_TRUE(BatchNearestSegment(mesh, 2, segs, d, idx, nullptr, nullptr, o));
    EXPECT_GE(idx[1], 0);
    EXPECT_GT(d[1], 2);
  }
}

TEST(BatchNearest, RefusesAnEmptyMeshABadBoundAndNullQueries) {
  TriMesh empty;
  double const seg[6] = {0, 0, 0, 1, 1, 1};
  double d;
  std::int64_t i;
  EXPECT_FALSE(BatchNearestSegment(empty, 1, seg, &d, &i, nullptr, nullptr));
  EXPECT_FALSE(BatchNearestPoint(empty, 1, seg, &d, &i, nullptr));
  double const tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  TriMesh m;
  ASSERT_TRUE(m.SetTriangles(1, tri));
  EXPECT_FALSE(BatchNearestSegment(m, 1, nullptr, &d, &i, nullptr, nullptr));
  BatchOptions o;
  // Comparisons with NaN are false, so a test for a negative bound alone would let this one
  // through.
  o.m_dMaxDist = kNaN;
  EXPECT_FALSE(BatchNearestPoint(m, 1, seg, &d, &i, nullptr, o));
  o.m_dMaxDist = -1;
  EXPECT_FALSE(BatchNearestPoint(m, 1, seg, &d, &i, nullptr, o));
  // A NaN query row.
  double const bad[3] = {kNaN, 0, 0};
  // Bad data in a query row does not refuse the call, unlike a bad bound. The row reports NaN,
  // which sets it apart from the kNoValue of a query that found no triangle.
  ASSERT_TRUE(BatchNearestPoint(m, 1, bad, &d, &i, nullptr));
  EXPECT_TRUE(std::isnan(d));
  EXPECT_EQ(i, -1);
}

TEST(TriMesh, RefusesIndicesOutsideTheVerticesAndNonFiniteVertices) {
  double const v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // With three vertices the valid indices are 0..2; 3 is the first one past the end and -1 the
  // first one before the start.
  const std::int64_t good[3] = {0, 1, 2}, high[3] = {0, 1, 3}, low[3] = {0, -1, 2};
  TriMesh m;
  EXPECT_FALSE(m.Set(3, v, 1, high));
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_FALSE(m.Set(3, v, 1, low));
  EXPECT_FALSE(m.Set(3, nullptr, 1, good));
  // Double 5 is the z of vertex 1.
  double w[9] = {0, 0, 0, 1, 0, kNaN, 0, 1, 0};
  EXPECT_FALSE(m.Set(3, w, 1, good));
  // The same mesh object takes good data after the refused calls.
  ASSERT_TRUE(m.Set(3, v, 1, good));
  SMat lo, hi;
  m.GetBox(lo, hi);
  EXPECT_TRUE(Same(lo.GetBuffer(), SMat(0, 0, 0)));
  // The box takes its extremes per coordinate, so its upper corner (1, 1, 0) need not be a vertex.
  EXPECT_TRUE(Same(hi.GetBuffer(), SMat(1, 1, 0)));
  EXPECT_EQ(m.GetTriangleCount(), 1u);
  EXPECT_TRUE(Same(m.GetTriangle(0).m_pt[2].GetBuffer(), SMat(0, 1, 0)));
}

// --- the const overloads ---------------------------------------------------------------------

TEST(ConstOverloads, AnswerAsTheirNonConstTwins) {
  QzTest::Rng rng(2607);
  const PairSet s = MakePairs(rng, 200);
  Frame f;
  f.SetOrigin(SMat(1, 2, 3));
  f.Rotate(SMat(1, 1, 0), 0.7);
  // A const reference to the same frame selects the const overloads, so any difference comes from
  // the overload and not from the data.
  Frame const& cf = f;
  for (std::size_t i = 0; i < s.n; ++i) {
    SCOPED_TRACE(i);
    Segment seg = SegAt(s.segs, i);
    const Segment cseg = seg;
    Triangle3D tri = TriAt(s.tris, i);
    DistContext c1(true, true), c2(true, true);
    ASSERT_TRUE(Same(tri.Dist(cseg, c1), tri.Dist(seg, c2)));
    ASSERT_TRUE(Same(c1.Pt(true)->GetBuffer(), *c2.Pt(true)));
    // A temporary.
    DistContext c3;
    // A temporary binds only to the const overload. Its distance is compared with the minimum that
    // the earlier query left in c2.
    ASSERT_TRUE(Same(tri.Dist(SegAt(s.segs, i), c3), c2.m_dMinDist));
    // ToLocal changes the segment itself, so each overload gets its own copy.
    Segment a = seg, b = seg;
    a.ToLocal(cf);
    b.ToLocal(f);
    ASSERT_TRUE(Same(a.origin.GetBuffer(), b.origin));
    ASSERT_TRUE(Same(a.length, b.length));
    Triangle3D t1 = tri, t2 = tri;
    t1.ToGlobal(cf);
    t2.ToGlobal(f);
    ASSERT_TRUE(Same(t1.m_pt[1].GetBuffer(), t2.m_pt[1]));
    const SMat cp(&s.points[3 * i]);
    SMat p = cp;
    // The two start values differ, so the comparison of k1 and k2 fails if neither call writes its
    // index.
    int k1 = -1, k2 = -2;
    ASSERT_TRUE(Same(tri.GetDistVertex(cp, &k1), tri.GetDistVertex(p, &k2)));
    ASSERT_EQ(k1, k2);
    Plane pl;
    pl.origin = tri.m_pt[0];
    Plane const& cpl = pl;
    // Two contexts, so that the second query does not start from the minimum of the first.
    DistContext c4, c5;
    ASSERT_TRUE(Same(cpl.Dist(cseg, c4), pl.Dist(seg, c5)));
  }
}

}  // namespace
