// Segment: construction, locations, the documented distance cases and their mended forms,
// intersections, collinear overlap, editing and the frame and 2D forms.
#include <gtest/gtest.h>

#include <cmath>

#include <zumbra/frames.h>
#include <zumbra/lines.h>
#include <zumbra/suite/base/range.h>

#include "common/testing.h"

using Qz::Frame;
using Qz::Line;
using Qz::Plane;
using Qz::Range;
using Qz::Ray;
using Qz::Segment;
using Qz::SegmentPoint;
using Qz::SMat;

namespace {

// Along x from 0 to 10.
Segment XSeg() {
  // The direction is the unit x axis, so a parameter along this segment equals the x coordinate
  // and the expected parameters below can be read straight off the points.
  return Segment(SMat(0, 0, 0), SMat(10, 0, 0));
}

}  // namespace

TEST(SegmentBuild, ConstructorsAndEnds) {
  // A default segment is not empty: it has unit length along x, with the tag at -1.
  const Segment d;
  EXPECT_TRUE(QzTest::NearAbs(d.direction, SMat(1, 0, 0), 0));
  EXPECT_EQ(d.length, 1);
  EXPECT_EQ(d.kind, -1);

  Segment s(SMat(1, 2, 3), SMat(4, 6, 3));
  // The ends differ by (3, 4, 0), so the length is 5 and the direction (0.6, 0.8, 0). The ratio is
  // a fraction of the length: 0.5 gives (1 + 1.5, 2 + 2, 3).
  EXPECT_DOUBLE_EQ(s.length, 5);
  EXPECT_TRUE(QzTest::NearAbs(s.direction, SMat(0.6, 0.8, 0), 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(s.GetQ(), SMat(4, 6, 3), 1e-14));
  SMat m;
  s.GetPointAtRatio(0.5, m);
  EXPECT_TRUE(QzTest::NearAbs(m, SMat(2.5, 4, 3), 1e-14));

  // Copy construction and assignment treat the tag differently: the constructor resets it to -1,
  // while assignment carries the 7 across along with the length.
  s.kind = 7;
  const Segment copy(s);
  EXPECT_EQ(copy.kind, -1) << "copy construction leaves the tag unset";
  Segment assigned;
  assigned = s;
  EXPECT_EQ(assigned.kind, 7);
  EXPECT_EQ(assigned.length, 5);

  Segment base(3.0);
  base.CopyBase(Ray(SMat(0, 0, 0), SMat(0, 1, 0)));
  EXPECT_EQ(base.length, 3) << "CopyBase keeps the length";
  EXPECT_TRUE(QzTest::NearAbs(base.direction, SMat(0, 1, 0), 0));
}

// A failed SetQ still changes the segment: length and direction become zero. The origin survives,
// which is why the next SetQ can rebuild a valid segment from (1, 1, 1) to (1, 1, 3).
TEST(SegmentBuild, SetQOfCoincidentPointsFails) {
  Segment s(SMat(1, 1, 1), SMat(2, 1, 1));
  EXPECT_FALSE(s.SetQ(SMat(1, 1, 1)));
  EXPECT_EQ(s.length, 0);
  EXPECT_TRUE(QzTest::NearAbs(s.direction, SMat(0, 0, 0), 0));
  EXPECT_TRUE(s.SetQ(SMat(1, 1, 3)));
  EXPECT_TRUE(QzTest::NearAbs(s.direction, SMat(0, 0, 1), 0));
}

TEST(SegmentBuild, RangeParamAndProjection) {
  // The ends differ by (3, -4, 0), so valid parameters run from 0 to 5. The checks bracket the
  // tolerance at both ends: 5e-11 outside is accepted, 2e-10 outside is refused.
  const Segment s(SMat(1, 5, -2), SMat(4, 1, -2));
  EXPECT_TRUE(s.IsInRangeParam(-5e-11));
  EXPECT_FALSE(s.IsInRangeParam(-2e-10));
  EXPECT_TRUE(s.IsInRangeParam(5));
  EXPECT_FALSE(s.IsInRangeParam(5 + 2e-10));
  // The range starts at -7 so that a projection which writes nothing would show. Axis 1 is y,
  // which falls from 5 to 1, so m_min receives the start's value and may be larger than m_max;
  // callers must not assume a sorted range.
  Range r(-7, -7);
  s.GetProjection(1, r);
  EXPECT_NEAR(r.m_min, 5, 1e-14);
  EXPECT_NEAR(r.m_max, 1, 1e-14) << "the ends stay in the segment's order";
  s.GetProjection(3, r);
  EXPECT_NEAR(r.m_min, 5, 1e-14) << "an axis outside 0..2 leaves the range";
}

TEST(SegmentLocation, PointsAndParameters) {
  const Segment s = XSeg();
  struct Row {
    const char* why;
    SMat p;
    Segment::ELocn want;
  };
  // With a tolerance of 1e-10 the ends win over their neighbours: x = 10 + 5e-11 is still the end,
  // not a point after it. Sideways distance matters too, so (5, 1, 0) is off the line although its
  // foot is an inner point.
  const Row rows[] = {
      {"start", {0, 0, 0}, Segment::eSegStart},
      {"end", {10, 0, 0}, Segment::eSegEnd},
      {"middle", {5, 0, 0}, Segment::eSegInner},
      {"beyond the end", {12, 0, 0}, Segment::eSegAfter},
      {"before", {-1, 0, 0}, Segment::eSegBefore},
      {"off the line", {5, 1, 0}, Segment::eSegOffLine},
      {"near the end", {10 + 5e-11, 0, 0}, Segment::eSegEnd},
  };
  for (Row const& r : rows) EXPECT_EQ(s.GetLocation(r.p, 1e-10), r.want) << r.why;

  // This overload takes a distance from the start, not a ratio, so 10.0 is the end of this
  // segment. It uses the same tolerance: 5e-11 is the start.
  EXPECT_EQ(s.GetPointLocation(-1.0, 1e-10), Segment::eSegBefore);
  EXPECT_EQ(s.GetPointLocation(5e-11, 1e-10), Segment::eSegStart);
  EXPECT_EQ(s.GetPointLocation(10.0, 1e-10), Segment::eSegEnd);
  EXPECT_EQ(s.GetPointLocation(3.0, 1e-10), Segment::eSegInner);
  EXPECT_EQ(s.GetPointLocation(11.0, 1e-10), Segment::eSegAfter);
  // Ray's point location stays reachable on a segment.
  EXPECT_EQ(s.GetPointLocation(SMat(-3, 0, 0), 1e-10), Ray::eLocLineBack);
}

TEST(SegmentLocation, LineCodeConverters) {
  // Each pair is {code in, code expected}. Line codes 5 and 6 shift up by one because segment code
  // 5 has no counterpart on the line side, and it converts back to 0. The two converters are not
  // full inverses: segment code 8 becomes line code 8, which returns as 0.
  const int toSegm[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 7}, {7, 0}, {8, 0}};
  for (auto const& r : toSegm)
    EXPECT_EQ(Segment::LocnMLineToSegm(static_cast<Line::ELocn>(r[0])), r[1]) << r[0];
  const int toLine[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {6, 5}, {7, 6}, {8, 8}};
  for (auto const& r : toLine)
    EXPECT_EQ(Segment::LocSegmToMLine(static_cast<Segment::ELocn>(r[0])), r[1]) << r[0];
}

