// Intersections of triangles with lines, segments and planes, and their record.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/testing.h"
#include <zumbra/zumbra.h>

#include "triangles/exact_oracle.h"
#include "triangles/families.h"

using namespace Qz;

namespace {

// The three points double as directions: X is a vertex in Unit and the +x direction of several
// lines below.
const SMat O(0, 0, 0), X(1, 0, 0), Y(0, 1, 0);
Triangle3D Unit() {
  return Triangle3D(O, X, Y);
}

// Takes a point and a direction through the six-number constructor, since Ray(p, q) with two
// points means the line through both, as the last test uses it. The direction may have any length:
// parameters come out as distances, so (-1, 2, 0) from (2, -2, 0) reaches vertex 1 at sqrt(5), not
// at 1.
Ray MakeLine(SMat const& p, SMat const& d) {
  return Ray(p.x, p.y, p.z, d.x, d.y, d.z);
}

}  // namespace

TEST(TriangleLineIntersection, DocumentedCases) {
  // Fields ending in 0 and 1 describe the two slots of the record. A row with fewer than two hits
  // carries fillers in the slot 1 fields, and the loop below stops before reading them.
  struct Row {
    const char* why;
    SMat p, d;
    bool skipCoplanar;
    int count, status;
    int locn0, index0;
    SMat pt0;
    double param0;
    int locn1, index1;
    SMat pt1;
    double param1;
    bool alongSide;
  };
  const int In = SimplPointBase::eSpInside, Side = SimplPointBase::eSpSide,
            Corner = SimplPointBase::eSpCorner, Off = SimplPointBase::eSpOffPlane,
            Out = SimplPointBase::eSpOutside;
  // The slots are not sorted by parameter. In "in the plane, across" the line starts at x = -1, so
  // side 1 at x = 0.75 has parameter 1.75 and fills slot 0, while side 2 at x = 0 has parameter 1
  // and fills slot 1. Status 5 marks a line in the plane even when the hit is a single vertex or
  // the work is skipped; status 4 marks a parallel line off the plane.
  const Row rows[] = {
      {"through the inside",
       {0.25, 0.25, -1},
       {0, 0, 1},
       false,
       1,
       0,
       In,
       -1,
       {0.25, 0.25, 0},
       1,
       0,
       0,
       {},
       0,
       false},
      {"through side 0",
       {0.5, 0, -1},
       {0, 0, 1},
       false,
       1,
       0,
       Side,
       0,
       {0.5, 0, 0},
       1,
       0,
       0,
       {},
       0,
       false},
      {"through vertex 0",
       {0, 0, -1},
       {0, 0, 1},
       false,
       1,
       0,
       Corner,
       0,
       {0, 0, 0},
       1,
       0,
       0,
       {},
       0,
       false},
      {"beside it", {5, 5, -1}, {0, 0, 1}, false, 0, 0, Out, -1, {5, 5, 0}, 1, 0, 0, {}, 0, false},
      {"parallel, above", {0, 0, 1}, {1, 0, 0}, false, 0, 4, Off, -1, {}, 0, 0, 0, {}, 0, false},
      {"in the plane, across",
       {-1, 0.25, 0},
       {1, 0, 0},
       false,
       2,
       5,
       Side,
       1,
       {0.75, 0.25, 0},
       1.75,
       Side,
       2,
       {0, 0.25, 0},
       1,
       false},
      {"along side 0",
       {-1, 0, 0},
       {1, 0, 0},
       false,
       2,
       5,
       Corner,
       0,
       {0, 0, 0},
       1,
       Corner,
       1,
       {1, 0, 0},
       2,
       true},
      {"along side 0, backwards",
       {3, 0, 0},
       {-1, 0, 0},
       false,
       2,
       5,
       Corner,
       1,
       {1, 0, 0},
       2,
       Corner,
       0,
       {0, 0, 0},
       3,
       true},
      {"in the plane through vertex 1 only",
       {2, -2, 0},
       {-1, 2, 0},
       false,
       1,
       5,
       Corner,
       1,
       {1, 0, 0},
       std::sqrt(5.0),
       0,
       0,
       {},
       0,
       false},
      {"in the plane, skipped",
       {-1, 0.25, 0},
       {1, 0, 0},
       true,
       0,
       5,
       Off,
       -1,
       {},
       0,
       0,
       0,
       {},
       0,
       false},
  };
  const Triangle3D t = Unit();
  for (const Row& r : rows) {
    Ray line = MakeLine(r.p, r.d);
    SimplIntersInfo info;
    // An input flag, so it has to be in the record before the call.
    info.m_bSkipCoplanar = r.skipCoplanar;
    EXPECT_EQ(t.CalcIntersection(line, info), r.count) << r.why;
    EXPECT_EQ(info.m_nCount, r.count) << r.why;
    EXPECT_EQ(info.m_nStatus, r.status) << r.why;
    EXPECT_EQ(info.m_bAlongSide, r.alongSide) << r.why;
    EXPECT_EQ(info.m_pt[0].m_nLocn, r.locn0) << r.why;
    // These rows have no meeting point, so their point and parameter are fillers. "Beside it" is
    // still compared, because a line that crosses the plane outside the triangle records that
    // crossing.
    if (r.locn0 == Off) continue;
    EXPECT_EQ(info.m_pt[0].m_nIndex, r.index0) << r.why;
    EXPECT_TRUE(info.m_pt[0].m_pt.IsSame(r.pt0, 1e-12)) << r.why;
    EXPECT_NEAR(info.m_lp[0].m_dParam, r.param0, 1e-12) << r.why;
    if (r.count < 2) continue;
    EXPECT_EQ(info.m_pt[1].m_nLocn, r.locn1) << r.why;
    EXPECT_EQ(info.m_pt[1].m_nIndex, r.index1) << r.why;
    EXPECT_TRUE(info.m_pt[1].m_pt.IsSame(r.pt1, 1e-12)) << r.why;
    EXPECT_NEAR(info.m_lp[1].m_dParam, r.param1, 1e-12) << r.why;
  }
}

