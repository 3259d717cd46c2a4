// Distances from triangles to points and segments, against CGAL's exact kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "common/testing.h"
#include <zumbra/zumbra.h>

#include "triangles/exact_oracle.h"
#include "triangles/families.h"

using namespace Qz;
using QzTest::ExactDist;
using QzTest::ExactTriangle;

namespace {

const SMat O(0, 0, 0), X(1, 0, 0), Y(0, 1, 0);

Triangle3D Unit() {
  return Triangle3D(O, X, Y);
}

}  // namespace

TEST(TrianglePointDistance, DocumentedCases) {
  struct Row {
    const char* why;
    SMat p;
    double want;
    SMat nearest;
    int locn, index;
    double sidePosn;
  };
  const Row rows[] = {
      {"over the inside: to the plane",
       {0.25, 0.25, 3},
       3,
       {0.25, 0.25, 0},
       SimplPointBase::eSpInside,
       -1,
       0},
      {"beyond the end of side 0: on side 0 at its length, not a corner",
       {2, 0, 0},
       1,
       {1, 0, 0},
       SimplPointBase::eSpSide,
       0,
       1},
      {"beyond vertex 0: the start of side 0, a corner",
       {-1, -1, 0},
       std::sqrt(2.0),
       {0, 0, 0},
       SimplPointBase::eSpCorner,
       0,
       0},
      {"abeam of side 1, above the plane",
       {1, 1, 1},
       std::sqrt(1.5),
       {0.5, 0.5, 0},
       SimplPointBase::eSpSide,
       1,
       std::sqrt(0.5)},
  };
  const Triangle3D t = Unit();
  for (const Row& r : rows) {
    SMat nearest;
    SimplPoint rec;
    EXPECT_NEAR(t.Dist(r.p, &nearest, &rec), r.want, 1e-12) << r.why;
    EXPECT_TRUE(QzTest::NearAbs(nearest, r.nearest, 1e-12)) << r.why;
    EXPECT_EQ(rec.m_nLocn, r.locn) << r.why;
    EXPECT_EQ(rec.m_nIndex, r.index) << r.why;
    if (r.locn != SimplPointBase::eSpInside) {
      EXPECT_NEAR(rec.m_dSidePosn, r.sidePosn, 1e-12) << r.why;
    }
  }
}

TEST(TrianglePointDistance, SidesVerticesAndSnapping) {
  Triangle3D t = Unit();
  SMat p(0.9, 0.2, 0);
  int index = -1;
  EXPECT_NEAR(t.GetDistVertex(p, &index), std::sqrt(0.05), 1e-15);
  EXPECT_EQ(index, 1);

  SMat q(0.5, -1, 0);
  double d[3];
  EXPECT_EQ(t.GetDistSides(q, d), 0);
  EXPECT_NEAR(d[0], 1, 1e-15);
  EXPECT_NEAR(d[1], std::sqrt(1.25), 1e-15);
  EXPECT_NEAR(d[2], std::sqrt(1.25), 1e-15);
  EXPECT_EQ(t.GetDistTo(3, q), kNoValue);

  SMat near(0.5, 1e-7, 0), far(0.5, 1e-5, 0);
  EXPECT_NEAR(t.SnapToSides(near, 1e-6), 1e-7, 1e-15);
  EXPECT_TRUE(QzTest::NearAbs(near, SMat(0.5, 0, 0), 0)) << "snapped onto side 0";
  t.SnapToSides(far, 1e-6);
  EXPECT_TRUE(QzTest::NearAbs(far, SMat(0.5, 1e-5, 0), 0)) << "farther than the tolerance: left";
}