TEST(SegmentLocation, ContainsAndIsNormal) {
  const Segment s = XSeg();
  // Both ends of the other segment must lie on this one. Its direction does not matter and a
  // shared end counts as inside, but 8 to 11 fails because 11 is past the end.
  EXPECT_TRUE(s.ContainsSegm(Segment(SMat(2, 0, 0), SMat(10, 0, 0))));
  EXPECT_TRUE(s.ContainsSegm(Segment(SMat(8, 0, 0), SMat(1, 0, 0))));
  EXPECT_FALSE(s.ContainsSegm(Segment(SMat(8, 0, 0), SMat(11, 0, 0))));
  EXPECT_FALSE(s.ContainsSegm(Segment(SMat(2, 1, 0), SMat(3, 1, 0))));

  SMat inner(4, 0, 0), above(4, 3, 0), ahead(5, 3, 0), start(0, 0, 0), back(-1, 2, 0);
  SMat end(10, 0, 0), past(11, 1, 0);
  // IsNormal asks whether the first point lies on the segment and is the nearest one to the
  // second. The foot of (4, 3, 0) is (4, 0, 0), so that pair passes; the foot of (5, 3, 0) is (5,
  // 0, 0), so the same inner point fails.
  EXPECT_TRUE(s.IsNormal(&inner, &above));
  EXPECT_FALSE(s.IsNormal(&inner, &ahead));
  // Here the foot of (-1, 2, 0) falls at x = -1, outside the segment, so nearness is judged after
  // clamping and the joining line need not be perpendicular.
  EXPECT_TRUE(s.IsNormal(&start, &back)) << "behind the start the start is the nearest point";
  EXPECT_TRUE(s.IsNormal(&end, &past));
  EXPECT_FALSE(s.IsNormal(&above, &inner)) << "p1 off the segment";
  EXPECT_TRUE(s.IsNormal(nullptr, &inner));
}