TEST(TriangleLineIntersection, RecordQueriesAfterALine) {
  const Triangle3D t = Unit();
  Ray along = MakeLine(SMat(-1, 0, 0), X);
  SimplIntersInfo info;
  ASSERT_EQ(t.CalcIntersection(along, info), 2);
  EXPECT_EQ(info.GetSideAlong(), 0);
  // Slot 0 has parameter 1 and slot 1 has parameter 2, so the points follow the line's direction.
  // The single hit further down has no order to report and gives eTriUndefined.
  EXPECT_EQ(info.IsSegmentPositivePointOrder(), eTriYes);
  EXPECT_TRUE(info.IsCornerHit(1));
  EXPECT_FALSE(info.IsCornerHit(2));  // no third point
  EXPECT_FALSE(info.IsEdgeHit(2, false));
  EXPECT_FALSE(info.IsEdgeHit(0, true));

  Ray through = MakeLine(SMat(0.25, 0.25, -1), SMat(0, 0, 1));
  // The record is reused on purpose: the side along which the previous line ran must go from 0
  // back to 255, or a stale answer would survive into this one.
  ASSERT_EQ(t.CalcIntersection(through, info), 1);
  EXPECT_EQ(info.GetSideAlong(), 255);
  EXPECT_EQ(info.IsSegmentPositivePointOrder(), eTriUndefined);
  // The 2D classification left its side estimates and corner angles in the record.
  unsigned char k = 9;
  double ratio = -1;
  // The hit (0.25, 0.25, 0) is 0.25 from sides 0 and 2 and about 0.354 from side 1, so the
  // smallest value is tied and index 0 is reported. The starting values 9 and -1 make an output
  // that was left unwritten fail.
  EXPECT_NEAR(info.GetMinAngleSideEstim(&k, ratio), 0.25, 1e-12);
  EXPECT_EQ(k, 0);
  EXPECT_NEAR(ratio, 0, 1e-12);
  EXPECT_NEAR(info.m_aCornerAngle[1], kQuarterPi, 1e-12);
  // From (0.25, 0.25) to vertex 1 at (1, 0) is sqrt(0.75² + 0.25²) = sqrt(0.625).
  EXPECT_NEAR(info.m_pt[0].m_aCornerDist[1], std::sqrt(0.625), 1e-12);

  // The shortcut form: the points, whether the line lies in the plane, the parameters.
  SMat pts[2];
  // Starts at neither 0 nor 1, so the checks show that the call wrote it.
  int coplanar = -1;
  double params[2];
  Ray across = MakeLine(SMat(-1, 0.25, 0), X);
  EXPECT_EQ(t.CalcIntersection(across, pts, coplanar, params), 2);
  EXPECT_EQ(coplanar, 1);
  EXPECT_TRUE(pts[1].IsSame(SMat(0, 0.25, 0), 1e-12));
  EXPECT_NEAR(params[0], 1.75, 1e-12);
  // The parameter array is optional and may be null.
  EXPECT_EQ(t.CalcIntersection(through, pts, coplanar, nullptr), 1);
  EXPECT_EQ(coplanar, 0);

  // A degenerate triangle: status 3, nothing found.
  SimplIntersInfo none;
  EXPECT_EQ(Triangle3D(O, X, SMat(3, 0, 0)).CalcIntersection(through, none), 0);
  EXPECT_EQ(none.m_nStatus, 3);
}