// Each row was answered wrongly when the steps were followed as first written.
TEST(TrianglePointDistance, MendedCases) {
  {
    // The inside-test flag used to send every point that is not inside to the plane
    // distance: a point 6.4 from the triangle in its plane got 0.
    SimplPoint rec;
    rec.m_bInsideTest = true;
    SMat nearest;
    EXPECT_NEAR(Unit().Dist(SMat(-6.4, 0.5, 0), &nearest, &rec), 6.4, 1e-12);
    EXPECT_TRUE(QzTest::NearAbs(nearest, SMat(0, 0.5, 0), 1e-12))
        << "inside-test flag, outside point";
    EXPECT_TRUE(rec.m_bInsideTest);  // restored after the prism test
    // Over the boundary it is measured to the plane and recorded on a side.
    EXPECT_NEAR(Unit().Dist(SMat(0.5, 0, 2), &nearest, &rec), 2, 1e-12);
    EXPECT_EQ(rec.m_nLocn, SimplPointBase::eSpSide);
    // Beyond the sharp corner of a sliver the bands of its two nearly parallel side planes
    // reach far out: the point below touches both, yet lies 1e-3 from the vertex (it got 0).
    const Triangle3D sliver(SMat(0, 0, 0), SMat(4, 0, 0), SMat(2, 1e-7, 0));
    EXPECT_NEAR(sliver.Dist(SMat(-1e-3, 0, 0), &nearest, &rec), 1e-3, 1e-15);
    EXPECT_TRUE(QzTest::NearAbs(nearest, SMat(0, 0, 0), 1e-15))
        << "inside-test flag, beyond a sliver's corner";
    EXPECT_EQ(rec.m_nLocn, SimplPointBase::eSpSide);
  }
  {
    // A sliver thinner than the prism band made the prism test fail, and the stale location
    // of the record (inside) gave the plane distance 0.3 for a point 4 away.
    const Triangle3D sliver(SMat(0, 0, 0), SMat(4, 0, 0), SMat(2, 1e-11, 0));
    SimplPoint rec;
    EXPECT_NEAR(sliver.Dist(SMat(2, 4, 0.3), nullptr, &rec), std::sqrt(16 + 0.09), 1e-9);
  }
  {
    // The stored normal of the triangle's old place must not be used after the vertices move.
    Triangle3D t = Unit();
    SimplPoint probe(SMat(0.25, 0.25, 1));
    ASSERT_TRUE(t.GetPrizmPointLocation(probe, kTol));
    ASSERT_TRUE(t.HasNormal());
    t.SetVertex(2, 0, 0, 1);  // now in the plane y = 0
    EXPECT_FALSE(t.HasNormal());
    EXPECT_NEAR(t.Dist(SMat(0.25, 2, 0.25)), 2, 1e-12);
    SimplPoint rec;
    EXPECT_NEAR(t.Dist(SMat(0.25, 2, 0.25), nullptr, &rec), 2, 1e-12);
    EXPECT_EQ(rec.m_nLocn, SimplPointBase::eSpInside);
    // A segment piercing the triangle where it is now (it used to get 0.25).
    t.SetNormal(SMat(0, 0, 1));  // even a wrong stored normal does not move the plane
    Segment s(SMat(0.25, -1, 0.25), SMat(0.25, 1, 0.25));
    DistContext ctx;
    EXPECT_EQ(t.Dist(s, ctx), 0);
  }
  {
    // A triangle without a normal is measured to what it covers.
    const Triangle3D line(SMat(0, 0, 0), SMat(1, 0, 0), SMat(3, 0, 0));
    const Triangle3D point(SMat(1, 1, 1), SMat(1, 1, 1), SMat(1, 1, 1));
    SMat nearest;
    EXPECT_NEAR(line.Dist(SMat(2, 1, 0), &nearest), 1, 1e-12);
    EXPECT_TRUE(QzTest::NearAbs(nearest, SMat(2, 0, 0), 1e-12)) << "collinear vertices";
    EXPECT_NEAR(point.Dist(SMat(1, 1, 3), &nearest), 2, 1e-12);
    EXPECT_TRUE(QzTest::NearAbs(nearest, SMat(1, 1, 1), 0)) << "equal vertices";
  }
}