TEST(SegmentPointRecord, ResetAndValidity) {
  SegmentPoint r;
  EXPECT_EQ(r.m_eLocn, Segment::eSegNone);
  EXPECT_EQ(r.m_dParam, Qz::kNoValue);
  EXPECT_EQ(r.m_dLength, 0);
  EXPECT_EQ(r.m_ePosn, Ray::ePosnNotSet);
  EXPECT_FALSE(r.m_bParallel);
  EXPECT_TRUE(r.IsValid());
  r.m_eLocn = Segment::eSegInner;
  r.m_dLength = 10;
  // Validity compares the location code with the parameter and length. A parameter of 5e-11 is
  // within tolerance of the start, which contradicts the inner code; 5 out of 10 agrees with it.
  r.m_dParam = 5e-11;
  EXPECT_FALSE(r.IsValid()) << "an inner point at the start";
  r.m_dParam = 5;
  EXPECT_TRUE(r.IsValid());
  SegmentPoint c;
  c.Copy(r);
  EXPECT_EQ(c.m_dParam, 5);
  EXPECT_FALSE(c.SamePoint(r));
  EXPECT_EQ(c.StickGeometry(1), 0);
}

TEST(SegmentDistance, PointCases) {
  const Segment s = XSeg();
  SMat near;
  SegmentPoint rec;
  // The foot of (-3, 4, 0) is at x = -3, before the start, so the distance is taken from (0, 0,
  // 0): the root of 9 + 16. The record holds the clamped parameter 0, not -3.
  EXPECT_DOUBLE_EQ(s.Dist(SMat(-3, 4, 0), &near, &rec), 5);
  EXPECT_TRUE(QzTest::NearAbs(near, SMat(0, 0, 0), 0));
  EXPECT_EQ(rec.m_eLocn, Segment::eSegStart);
  EXPECT_EQ(rec.m_dParam, 0);
  EXPECT_EQ(rec.m_dLength, 10);

  // The same 3-4-5 triangle beyond the other end: 13 - 10 = 3 along x and 4 across, with the
  // parameter clamped to 10.
  EXPECT_DOUBLE_EQ(s.Dist(SMat(13, 4, 0), &near, &rec), 5);
  EXPECT_EQ(rec.m_eLocn, Segment::eSegEnd);
  EXPECT_EQ(rec.m_dParam, 10);

  double d = 0;
  // The return value is the parameter of the nearest point, here 5; the distance 2 comes back
  // through the last pointer. The point pointer may be null.
  EXPECT_DOUBLE_EQ(s.FindNearestPoint(SMat(5, 2, 0), nullptr, &d), 5);
  EXPECT_DOUBLE_EQ(d, 2) << "distance asked for alone";
}