TEST(TriangleLineIntersection, UpdateRecomputesSideDistancesWithinTheHorizon) {
  // Update works from the triangle and point stored in the record, with no line involved, so both
  // are filled in by hand first.
  SimplIntersInfo info;
  info.m_tri = Triangle3D(O, SMat(4, 0, 0), SMat(0, 4, 0));
  info.m_pt[0].m_pt = SMat(1, 0.5, 0);
  info.Update();
  EXPECT_EQ(info.m_pt[0].m_nLocn, SimplPointBase::eSpInside);
  EXPECT_NEAR(info.m_pt[0].m_aSideDist[2], 1, 1e-12);
  // The point (1, 0.5) is 0.5 from side 0, about 1.77 from side 1 and 1 from side 2. The first
  // Update ran with the default horizon of -1 and still filled side 2; with 0.75 that entry must
  // become -1 rather than keep the old 1.
  info.m_dHorizon = 0.75;  // only side 0 (at 0.5) lies within it
  info.Update();
  EXPECT_NEAR(info.m_pt[0].m_aSideDist[0], 0.5, 1e-12);
  EXPECT_EQ(info.m_pt[0].m_aSideDist[2], -1);
  EXPECT_NEAR(info.GetCornerAngle(0), kHalfPi, 1e-12);
  EXPECT_EQ(info.GetCornerAngle(3), -kThreePi);
}