TEST(TrianglePointDistance, MatchesExactMinimum) {
  const auto cases = QzTest::SegmentCases(12, 20240611u);
  int checked = 0;
  for (auto const& c : cases) {
    SCOPED_TRACE(QzTest::Describe(c));
    const Triangle3D t(c.a, c.b, c.c);
    const ExactTriangle et(c.a, c.b, c.c);
    const double tol = 1e-9 * c.scale;
    for (SMat const& p : {c.p, c.q}) {
      SMat nearest;
      SimplPoint rec;
      // The inside-test flag changes what is recorded, never the distance.
      rec.m_bInsideTest = checked % 2 == 1;
      const double d = t.Dist(p, &nearest, &rec);
      const double want = ExactDist(p, et);
      ASSERT_NEAR(d, want, tol) << c.family << " at scale " << c.scale << ", case " << checked;
      ASSERT_NEAR(nearest.Dist(p), d, tol) << c.family << ": the nearest point realises it";
      ASSERT_LE(ExactDist(nearest, et), tol)
          << c.family << ": the nearest point is on the triangle";
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(TriangleSegmentDistance, DocumentedCases) {
  struct Row {
    const char* why;
    SMat p, q;
    double want;
    SMat onTri, onSeg;
  };
  const Row rows[] = {
      {"pierces the inside",
       {0.25, 0.25, -1},
       {0.25, 0.25, 1},
       0,
       {0.25, 0.25, 0},
       {0.25, 0.25, 0}},
      {"end over the triangle",
       {0.25, 0.25, 1},
       {0.25, 0.25, 2},
       1,
       {0.25, 0.25, 0},
       {0.25, 0.25, 1}},
      {"pierces the plane beside it: to the end of side 0",
       {3, 0, -1},
       {3, 0, 1},
       2,
       {1, 0, 0},
       {3, 0, 0}},
      {"in the plane, across the triangle",
       {-1, 0.25, 0},
       {2, 0.25, 0},
       0,
       {0.75, 0.25, 0},
       {0.75, 0.25, 0}},
      {"in the plane, beside it", {2, -1, 0}, {2, 1, 0}, 1, {1, 0, 0}, {2, 0, 0}},
  };
  const Triangle3D t = Unit();
  for (const Row& r : rows) {
    Segment s(r.p, r.q);
    SMat onTri, onSeg;
    DistContext ctx;
    ctx.m_pPt1 = &onTri, ctx.m_pPt2 = &onSeg;
    EXPECT_NEAR(t.Dist(s, ctx), r.want, 1e-12) << r.why;
    EXPECT_NEAR(ctx.m_dMinDist, r.want, 1e-12) << r.why;
    EXPECT_TRUE(QzTest::NearAbs(onTri, r.onTri, 1e-12)) << r.why;
    EXPECT_TRUE(QzTest::NearAbs(onSeg, r.onSeg, 1e-12)) << r.why;
  }
}

// Each was answered wrongly when the steps were followed as first written.
TEST(TriangleSegmentDistance, MendedCases) {
  const Triangle3D t = Unit();
  struct Row {
    const char* why;
    SMat p, q;
    double touch;  // the context's m_dTol
    double want;
  };
  const Row rows[] = {
      // The in-plane branch stopped after the vertices (0.1414).
      {"in the plane, wholly inside", {0.2, 0.2, 0}, {0.3, 0.2, 0}, kTol, 0},
      // It counted as in the plane and was measured to the vertices only (0.25).
      {"parallel within the touching tolerance, over the inside",
       {0.25, 0.25, 5e-7},
       {0.5, 0.25, 5e-7},
       1e-6,
       5e-7},
      {"parallel, over the inside", {0.25, 0.25, 0.5}, {0.5, 0.25, 0.5}, kTol, 0.5},
      {"parallel, one end over the inside", {0.25, 0.25, -0.5}, {3, 0.25, -0.5}, kTol, 0.5},
      {"in the plane, beside it: an end against a side",
       {0.6, 0.6, 0},
       {2, 2, 0},
       kTol,
       std::sqrt(0.02)},
  };
  for (const Row& r : rows) {
    Segment s(r.p, r.q);
    DistContext ctx(true, true);
    ctx.m_dTol = r.touch;
    EXPECT_NEAR(t.Dist(s, ctx), r.want, 1e-12) << r.why;
    EXPECT_NEAR(ctx.Pt(true)->Dist(*ctx.Pt(false)), r.want, 1e-12) << r.why;
    EXPECT_NEAR(ExactDist(*ctx.Pt(true), ExactTriangle(O, X, Y)), 0, 1e-12) << r.why;
    EXPECT_NEAR(ExactDist(*ctx.Pt(false), r.p, r.q), 0, 1e-12) << r.why;
  }
}

TEST(TriangleSegmentDistance, WritesOnlyWhatImprovesTheContext) {
  const Triangle3D t = Unit();
  {
    // A piercing segment writes the meeting point as both points and lowers the distance.
    Segment s(SMat(0.25, 0.25, -1), SMat(0.25, 0.25, 1));
    SMat a(9, 9, 9), b(9, 9, 9);
    DistContext ctx;
    ctx.m_pPt1 = &a, ctx.m_pPt2 = &b;
    EXPECT_EQ(t.Dist(s, ctx), 0);
    EXPECT_EQ(ctx.m_dMinDist, 0);
    EXPECT_TRUE(QzTest::NearAbs(a, SMat(0.25, 0.25, 0), 1e-15)) << "pierce, on the triangle";
    EXPECT_TRUE(QzTest::NearAbs(b, SMat(0.25, 0.25, 0), 1e-15)) << "pierce, on the segment";
  }
  {
    // A context that already holds something nearer keeps it, points and all.
    Segment s(SMat(0.25, 0.25, 1), SMat(3, 3, 1));
    SMat a(9, 9, 9), b(7, 7, 7);
    DistContext ctx;
    ctx.m_pPt1 = &a, ctx.m_pPt2 = &b;
    ctx.m_dMinDist = 0.5;
    EXPECT_EQ(t.Dist(s, ctx), 0.5);
    EXPECT_TRUE(QzTest::NearAbs(a, SMat(9, 9, 9), 0)) << "first point untouched";
    EXPECT_TRUE(QzTest::NearAbs(b, SMat(7, 7, 7), 0)) << "second point untouched";
  }
  {
    // One context handed to several triangles in turn ends with the smallest distance and
    // the points that go with it.
    const Segment s(SMat(-1, -1, 2), SMat(4, 5, 1.5));
    const Triangle3D tris[] = {Unit(), Triangle3D(SMat(0, 0, 1), SMat(2, 0, 1), SMat(0, 2, 1)),
                               Triangle3D(SMat(5, 5, 5), SMat(6, 5, 5), SMat(5, 6, 4))};
    DistContext all(true, true);
    double best = kNoValue;
    int bestIndex = -1;
    for (int i = 0; i < 3; ++i) {
      Segment copy(s);
      DistContext alone;
      const double d = tris[i].Dist(copy, alone);
      if (d < best) best = d, bestIndex = i;
      tris[i].Dist(copy, all);
    }
    EXPECT_EQ(all.m_dMinDist, best);
    EXPECT_EQ(bestIndex, 1);
    EXPECT_NEAR(
        ExactDist(*all.Pt(true), ExactTriangle(tris[1].m_pt[0], tris[1].m_pt[1], tris[1].m_pt[2])),
        0, 1e-12);
    EXPECT_NEAR(all.Pt(true)->Dist(*all.Pt(false)), best, 1e-12);
  }
}

// A closer-than query fills the context as a plain one and answers 1e307 exactly when the
// distance found is strictly below the threshold.
TEST(TriangleSegmentDistance, CloserThanAnswersByOneRule) {
  const Triangle3D t = Unit();
  struct Row {
    const char* why;
    SMat p, q;
    double threshold;
    double want;
  };
  const Row rows[] = {
      {"piercing, closer", {0.25, 0.25, -1}, {0.25, 0.25, 1}, 0.5, kNoValue},
      {"end over the triangle at 1, threshold 2", {0.25, 0.25, 1}, {0.25, 0.25, 2}, 2, kNoValue},
      {"end over the triangle at 1, threshold 0.5", {0.25, 0.25, 1}, {0.25, 0.25, 2}, 0.5, 1},
      {"end over the triangle at 1, threshold 1: not strictly closer",
       {0.25, 0.25, 1},
       {0.25, 0.25, 2},
       1,
       1},
      {"side scan at 2, threshold 1.9", {3, 0, -1}, {3, 0, 1}, 1.9, 2},
      {"side scan at 2, threshold 2.5", {3, 0, -1}, {3, 0, 1}, 2.5, kNoValue},
      {"parallel above at 0.5, threshold 1", {0.25, 0.25, 0.5}, {0.5, 0.25, 0.5}, 1, kNoValue},
      {"parallel above at 0.5, threshold 0.25", {0.25, 0.25, 0.5}, {0.5, 0.25, 0.5}, 0.25, 0.5},
  };
  for (const Row& r : rows) {
    Segment s(r.p, r.q);
    DistContext closer(r.threshold), plain;
    closer.SetNeed(true, true);
    plain.SetNeed(true, true);
    const double got = t.Dist(s, closer);
    if (r.want == kNoValue) {
      EXPECT_EQ(got, kNoValue) << r.why;
    } else {
      EXPECT_NEAR(got, r.want, 1e-12) << r.why;
    }
    const double d = t.Dist(s, plain);
    EXPECT_EQ(closer.m_dMinDist, d) << r.why;
    EXPECT_EQ(*closer.Pt(true), *plain.Pt(true)) << r.why;
    EXPECT_EQ(*closer.Pt(false), *plain.Pt(false)) << r.why;
  }
}

TEST(TriangleSegmentDistance, MatchesExactMinimum) {
  const auto cases = QzTest::SegmentCases(20, 977u);
  int n = 0;
  for (auto const& c : cases) {
    SCOPED_TRACE(QzTest::Describe(c));
    const Triangle3D t(c.a, c.b, c.c);
    const ExactTriangle et(c.a, c.b, c.c);
    Segment s(c.p, c.q);
    DistContext ctx(true, true);
    const double d = t.Dist(s, ctx);
    const double want = ExactDist(c.p, c.q, et);
    const double tol = 1e-9 * c.scale;
    ASSERT_NEAR(d, want, tol) << c.family << " at scale " << c.scale << ", case " << n;
    const SMat onTri = *ctx.Pt(true), onSeg = *ctx.Pt(false);
    ASSERT_NEAR(onTri.Dist(onSeg), d, tol) << c.family << ": the points realise the distance";
    ASSERT_LE(ExactDist(onTri, et), tol) << c.family << ": the first point is on the triangle";
    ASSERT_LE(ExactDist(onSeg, c.p, c.q), tol)
        << c.family << ": the second point is on the segment";
    ++n;
  }
  EXPECT_GT(n, 1500);
}

// Distances and the intersections that classify through the per-thread work triangle give,
// on eight threads at once, exactly the answers of one thread.
TEST(TriangleThreads, EightThreadsGiveTheSerialAnswers) {
  const auto cases = QzTest::SegmentCases(6, 4242u);
  struct Answer {
    double segDist, pointDist;
    SMat onTri, onSeg;
    int count, locn;
    SMat hit;
  };
  auto solve = [](QzTest::TriangleCase const& c) {
    Answer a{};
    const Triangle3D t(c.a, c.b, c.c);
    Segment s(c.p, c.q);
    DistContext ctx(true, true);
    a.segDist = t.Dist(s, ctx);
    a.onTri = *ctx.Pt(true), a.onSeg = *ctx.Pt(false);
    a.pointDist = t.Dist(c.p);
    SimplIntersInfo info;
    Ray line(c.p, c.q);
    a.count = t.CalcIntersection(line, info);
    a.locn = info.m_pt[0].m_nLocn;
    a.hit = info.m_pt[0].m_pt;
    return a;
  };
  std::vector<Answer> serial;
  for (auto const& c : cases) serial.push_back(solve(c));

  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> threads;
  for (int k = 0; k < 8; ++k) {
    threads.emplace_back([&, k] {
      for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
          // Each thread walks the cases from its own starting point.
          const size_t j = (i + k * cases.size() / 8) % cases.size();
          const Answer a = solve(cases[j]);
          const Answer& b = serial[j];
          if (a.segDist != b.segDist || a.pointDist != b.pointDist || a.count != b.count ||
              a.locn != b.locn || !a.onTri.IsSame(b.onTri, 0) || !a.onSeg.IsSame(b.onSeg, 0) ||
              !a.hit.IsSame(b.hit, 0))
            ++mismatches[k];
        }
    });
  }
  for (auto& th : threads) th.join();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(mismatches[k], 0) << "thread " << k;
}