TEST(SegmentDistance, MatchesExactMinimum) {
  struct Row {
    const char* why;
    SMat a0, a1, b0, b1;
    double want;
    SMat onThis, onOther;
  };
  // Each row gives the four ends, the exact minimum and the pair that attains it. In the row with
  // this end clamped, the carrier lines come closest at x = 13, which clamps to 10. The nearest
  // point to (10, 0, 0) on the other line lies before its start, so it clamps to (12, -1, 1). The
  // difference (2, -1, 1) gives the root of 6.
  const Row rows[] = {
      // The documented algorithm kept (4,0,0) on this segment for the clamped start of the
      // other and answered sqrt(3).
      {"clamped end of the other",
       {0, 0, 0},
       {10, 0, 0},
       {5, 1, 1},
       {7, 3, 1},
       std::sqrt(2.0),
       {5, 0, 0},
       {5, 1, 1}},
      {"this end clamped, then the other's",
       {0, 0, 0},
       {10, 0, 0},
       {12, -1, 1},
       {14, 1, 1},
       std::sqrt(6.0),
       {10, 0, 0},
       {12, -1, 1}},
      {"both clamped",
       {0, 0, 0},
       {1, 0, 0},
       {3, 2, 0},
       {3, 4, 0},
       std::sqrt(8.0),
       {1, 0, 0},
       {3, 2, 0}},
      // A point-like other segment was measured to its start from the carrier line's foot.
      {"point-like other", {0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {5, 1, 0}, 1.0, {5, 0, 0}, {5, 1, 0}},
      {"point-like this", {5, 1, 0}, {5, 1, 0}, {0, 0, 0}, {10, 0, 0}, 1.0, {5, 1, 0}, {5, 0, 0}},
      {"collinear overlap", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0}, 0.0, {2, 0, 0}, {2, 0, 0}},
      {"parallel overlap: pair at this start",
       {0, 0, 0},
       {4, 0, 0},
       {-1, 2, 0},
       {6, 2, 0},
       2.0,
       {0, 0, 0},
       {0, 2, 0}},
      {"parallel apart",
       {0, 0, 0},
       {4, 0, 0},
       {6, 1, 0},
       {9, 1, 0},
       std::sqrt(5.0),
       {4, 0, 0},
       {6, 1, 0}},
      {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, 0.0, {1, 1, 0}, {1, 1, 0}},
  };
  for (Row const& r : rows) {
    const Segment a(r.a0, r.a1), b(r.b0, r.b1);
    SMat pa, pb;
    SegmentPoint rec[2];
    // DistSegm is held to a particular pair of points, even where parallel segments have many
    // equally near pairs, as in the overlap rows.
    EXPECT_NEAR(a.DistSegm(b, &pa, &pb, rec), r.want, 1e-12) << r.why;
    EXPECT_TRUE(QzTest::NearAbs(pa, r.onThis, 1e-12)) << r.why;
    EXPECT_TRUE(QzTest::NearAbs(pb, r.onOther, 1e-12)) << r.why;
    SMat qa, qb;
    // The squared form is held only to the minimum, not to the pair in the table: its two points
    // must merely be the wanted distance apart, since overlapping parallel segments allow several
    // answers.
    EXPECT_NEAR(a.SquareDistSegment(b, &qa, &qb), r.want * r.want, 1e-12) << r.why;
    EXPECT_NEAR(qa.Dist(qb), r.want, 1e-12) << r.why;
  }
}

TEST(SegmentDistance, RecordsOfAClampedPair) {
  const Segment a = XSeg(), b(SMat(5, 1, 1), SMat(7, 3, 1));
  SegmentPoint rec[2];
  // The records are filled even when both point pointers are null. The first record belongs to
  // this segment and the second to the argument.
  a.DistSegm(b, nullptr, nullptr, rec);
  EXPECT_NEAR(rec[0].m_dParam, 5, 1e-12);
  EXPECT_EQ(rec[0].m_eLocn, Segment::eSegInner);
  EXPECT_EQ(rec[0].m_dLength, 10);
  // The carrier of b reaches y = 0 at (4, 0, 1), before its start, so its parameter clamps to 0.
  // The foot of (5, 1, 1) on a then gives parameter 5.
  EXPECT_EQ(rec[1].m_dParam, 0);
  EXPECT_EQ(rec[1].m_eLocn, Segment::eSegStart);
  EXPECT_EQ(rec[1].m_dLength, b.length);
  // The position describes the carrier lines rather than the clamped points: the lines pass each
  // other without meeting, so they are skew.
  EXPECT_EQ(rec[1].m_ePosn, Ray::ePosnSkew);
}

TEST(SegmentDistance, ParallelShortcutFlagIsNotHonouredBetweenSegments) {
  // Parallel segments that do not face each other: the carrier lines' distance (1) is not
  // the answer, and stale parameters in the caller's records must not leak into the points.
  const Segment a(SMat(0, 0, 0), SMat(4, 0, 0)), b(SMat(6, 1, 0), SMat(9, 1, 0));
  SegmentPoint rec[2];
  rec[0].m_dParam = 3;
  rec[1].m_dParam = -50;
  rec[1].m_bParallel = true;
  SMat pa, pb;
  // The gap along x is 6 - 4 = 2 and the offset in y is 1, so the distance is the root of 5 rather
  // than the 1 between the carrier lines.
  EXPECT_NEAR(a.DistSegm(b, &pa, &pb, rec), std::sqrt(5.0), 1e-14);
  EXPECT_TRUE(QzTest::NearAbs(pa, SMat(4, 0, 0), 1e-14));
  EXPECT_TRUE(QzTest::NearAbs(pb, SMat(6, 1, 0), 1e-14));
  // The 3 and -50 set before the call are replaced by the clamped parameters: the end of a, at 4,
  // and the start of b, at 0.
  EXPECT_EQ(rec[0].m_dParam, 4);
  EXPECT_EQ(rec[1].m_dParam, 0);
  EXPECT_EQ(rec[1].m_ePosn, Ray::ePosnParallel);
}