TEST(TriangleSegmentIntersection, DocumentedCases) {
  const Triangle3D t = Unit();
  {
    Segment s(SMat(0.25, 0.25, 1), SMat(0.25, 0.25, 2));
    SimplIntersInfo pre;
    // One segment, three settings: the plane check reports which side of the plane it lies on, the
    // segment flag limits hits to its extent, and neither leaves the question to the whole carrier
    // line.
    pre.m_bPlaneCheck = true;
    EXPECT_EQ(t.CalcIntersectionSegment(s, pre), 0);
    EXPECT_EQ(pre.m_nSegPlaneLocn, Plane::eSgAbove);
    SimplIntersInfo seg;
    seg.m_bSegment = true;
    EXPECT_EQ(t.CalcIntersectionSegment(s, seg), 0);  // the line meets it at -1, before the start
    // The rejected hit stays in the record with its position relative to the segment, although the
    // count is 0.
    EXPECT_EQ(seg.m_lp[0].m_eLocn, Segment::eSegBefore);
    SimplIntersInfo line;
    EXPECT_EQ(t.CalcIntersectionSegment(s, line), 1);  // without the segment flag: the line
  }
  {
    // In the plane and wholly inside: the carrier line meets sides 1 and 2 beyond the ends,
    // and both ends lie in the triangle, so the ends are the points.
    Segment s(SMat(0.1, 0.1, 0), SMat(0.2, 0.1, 0));
    SimplIntersInfo info;
    info.m_bSegment = true;
    // The carrier line y = 0.1 meets side 1 at x = 0.9 and side 2 at x = 0, while the segment
    // covers x from 0.1 to 0.2. Each hit is replaced by the end on its side, so slot 0 holds the
    // end and slot 1 the start.
    ASSERT_EQ(t.CalcIntersectionSegment(s, info), 2);
    EXPECT_EQ(info.m_lp[0].m_eLocn, Segment::eSegEnd);
    EXPECT_EQ(info.m_lp[1].m_eLocn, Segment::eSegStart);
    EXPECT_TRUE(info.m_pt[0].m_pt.IsSame(SMat(0.2, 0.1, 0), 1e-15));
    EXPECT_TRUE(info.m_pt[1].m_pt.IsSame(SMat(0.1, 0.1, 0), 1e-15));
    EXPECT_EQ(info.m_pt[0].m_nLocn, SimplPointBase::eSpInside);
    EXPECT_EQ(info.m_lp[0].m_dLength, s.length);
    EXPECT_EQ(t.CalcIntersectionSeg(s, nullptr), 2);
  }
  {
    // Crossing the triangle in its plane, and stopping inside it.
    Segment across(SMat(-1, 0.25, 0), SMat(2, 0.25, 0)),
        half(SMat(-1, 0.25, 0), SMat(0.5, 0.25, 0));
    SimplIntersInfo a, b;
    EXPECT_EQ(t.CalcIntersectionCoplanarSegm(across, a), 2);
    // The line's hits are at x = 0.75 and x = 0, and the segment stops at 0.5, so only the second
    // remains. The end inside the triangle is not counted as a point; ends stand in for hits only
    // when both lie inside, as in the block above.
    EXPECT_EQ(t.CalcIntersectionCoplanarSegm(half, b), 1);
    EXPECT_TRUE(b.m_pt[0].m_pt.IsSame(SMat(0, 0.25, 0), 1e-15));  // moved into slot 0
    EXPECT_EQ(b.m_lp[0].m_eLocn, Segment::eSegInner);
    Segment beside(SMat(2, 0.25, 0), SMat(3, 0.25, 0));
    SimplIntersInfo c;
    EXPECT_EQ(t.CalcIntersectionCoplanarSegm(beside, c), 0);
  }
  {
    // A point-like segment is its start point.
    Segment dot(SMat(0.3, 0.3, 0), SMat(0.3, 0.3, 0));
    SimplIntersInfo info;
    info.m_bSegment = true;
    // With equal ends there is no direction to intersect along, so the answer is whether the point
    // lies in the triangle: 0.3 + 0.3 is below 1, whereas (3, 3) shares the plane but lies
    // outside.
    EXPECT_EQ(t.CalcIntersectionSegment(dot, info), 1);
    Segment away(SMat(3, 3, 0), SMat(3, 3, 0));
    EXPECT_EQ(t.CalcIntersectionSeg(away, nullptr), 0);
  }
}