TEST(SegmentDistance, ContainedShortcutNeedsThePerpendicularDistance) {
  // 1e-5 off the line passed the old test (|a| against |v|) and came back as 0.
  const Segment a = XSeg(), b(SMat(2, 1e-5, 0), SMat(5, 1e-5, 0));
  SMat pa, pb;
  // The offset 1e-5 squares to 1e-10, so the tolerance has to be far smaller than that; with a
  // usual 1e-10 or so a wrong answer of 0 would pass.
  EXPECT_NEAR(a.SquareDistSegment(b, &pa, &pb), 1e-10, 1e-22);
  EXPECT_NEAR(pa.Dist(pb), 1e-5, 1e-17);
  // Truly on the segment: 0 with both points at the other's start.
  const Segment c(SMat(2, 0, 0), SMat(5, 0, 0));
  EXPECT_EQ(a.SquareDistSegment(c, &pa, &pb), 0);
  EXPECT_TRUE(QzTest::NearAbs(pa, SMat(2, 0, 0), 0));
  EXPECT_TRUE(QzTest::NearAbs(pb, SMat(2, 0, 0), 0));
}

TEST(SegmentDistance, LineCases) {
  const Segment s = XSeg();
  SMat onThis, onLine;
  SegmentPoint rec[2];
  // A skew line whose nearest point lies beyond the end: measured from Q.
  const Ray line(SMat(12, 0, 3), SMat(12, 1, 3));
  // The line's nearest approach to the x axis is at x = 12, which clamps to the end at 10. The
  // remaining difference is 2 along x and 3 along z.
  EXPECT_NEAR(s.Dist(line, &onThis, &onLine, rec), std::sqrt(4.0 + 9.0), 1e-14);
  EXPECT_TRUE(QzTest::NearAbs(onThis, SMat(10, 0, 0), 1e-14));
  EXPECT_TRUE(QzTest::NearAbs(onLine, SMat(12, 0, 3), 1e-14));
  EXPECT_EQ(rec[0].m_eLocn, Segment::eSegEnd);
  EXPECT_EQ(rec[1].m_ePosn, Ray::ePosnSkew);

  // The shortcut for parallel lines: only the position is written to the records.
  SegmentPoint fresh[2];
  // The flag is an input here: the caller sets it in the second record before the call. The result
  // is the square of the offset, 2 * 2, and the first record's parameter keeps its reset value.
  fresh[1].m_bParallel = true;
  const Ray par(SMat(0, 2, 0), SMat(1, 2, 0));
  EXPECT_NEAR(s.SquareDist(par, nullptr, nullptr, fresh), 4, 1e-14);
  EXPECT_EQ(fresh[1].m_ePosn, Ray::ePosnParallel);
  EXPECT_EQ(fresh[0].m_dParam, Qz::kNoValue);
}

TEST(SegmentIntersection, WithLines) {
  const Segment s = XSeg();
  SMat x;
  double t[2] = {-1, -1};
  Ray::ELinePosn posn = Ray::ePosnNotSet;
  // The first parameter is measured along the segment from its start, the second along the line
  // from its first point: (3, -1, 0) reaches (3, 0, 0) after 1.
  EXPECT_EQ(s.GetIntesection(Ray(SMat(3, -1, 0), SMat(3, 1, 0)), x, t, &posn), Qz::eTriYes);
  EXPECT_TRUE(QzTest::NearAbs(x, SMat(3, 0, 0), 1e-14));
  EXPECT_NEAR(t[0], 3, 1e-14);
  EXPECT_NEAR(t[1], 1, 1e-14);
  EXPECT_EQ(posn, Ray::ePosnIntersect);

  EXPECT_EQ(s.GetIntesection(Ray(SMat(12, -1, 0), SMat(12, 1, 0)), x, t, &posn), Qz::eTriNo)
      << "the carrier lines meet outside the segment";
  EXPECT_EQ(s.GetIntesection(Ray(SMat(3, -1, 1), SMat(3, 1, 1)), x, t, &posn), Qz::eTriNo);
  EXPECT_EQ(posn, Ray::ePosnSkew);
  // Parallel lines answer undefined, not no, and both parameters are set to zero. Coincident lines
  // answer undefined as well, so a caller has to look at the position to tell the two apart.
  EXPECT_EQ(s.GetIntesection(Ray(SMat(0, 1, 0), SMat(1, 1, 0)), x, t, &posn), Qz::eTriUndefined);
  EXPECT_EQ(posn, Ray::ePosnParallel);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 0);

  // Coincident, running the other way: the parameters of P and Q on the line.
  EXPECT_EQ(s.GetIntesection(Ray(SMat(20, 0, 0), SMat(19, 0, 0)), x, t, &posn), Qz::eTriUndefined);
  EXPECT_EQ(posn, Ray::ePosnCoincident);
  EXPECT_TRUE(QzTest::NearAbs(x, SMat(0, 0, 0), 0));
  // The line starts at x = 20 and runs towards smaller x, so P at 0 has parameter 20 on it and Q
  // at 10 has parameter 10. The point returned is P.
  EXPECT_NEAR(t[0], 20, 1e-14);
  EXPECT_NEAR(t[1], 10, 1e-14);
}