TEST(TrianglePlaneIntersection, PlanesAndTheOwnPlane) {
  const Triangle3D t = Unit();
  Plane own(0, 0, 0, 0, 0, 1);
  SMat pts[2];
  // 3 is a code for a triangle lying in the plane, not a number of points: the array has room for
  // two.
  EXPECT_EQ(t.IntersectPlane(own, pts), 3);
  Plane above(0, 0, 2, 0, 0, -1);
  EXPECT_EQ(t.IntersectPlane(above, pts), 0);
  Plane across(0.5, 0, 0, 1, 0, 0);  // x = 0.5 meets sides 0 and 1
  // The points are (0.5, 0, 0) and (0.5, 0.5, 0). Only x is checked, so the order of the two stays
  // open.
  ASSERT_EQ(t.IntersectPlane(across, pts), 2);
  for (const SMat& p : pts) EXPECT_NEAR(p.x, 0.5, 1e-12);
  Plane touching(1, 0, 0, 1, 0, 0);  // x = 1 holds vertex 1 only
  // Vertex 1 belongs to both side 0 and side 1, yet it must be reported once.
  ASSERT_EQ(t.IntersectPlane(touching, pts), 1);
  EXPECT_TRUE(pts[0].IsSame(X, 1e-12));

  // Going through QzTest::MatrCode lets a rejected input be compared by its error code instead of
  // ending the test.
  auto code = [&t](Plane p) {
    SMat out[2];
    return QzTest::MatrCode([&] { t.IntersectPlane(p, out); });
  };
  Plane twice;
  // A plane's direction must have unit length; one of length 2 is refused rather than normalised.
  twice.direction.Set(0, 0, 2);
  EXPECT_EQ(code(twice), MatrErr::kPlaneSection);
  auto flatCode = [](Plane p) {
    SMat out[2];
    return QzTest::MatrCode([&] { Triangle3D(O, X, SMat(2, 0, 0)).IntersectPlane(p, out); });
  };
  // Here the plane is a good one and the triangle is at fault: collinear vertices give it no
  // normal.
  EXPECT_EQ(flatCode(own), MatrErr::kPlaneSection);
}

// Asking for the line where a plane meets itself used to give a line of rounding, and 0 or 1
// for a third of random triangles.
TEST(TrianglePlaneIntersection, RandomTrianglesInTheirOwnPlane) {
  // The fixed seed makes the printed k enough to find a failing triangle again.
  QzTest::Rng rng(3);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 500; ++k) {
    const Triangle3D t(SMat(u(rng), u(rng), u(rng)), SMat(u(rng), u(rng), u(rng)),
                       SMat(u(rng), u(rng), u(rng)));
    SMat n;
    ASSERT_TRUE(t.GetNormal(n, kTol));
    // The plane is built from a computed normal, so the vertices lie in it only up to rounding,
    // and the answer must still be 3.
    Plane own(t.m_pt[1].x, t.m_pt[1].y, t.m_pt[1].z, n.x, n.y, n.z);
    SMat pts[2];
    EXPECT_EQ(t.IntersectPlane(own, pts), 3) << k;
    // One unit away and facing the other way: the allowance for rounding must not take in a
    // parallel plane, and the sense of the normal must not matter.
    Plane shifted(t.m_pt[1].x + n.x, t.m_pt[1].y + n.y, t.m_pt[1].z + n.z, -n.x, -n.y, -n.z);
    EXPECT_EQ(t.IntersectPlane(shifted, pts), 0) << k;
  }
}

TEST(TriangleInPlaneLine, ExitPointAndTwoDimensionalLocation) {
  // Not const, because GetEdgePointIndirection stores the normal it needs in the triangle, as the
  // HasNormal check shows.
  Triangle3D t = Unit();
  SMat out(9, 9, 9);
  Ray ahead = MakeLine(SMat(0.25, 0.25, 0), X);
  // The result is the number of the side where the ray leaves: from x = 0.25 towards +x it meets
  // side 1 at x = 0.75, and the opposite ray meets side 2 at x = 0.
  EXPECT_EQ(t.GetEdgePointIndirection(ahead, out), 1);
  EXPECT_TRUE(out.IsSame(SMat(0.75, 0.25, 0), 1e-12));
  EXPECT_TRUE(t.HasNormal());
  Ray back = MakeLine(SMat(0.25, 0.25, 0), SMat(-1, 0, 0));
  EXPECT_EQ(t.GetEdgePointIndirection(back, out), 2);
  EXPECT_TRUE(out.IsSame(SMat(0, 0.25, 0), 1e-12));
  Ray away = MakeLine(SMat(3, 0.25, 0), X);
  // The carrier line does cross the triangle, but behind the origin, so nothing lies ahead and the
  // answer is -1.
  EXPECT_EQ(t.GetEdgePointIndirection(away, out), -1);
  Triangle3D flat(O, X, SMat(2, 0, 0));
  EXPECT_EQ(flat.GetEdgePointIndirection(ahead, out), -1);

  bool originInside = false;
  EXPECT_EQ(t.GetRayLocation(ahead, &originInside), SimplPointBase::eSpInside);
  EXPECT_TRUE(originInside);
  Ray outside = MakeLine(SMat(3, 3, 0), X);
  EXPECT_EQ(t.GetRayLocation(outside, &originInside), SimplPointBase::eSpOutside);
  EXPECT_FALSE(originInside);
  Ray alongSide = MakeLine(SMat(3, 0, 0), X);
  // This ray starts at x = 3 and heads away from the triangle, yet it is placed on a side:
  // GetRayLocation judges the whole line, unlike GetEdgePointIndirection, which looks only ahead.
  EXPECT_EQ(t.GetRayLocation(alongSide, nullptr), SimplPointBase::eSpSide);
  EXPECT_EQ(flat.GetRayLocation(ahead, nullptr), SimplPointBase::eSpUndefined);
}

TEST(SimplIntersInfoRecord, ConstructCopyAndReset) {
  SimplIntersInfo a(1e-6);
  EXPECT_EQ(a.m_dTol, 1e-6);
  EXPECT_EQ(a.m_dHorizon, -1);
  EXPECT_EQ(a.m_aCornerAngle[2], kNoValue);
  EXPECT_FALSE(a.IsValidMin());  // the points keep 1e-10
  // The constructor sets the tolerance of the record alone; SetTolerance brings the points into
  // line with it, which IsValidMin requires.
  a.SetTolerance(1e-6);
  EXPECT_TRUE(a.IsValidMin());
  // Values unlike the defaults, so that the checks below can tell a copied or cleared field from
  // one that was simply never set.
  a.m_nStatus = 5, a.m_bSegment = a.m_bPlaneCheck = a.m_bAlongSide = true, a.m_nCount = 2;
  a.m_aCornerAngle[0] = 1, a.m_aSideEstim[1] = 2;
  a.m_pt[1].m_dSidePosn = 0.7;
  a.m_pt[1].m_aCornerDist[0] = 3;
  a.m_lp[1].m_dParam = 4;

  SimplIntersInfo b(a);
  EXPECT_EQ(b.m_nCount, 2);
  EXPECT_EQ(b.m_aSideEstim[1], 2);
  EXPECT_EQ(b.m_aCornerAngle[0], kNoValue);  // not copied
  EXPECT_EQ(b.m_pt[1].m_dSidePosn, 0.7);
  EXPECT_EQ(b.m_pt[1].m_aCornerDist[0], -1);  // SimplPoint::Copy leaves the corner distances
  EXPECT_EQ(b.m_lp[1].m_dParam, 4);

  // The three resets widen step by step: ResetMin clears status and count but keeps the input
  // flags, Reset drops the flags too, and ResetAll also brings back the default tolerance.
  b.ResetMin();
  EXPECT_EQ(b.m_nStatus, 0);
  EXPECT_EQ(b.m_nCount, 0);
  EXPECT_TRUE(b.m_bSegment);
  b.Reset();
  EXPECT_FALSE(b.m_bSegment || b.m_bPlaneCheck);
  b.ResetAll();
  EXPECT_EQ(b.m_dTol, kTol);
  EXPECT_EQ(b.m_pt[1].m_dSidePosn, 0);
  EXPECT_EQ(b.m_lp[1].m_dParam, kNoValue);

  SimplIntersInfo v;
  v.m_pt[0].m_nLocn = SimplPointBase::eSpCorner;
  v.m_lp[0].m_eLocn = Segment::eSegInner;
  // The location on the triangle and the position on the segment must agree: a corner is refused
  // with an inner position and accepted with a segment end, and a side is refused with that same
  // end.
  EXPECT_FALSE(v.IsValid());
  v.m_lp[0].m_eLocn = Segment::eSegEnd;
  EXPECT_TRUE(v.IsValid());
  v.SetLocation(SimplPointBase::eSpSide);
  EXPECT_FALSE(v.IsValid());
}