TEST(SegmentIntersection, WithSegments) {
  const Segment a(SMat(0, 0, 0), SMat(2, 2, 0)), b(SMat(0, 2, 0), SMat(2, 0, 0));
  SMat x;
  SegmentPoint rec[2];
  EXPECT_EQ(a.GetIntesection(b, x, rec), Qz::eTriYes);
  EXPECT_TRUE(QzTest::NearAbs(x, SMat(1, 1, 0), 1e-14));
  // The diagonals meet at (1, 1, 0), which is the root of 2 away from the start of each, half of
  // their length.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rec[i].m_eLocn, Segment::eSegInner);
    EXPECT_NEAR(rec[i].m_dParam, std::sqrt(2.0), 1e-14);
    EXPECT_EQ(rec[i].m_ePosn, Ray::ePosnIntersect);
  }

  // Sharing an end point: the meeting point is the end, whatever the rounding.
  const Segment c(SMat(0.1, 0.7, 0.3), SMat(1.3, 2.9, -0.7)),
      e(SMat(1.3, 2.9, -0.7), SMat(5, 1, 2));
  EXPECT_EQ(c.GetIntesection(e, x, rec), Qz::eTriYes);
  EXPECT_EQ(rec[0].m_eLocn, Segment::eSegEnd);
  EXPECT_EQ(rec[1].m_eLocn, Segment::eSegStart);

  // The carrier lines x = y and x + y = 4 meet at (2, 2, 0), the end of a, but the other segment
  // stops at (1, 3, 0).
  EXPECT_EQ(a.GetIntesection(Segment(SMat(0, 4, 0), SMat(1, 3, 0)), x, rec), Qz::eTriNo)
      << "the lines meet on this segment, not on the other";
  EXPECT_EQ(XSeg().GetIntesection(Segment(SMat(2, 0, 0), SMat(6, 0, 0)), x, rec),
            Qz::eTriUndefined);
}

TEST(SegmentIntersection, CollinearOverlap) {
  const Segment s = XSeg();
  Range r;
  // The range is measured along s. The other segment covers 7 to 15 and is cut at this segment's
  // end, leaving 7 to 10.
  EXPECT_TRUE(s.GetCollinearIntersSet(Segment(SMat(7, 0, 0), SMat(15, 0, 0)), &r));
  EXPECT_NEAR(r.m_min, 7, 1e-14);
  EXPECT_NEAR(r.m_max, 10, 1e-14);
  EXPECT_TRUE(s.GetCollinearIntersSet(Segment(SMat(7, 0, 0), SMat(3, 0, 0)), &r));
  EXPECT_NEAR(r.m_min, 7, 1e-14) << "running against this segment: reversed";
  EXPECT_NEAR(r.m_max, 3, 1e-14);
  EXPECT_FALSE(s.GetCollinearIntersSet(Segment(SMat(7, 1, 0), SMat(9, 1, 0)), &r)) << "parallel";
  // The two share the start (0, 0, 0), but a common point is not enough: the directions must be
  // collinear too.
  EXPECT_FALSE(s.GetCollinearIntersSet(Segment(SMat(0, 0, 0), SMat(3, 3, 0)), &r));

  struct Row {
    const char* why;
    SMat b0, b1;
    double lo, hi;
  };
  // Unlike GetCollinearIntersSet, IntersectCollinear returns a range in this segment's order
  // whichever way the other runs: 7 to 3 still gives 3 to 7.
  const Row rows[] = {
      {"same way", {3, 0, 0}, {7, 0, 0}, 3, 7},
      {"reversed other", {7, 0, 0}, {3, 0, 0}, 3, 7},
      {"reversed, past the start", {4, 0, 0}, {-3, 0, 0}, 0, 4},
      {"covering", {12, 0, 0}, {-2, 0, 0}, 0, 10},
  };
  for (Row const& row : rows) {
    // The call cuts the segment in place, so each row needs a fresh one. Afterwards the origin
    // sits at the lower bound and the length is the width of the overlap.
    Segment cut = XSeg();
    Range got;
    ASSERT_TRUE(cut.IntersectCollinear(Segment(row.b0, row.b1), &got)) << row.why;
    EXPECT_NEAR(got.m_min, row.lo, 1e-14) << row.why;
    EXPECT_NEAR(got.m_max, row.hi, 1e-14) << row.why;
    EXPECT_TRUE(QzTest::NearAbs(cut.origin, SMat(row.lo, 0, 0), 1e-14)) << row.why;
    EXPECT_NEAR(cut.length, row.hi - row.lo, 1e-14) << row.why;
  }
  Segment apart = XSeg();
  // 12 to 15 does not reach 0 to 10. When there is no overlap the segment must stay as it was, so
  // a caller can go on using it after a false result.
  EXPECT_FALSE(apart.IntersectCollinear(Segment(SMat(12, 0, 0), SMat(15, 0, 0)), &r));
  EXPECT_TRUE(QzTest::NearAbs(apart.origin, SMat(0, 0, 0), 0));
  EXPECT_EQ(apart.length, 10);
}

TEST(SegmentEdit, SplitSlideAndSwap) {
  Segment s = XSeg(), second;
  second.kind = 4;
  // The break point need not lie on the segment: (4, 3, 0) is taken at its foot, parameter 4,
  // which is also returned. The first 4 units stay in s, the other 6 go to second, and second
  // keeps its own tag.
  EXPECT_DOUBLE_EQ(s.BreakAtPoint(SMat(4, 3, 0), second), 4);
  EXPECT_EQ(s.length, 4);
  EXPECT_TRUE(QzTest::NearAbs(second.origin, SMat(4, 0, 0), 0));
  EXPECT_EQ(second.length, 6);
  EXPECT_TRUE(QzTest::NearAbs(second.GetQ(), SMat(10, 0, 0), 0));
  EXPECT_EQ(second.kind, 4);

  Segment t = XSeg();
  // TranslateP moves only the start and holds Q, so the length drops from 10 to 8. Translate with
  // one argument slides both ends along the direction and keeps the length.
  t.TranslateP(2);
  EXPECT_TRUE(QzTest::NearAbs(t.origin, SMat(2, 0, 0), 0));
  EXPECT_EQ(t.length, 8);
  EXPECT_TRUE(QzTest::NearAbs(t.GetQ(), SMat(10, 0, 0), 0));
  t.Translate(1);
  EXPECT_TRUE(QzTest::NearAbs(t.origin, SMat(3, 0, 0), 0));
  EXPECT_EQ(t.length, 8);
  t.Translate(0, 1, 0);  // Ray's translation stays reachable
  EXPECT_TRUE(QzTest::NearAbs(t.origin, SMat(3, 1, 0), 0));

  t.SwapDirection();
  EXPECT_TRUE(QzTest::NearAbs(t.origin, SMat(11, 1, 0), 0));
  EXPECT_TRUE(QzTest::NearAbs(t.GetQ(), SMat(3, 1, 0), 0));
}

TEST(SegmentEdit, ProjectToPlaneOfANormal) {
  Segment s(SMat(1, 2, 3), SMat(4, 6, 8));
  // The normal has length 2, yet the projection lands exactly on z = 0, so its length must not
  // scale the result. The difference (3, 4, 5) becomes (3, 4, 0), hence the new length 5.
  s.ProjectToPlane(SMat(0, 0, 2));
  EXPECT_TRUE(QzTest::NearAbs(s.origin, SMat(1, 2, 0), 1e-14));
  EXPECT_TRUE(QzTest::NearAbs(s.GetQ(), SMat(4, 6, 0), 1e-14));
  EXPECT_NEAR(s.length, 5, 1e-14);
  // Along the normal: collapses to a point, the direction left unnormalised.
  Segment v(SMat(1, 1, 1), SMat(1, 1, 5));
  v.ProjectToPlane(SMat(0, 0, 1));
  EXPECT_EQ(v.length, 0);
  EXPECT_TRUE(QzTest::NearAbs(v.origin, SMat(1, 1, 0), 0));
}