// Against CGAL's exact predicates, away from the boundary (where the tolerances, not the
// geometry, decide): lines through the triangle and segments across its plane.
TEST(TriangleIntersectionOracle, MatchesExactPredicates) {
  QzTest::CaseMaker m(8080u);
  int lines = 0, segments = 0, hits = 0;
  for (double scale : {1e-3, 1.0, 1e4}) {
    for (int k = 0; k < 600; ++k) {
      QzTest::TriangleCase c;
      m.Triangle("general", scale, c);
      // Every third case is made to pierce, so that hits do not depend on chance alone.
      m.Segment(k % 3 == 0 ? "pierce" : "random", c);
      const Triangle3D t(c.a, c.b, c.c);
      const QzTest::ExactTriangle et(c.a, c.b, c.c);
      // Area() is twice the area, and the limit works out at 1e-4 of the squared scale.
      if (t.Area() < 1e-2 * c.scale * c.scale * 1e-2) continue;  // no slivers here
      SMat n;
      ASSERT_TRUE(t.GetNormal(n, kTol));
      Segment s(c.p, c.q);
      // Both vectors have unit length, so the product is the sine of the angle between the segment
      // and the plane. Below 1e-3 the meeting point would be too sensitive to rounding to compare.
      if (std::fabs(n.Prod(s.direction)) < 1e-3) continue;  // nearly parallel
      // Where the carrier line meets the plane, and how far that is from the boundary.
      SMat x;
      double u = 0;
      ASSERT_TRUE(s.IntersectPlane(c.a, n, x, &u, kTol));
      const double margin = 1e-6 * c.scale;
      double edge = kNoValue;
      for (int i = 0; i < 3; ++i)
        edge = std::min(edge, QzTest::ExactDist(x, t.m_pt[i], t.m_pt[(i + 1) % 3]));
      // Within the margin the library may call a near miss a hit on a side, while the exact kernel
      // would not, so such cases prove nothing.
      if (edge < margin) continue;

      Ray line(c.p, c.q);
      SimplIntersInfo li;
      const bool lineHit = t.CalcIntersection(line, li) == 1;
      // Built from the same two end points as the Ray, not from its rounded unit direction, so
      // both sides answer for the same line.
      const QzTest::EK::Line_3 eline(QzTest::ToPoint(QzTest::QVec(c.p)),
                                     QzTest::ToPoint(QzTest::QVec(c.q)));
      EXPECT_EQ(lineHit, CGAL::do_intersect(eline, et.ToTriangle()))
          << "line, scale " << scale << ", " << k;
      ++lines;

      // u is the distance from p along the carrier line, so these are segments that begin or end
      // almost on the plane. The skip comes after the line check, which such a case can still
      // serve.
      if (std::fabs(u) < margin || std::fabs(u - s.length) < margin) continue;
      SimplIntersInfo si;
      si.m_bSegment = true;
      const bool segHit = t.CalcIntersectionSegment(s, si) == 1;
      const QzTest::EK::Segment_3 eseg(QzTest::ToPoint(QzTest::QVec(c.p)),
                                       QzTest::ToPoint(QzTest::QVec(c.q)));
      EXPECT_EQ(segHit, CGAL::do_intersect(eseg, et.ToTriangle()))
          << "segment, scale " << scale << ", " << k;
      ++segments;
      hits += segHit;
    }
  }
  // The filters above drop cases silently, so these counts, out of 1800 candidates, keep the test
  // from passing with little or nothing compared.
  EXPECT_GT(lines, 1000);
  EXPECT_GT(segments, 1000);
  EXPECT_GT(hits, 200);  // both answers well represented
}