TEST(SegmentFrames, GlobalLocalAnd2D) {
  Frame f;
  // The axis (1, 1, 0) is not a unit vector, but the length check below requires that the frame
  // rotates and shifts without scaling.
  f.SetAxes(0, SMat(1, 1, 0), 2, SMat(0, 0, 1), true);
  f.SetOrigin(SMat(3, -2, 1));
  const Segment g(SMat(1, 2, 3), SMat(-4, 6, 0.5));

  Segment s = g;
  s.ToLocal(f);
  // The expected values come from transforming the two ends as plain points. The segment must
  // agree with them although it stores a direction and a length instead of its second end.
  SMat p = g.origin, q = g.GetQ();
  f.ToLocal(p);
  f.ToLocal(q);
  EXPECT_TRUE(QzTest::NearAbs(s.origin, p, 1e-13));
  EXPECT_TRUE(QzTest::NearAbs(s.GetQ(), q, 1e-13));
  EXPECT_NEAR(s.length, g.length, 1e-13);
  s.ToGlobal(f);
  EXPECT_TRUE(QzTest::NearAbs(s.origin, g.origin, 1e-13));
  EXPECT_TRUE(QzTest::NearAbs(s.GetQ(), g.GetQ(), 1e-13));

  Line l;
  g.To2D(f, l);
  EXPECT_NEAR(l.GetPoint(0).x, p.x, 1e-13);
  EXPECT_NEAR(l.GetPoint(0).y, p.y, 1e-13);
  EXPECT_NEAR(l.GetPoint(1).x, q.x, 1e-13);
  EXPECT_NEAR(l.GetPoint(1).y, q.y, 1e-13);

  Qz::Segment2D s2;
  g.ProjectToPlane(f, s2);
  EXPECT_NEAR(s2.origin.x, p.x, 1e-13);
  EXPECT_NEAR(s2.GetQ().y, q.y, 1e-13);

  // Back from the 2D line: the segment in the frame's plane, z dropped.
  Segment back;
  back.ToGlobal(f, l);
  // The end points of g lie off the frame's plane, so the round trip cannot return g itself. The
  // expected ends are the local points with z set to 0, taken back to global coordinates.
  SMat p0(p.x, p.y, 0), q0(q.x, q.y, 0);
  f.ToGlobal(p0);
  f.ToGlobal(q0);
  EXPECT_TRUE(QzTest::NearAbs(back.origin, p0, 1e-13));
  EXPECT_TRUE(QzTest::NearAbs(back.GetQ(), q0, 1e-13));
}

TEST(SegmentPlane, SideAndMeetingPoint) {
  const Plane z0(0, 0, 1);
  struct Row {
    const char* why;
    SMat a, b;
    Plane::ELocn want;
  };
  // An end that lies in the plane does not vote: the other end decides the side. Only ends on
  // opposite sides give none, and offsets of 1e-11 count as lying in the plane.
  const Row rows[] = {
      {"across", {0, 0, -1}, {0, 0, 1}, Plane::ePlNone},
      {"touching from above", {0, 0, 0}, {0, 0, 2}, Plane::ePlAbove},
      {"touching from below", {0, 0, -2}, {1, 1, 0}, Plane::ePlBelow},
      {"in the plane", {0, 0, 1e-11}, {4, 0, -1e-11}, Plane::ePlOn},
      {"above", {0, 0, 1}, {5, 0, 3}, Plane::ePlAbove},
  };
  for (Row const& r : rows) EXPECT_EQ(Segment(r.a, r.b).GetLocation(z0), r.want) << r.why;

  SMat x;
  // The segment rises from z = -1 to 3 and crosses at parameter 1 of 4, an inner point. The next
  // one starts at z = 1, so its line crosses at parameter -1, before the start; one parallel to
  // the plane is reported as off the line.
  EXPECT_EQ(Segment(SMat(1, 1, -1), SMat(1, 1, 3)).GetIntersectionPlane(z0, x), Segment::eSegInner);
  EXPECT_TRUE(QzTest::NearAbs(x, SMat(1, 1, 0), 1e-14));
  EXPECT_EQ(Segment(SMat(1, 1, 1), SMat(1, 1, 3)).GetIntersectionPlane(z0, x), Segment::eSegBefore);
  EXPECT_EQ(Segment(SMat(1, 1, 1), SMat(4, 1, 1)).GetIntersectionPlane(z0, x),
            Segment::eSegOffLine);
}
