// Circle: construction and copies, points and arcs, location and nearest points against a
// sampled oracle, frame and sampling, intersections with planes and circles, definitions from
// points, and the dumps as the recording viewer keeps them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <zumbra/circles.h>
#include <zumbra/frames/frame.h>
#include <zumbra/lines/plane.h>
#include <zumbra/module/exception.h>
#include <zumbra/suite/planix/recordingviewer.h>

#include "circles/circle_oracle.h"
#include "common/testing.h"

using Qz::CException;
using Qz::Circle;
using Qz::Plane;
using Qz::Ray;
using Qz::SMat;
using QzTest::Full;
using QzTest::MakeCircle;
using QzTest::MakeLine;
using QzTest::NearAbs;
using QzTest::NearRel;

namespace {

// Shared by the tests below as a plain ring. It is const so that no test can change it for
// another; a test that needs a variant, such as a zero normal, works on a copy.
const Circle kUnit = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);

}  // namespace

// --- construction and copies ----------------------------------------------------------------

TEST(CircleBuild, DefaultsAndCopies) {
  const Circle d;
  EXPECT_TRUE(d.origin.Is(0, 0, 0));
  EXPECT_TRUE(d.direction.Is(0, 0, 1));
  EXPECT_EQ(d.m_dRadius, 1.0);
  EXPECT_FALSE(d.m_bDisk);
  EXPECT_EQ(d.kind, -1);
  EXPECT_EQ(Circle(2.5).m_dRadius, 2.5);
  EXPECT_TRUE(Circle(true).m_bDisk);

  // Each field here differs from its default, so a copy that dropped one would show. MakeCircle
  // does not set the kind tag, which is why it is given separately and compared on its own below.
  Circle a = MakeCircle({1, 2, 3}, {0, 1, 0}, 4, true);
  a.kind = 7;
  const Circle b(a);
  EXPECT_EQ(b.kind, 7) << "a circle's copy keeps the kind tag, unlike a ray's";
  EXPECT_TRUE(b.IsSame(a, 1e-12));
  Circle c;
  c = a;
  EXPECT_EQ(c.kind, 7);
  Circle e;
  e.Copy(a);
  EXPECT_TRUE(e.IsSame(a, 1e-12));

  Circle m(true);
  m.CopyMin(a);
  EXPECT_EQ(m.m_dRadius, 4);
  EXPECT_EQ(m.kind, 7);
  EXPECT_TRUE(m.m_bDisk) << "CopyMin keeps the disk flag";
  // The source is a disk too, so the check above would also pass if the flag were copied. Only
  // with the flag cleared first does a second CopyMin tell keeping from copying.
  m.m_bDisk = false;
  m.CopyMin(a);
  EXPECT_FALSE(m.m_bDisk);

  Circle base(3.0);
  Ray line(5, 6, 7, 1, 0, 0);
  line.kind = 2;
  // Only the part shared with a ray is taken: origin, direction and kind come from the line, while
  // the radius of 3 has no counterpart there and must survive.
  base.CopyBase(line);
  EXPECT_TRUE(base.origin.Is(5, 6, 7));
  EXPECT_TRUE(base.direction.Is(1, 0, 0));
  EXPECT_EQ(base.kind, 2);
  EXPECT_EQ(base.m_dRadius, 3);

  // Construct is a partial reset. Normal, radius and disk flag return to their defaults, but the
  // centre and the kind tag stay, so reusing a circle this way does not give a freshly built one.
  a.Construct();
  EXPECT_TRUE(a.origin.Is(1, 2, 3)) << "Construct keeps the centre";
  EXPECT_TRUE(a.direction.Is(0, 0, 1));
  EXPECT_EQ(a.m_dRadius, 1);
  EXPECT_FALSE(a.m_bDisk);
  EXPECT_EQ(a.kind, 7);
}

// Three different rules meet in IsSame. The radius uses the caller's tolerance: a difference of
// 1e-7 fails at 1e-8 and passes at 1e-6. The disk flag must match even at tolerance 1, and a
// centre moved by 1e-9 fails at tolerance 1 as well, because its own limit is fixed.
TEST(CircleBuild, IsSameAndAxis) {
  const Circle a = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  Circle b = a;
  b.m_dRadius = 1 + 1e-7;
  EXPECT_FALSE(a.IsSame(b, 1e-8));
  EXPECT_TRUE(a.IsSame(b, 1e-6));
  b = a;
  b.m_bDisk = true;
  EXPECT_FALSE(a.IsSame(b, 1));
  b = a;
  b.origin.x = 1e-9;
  EXPECT_FALSE(a.IsSame(b, 1)) << "centres compare at 1e-10";

  // Through the ray interface a circle is its axis.
  Ray const& axis = a.GetAxis();
  // The axis is the circle's own base part and not a copy, so the reference stays valid only as
  // long as the circle does.
  EXPECT_EQ(&axis, static_cast<Ray const*>(&a));
  // The height 9 does not count towards the distance from the axis, which is sqrt(3*3 + 4*4) = 5.
  // In the same way (0,0,-4) lies on the axis although it is far from the ring.
  EXPECT_NEAR(axis.Dist(SMat(3, 4, 9)), 5, 1e-15);
  EXPECT_TRUE(axis.Contains(SMat(0, 0, -4)));
}

// --- the documented edge cases ----------------------------------------------------------

TEST(CircleEdgeCases, AsDocumented) {
  using Check = std::function<::testing::AssertionResult()>;
  // The stream operator binds tighter than the conditional, so the text is attached to the failure
  // alone and a success carries none.
  auto Eq = [](bool ok, std::string const& what) {
    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << what;
  };
  // The checks capture this local by reference and run in the loop at the end of the test, so it
  // has to be declared before the table and outlive it.
  const Circle u = kUnit;
  struct Row {
    char const* why;
    Check check;
  };
  const Row rows[] = {
      {"point on the circle",
       [&] {
         return Eq(u.GetPointLocation({1, 0, 0}) == 0, "not 0");
       }},
      {"point inside",
       [&] {
         return Eq(u.GetPointLocation({0.5, 0, 0}) == -1, "not -1");
       }},
      {"point outside",
       [&] {
         return Eq(u.GetPointLocation({2, 0, 0}) == 1, "not 1");
       }},
      {"off the plane by 1e-9",
       [&] {
         // The in-plane radius is exactly 1, but a height of 1e-9 is over the plane limit of
         // 1e-10, and a point off the plane counts as outside.
         return Eq(u.GetPointLocation({1, 0, 1e-9}) == 1, "not 1");
       }},
      {"nearest ring point of an axis point",
       [&] {
         // From a point on the axis the whole ring is equally far, sqrt(1 + 25), so the answer is
         // a matter of choice. It must be the vector GetAnyOrthoVect gives for the normal,
         // compared with tolerance 0; with centre 0 and radius 1 that vector is the point itself.
         SMat out, o;
         const double d = u.FindNearestPoint({0, 0, 5}, out);
         u.direction.GetAnyOrthoVect(o);
         auto r = NearAbs(d, std::sqrt(26.0), 1e-15);
         return r ? NearAbs(out, o, 0) : r;
       }},
      {"disk point over the disk",
       [&] {
         // The circle is flagged as a ring, yet this call measures to the disk regardless. The
         // foot (0.5,0,0) is inside the radius, so the distance is just the height, 3.
         SMat out;
         auto r = NearAbs(u.FindNearestDiscPoint({0.5, 0, 3}, out), 3, 1e-15);
         return r ? NearAbs(out, SMat(0.5, 0, 0), 0) : r;
       }},
      {"disk point beside the disk",
       [&] {
         // The foot (2,0,0) is outside the radius and is drawn in to the rim at (1,0,0), which
         // leaves sqrt(1*1 + 3*3) = sqrt(10).
         SMat out;
         auto r = NearAbs(u.FindNearestDiscPoint({2, 0, 3}, out), std::sqrt(10.0), 1e-15);
         return r ? NearAbs(out, SMat(1, 0, 0), 1e-15) : r;
       }},
      {"plane through the centre",
       [&] {
         // The order of the two points is part of the result. The circle's normal crossed with the
         // plane's is (0,0,1) x (1,0,0) = (0,1,0), and the point on that side comes first.
         SMat p[2];
         if (u.IntersectPlane(MakeLine({0, 0, 0}, {1, 0, 0}), p) != 2) return Eq(false, "not 2");
         auto r = NearAbs(p[0], SMat(0, 1, 0), 1e-15);
         return r ? NearAbs(p[1], SMat(0, -1, 0), 1e-15) : r;
       }},
      {"tangent plane",
       [&] {
         SMat p[2];
         if (u.IntersectPlane(MakeLine({1, 0, 0}, {1, 0, 0}), p) != 1) return Eq(false, "not 1");
         return NearAbs(p[0], SMat(1, 0, 0), 1e-15);
       }},
      {"the circle's own plane",
       [&] {
         // The value 3 is a code for the whole circle lying in the plane, not a number of points,
         // so callers must not use it as a count when reading the array.
         SMat p[2];
         return Eq(u.IntersectPlane(MakeLine({0, 0, 0}, {0, 0, 1}), p) == 3, "not 3");
       }},
      {"a parallel plane",
       [&] {
         SMat p[2];
         return Eq(u.IntersectPlane(MakeLine({0, 0, 1}, {0, 0, 1}), p) == 0, "not 0");
       }},
      {"quarter turn forward",
       [&] {
         return NearAbs(u.GetTranslation({1, 0, 0}, {0, 1, 0}), M_PI / 2, 1e-14);
       }},
      {"quarter turn backward",
       [&] {
         // The arc is measured forward about the normal and is not signed: going back by a quarter
         // turn comes out as three quarters, 3 pi/2, instead of -pi/2.
         return NearAbs(u.GetTranslation({0, 1, 0}, {1, 0, 0}), 3 * M_PI / 2, 1e-14);
       }},
      {"opposite points",
       [&] {
         // Half a turn on radius 2 is pi * 2 = 2 pi. The result is a length and not an angle,
         // which a unit circle could not show.
         const Circle big = MakeCircle({0, 0, 0}, {0, 0, 1}, 2);
         return NearAbs(big.GetTranslation({2, 0, 0}, {-2, 0, 0}), 2 * Qz::kPi, 0);
       }},
      {"three collinear points leave the circle as it was",
       [&] {
         Circle c = MakeCircle({5, 5, 5}, {0, 1, 0}, 3);
         SMat p[3] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}};
         const bool ok = c.DefineFromThreePoints(p);
         return Eq(!ok && c.IsSame(MakeCircle({5, 5, 5}, {0, 1, 0}, 3), 1e-15), "changed or true");
       }},
      {"four samples with radial directions",
       [&] {
         Ray rays[4];
         SMat axis0;
         if (!u.GetSampling(4, &axis0, rays)) return Eq(false, "false");
         // For a unit circle about the origin a sample and its radial direction have the same
         // coordinates, so one table serves for both. The order also fixes the sense of turning:
         // from x to y, positive about the normal.
         const SMat want[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
         for (int k = 0; k < 4; ++k) {
           auto r = NearAbs(rays[k].origin, want[k], 1e-14);
           if (r) r = NearAbs(rays[k].direction, want[k], 1e-14);
           if (!r) return r << " sample " << k;
         }
         return NearAbs(axis0, SMat(1, 0, 0), 0);
       }},
  };
  for (Row const& r : rows) EXPECT_TRUE(r.check()) << r.why;
}

// --- points and arcs ------------------------------------------------------------------------

TEST(CirclePoints, PointsTangentsAndArcs) {
  // Neither centred at the origin nor of radius 1, so an answer that forgets to add the centre or
  // to scale by the radius differs from the expected one.
  const Circle c = MakeCircle({1, 1, 1}, {0, 0, 1}, 2);
  SMat q;
  c.GetPoint(M_PI / 2, q);
  EXPECT_TRUE(NearAbs(q, SMat(0, 2, 0), 1e-15)) << "plane coordinates, not placed";
  c.GetAnyPoint(q);
  EXPECT_TRUE(QzTest::OnRing(c, q, 1e-15));
  // The vector is not normalised: the result is centre + radius * direction, here 1 + 2 * 3 = 7 in
  // y, which is off the circle. A caller who wants a point on the circle must pass a unit vector
  // in its plane.
  c.GetPointInDirection(SMat(0, 3, 0), q);
  EXPECT_TRUE(q.Is(1, 7, 1)) << "the direction is used as it is";
  c.GetOppositePoint(SMat(3, 1, 1), q);
  EXPECT_TRUE(q.Is(-1, 1, 1));
  // The tangent points the way of positive turning: normal crossed with radial direction, (0,0,1)
  // x (1,0,0) = (0,1,0).
  c.GetTangent(SMat(3, 1, 1), q);
  EXPECT_TRUE(NearAbs(q, SMat(0, 1, 0), 1e-15));

  // A quarter of the circle of radius 2, so 2 * pi/2 = pi.
  EXPECT_TRUE(NearAbs(c.Dist(SMat(3, 1, 1), SMat(1, 3, 1)), M_PI, 1e-14));
  EXPECT_TRUE(
      c.InsideArc(SMat(3, 1, 1), SMat(1, 3, 1), SMat(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 1)));
  // The arc runs over the quarter from (3,1,1) to (1,3,1). The first point tried is at 45 degrees,
  // 2 cos 45 = sqrt(2) from the centre in x and y, and is inside; this one is at 180 degrees and
  // is not.
  EXPECT_FALSE(c.InsideArc(SMat(3, 1, 1), SMat(1, 3, 1), SMat(-1, 1, 1)));
  EXPECT_FALSE(c.InsideArc(SMat(3, 1, 1), SMat(1, 3, 1), SMat(1, 1, 1))) << "the centre";
  EXPECT_TRUE(c.IsOpposite(SMat(3, 1, 1), SMat(-1, 1, 1)));
  EXPECT_FALSE(c.IsOpposite(SMat(3, 1, 1), SMat(3, 1, 1)));
  EXPECT_FALSE(c.IsOpposite(SMat(3, 1, 1), SMat(1, 3, 1)));
  EXPECT_TRUE(c.IsAfter(SMat(3, 1, 1), SMat(1, 3, 1)));
  // Swapping the points turns a quarter forward into three quarters forward, and that no longer
  // counts as after.
  EXPECT_FALSE(c.IsAfter(SMat(1, 3, 1), SMat(3, 1, 1)));

  // Only the arc length itself lets the zero-vector exception through.
  EXPECT_TRUE(
      QzTest::Raises([&] { c.Dist(SMat(1, 1, 1), SMat(3, 1, 1)); }, RUNTIME_CLASS(CException)));
  // The same points that make Dist raise give 0 here, since the centre has no direction from which
  // an angle could be measured. A result of 0 therefore does not prove that the two points
  // coincide.
  EXPECT_EQ(c.GetTranslation(SMat(1, 1, 1), SMat(3, 1, 1)), 0);
  Circle flat = c;
  flat.direction.SetAll(0);
  EXPECT_TRUE(QzTest::Raises([&] { flat.GetAnyPoint(q); }, RUNTIME_CLASS(CException)));
}

TEST(CirclePoints, TranslateUndoesGetTranslation) {
  QzTest::Rng rng(1601);
  for (int i = 0; i < 400; ++i) {
    Circle c = QzTest::RandomCircle(rng);
    if (rng.Pick(4) == 0) c.m_dRadius = -c.m_dRadius;  // the ring of |r|
    const QzTest::RingParam ring(c);
    double const s = rng.U(0, 2 * M_PI), t = rng.U(0, 2 * M_PI);
    const SMat p = QzTest::FromEigen(ring.At(s)), q = QzTest::FromEigen(ring.At(t));
    SCOPED_TRACE(Full(c) + " p " + Full(p) + " q " + Full(q));
    double const arc = c.GetTranslation(p, q);
    double const r = std::fabs(c.m_dRadius);
    EXPECT_GE(arc, 0);
    // The arc lies in the half-open range from 0 to the full length. The factor leaves room for
    // rounding when q is just behind p and the arc is nearly the whole circle.
    EXPECT_LT(arc, 2 * M_PI * r * (1 + 1e-12));
    SMat m = p;
    c.Translate(arc, m);
    EXPECT_TRUE(NearRel(m, q, 1e-9 * std::fmax(1, r)));
    // The forward arcs there and back make up the whole circle.
    if (arc > 1e-6 * r && arc < (2 * M_PI - 1e-6) * r) {
      // Points closer than 1e-6 of the radius are left out. If they coincide, both arcs may be 0,
      // and if rounding parts them, either arc may jump to nearly a full turn, so the sum need not
      // be one circle. Otherwise a quarter and three quarters add up to 2 pi r.
      EXPECT_TRUE(NearRel(arc + c.GetTranslation(q, p), 2 * M_PI * r, 1e-9));
    }
  }
}

TEST(CirclePoints, TranslateOfPointCircleLeavesThePoint) {
  // With radius 1e-11 an arc of length 1 would be a turn of 1e11 radians, whose remainder means
  // nothing, so the point must come back exactly as it went in, even though it is far from the
  // circle.
  Circle c = MakeCircle({1, 2, 3}, {0, 0, 1}, 1e-11);
  SMat p(4, 5, 6);
  c.Translate(1.0, p);
  EXPECT_TRUE(p.Is(4, 5, 6, 0)) << Full(p);
}

// --- location and nearest points ------------------------------------------------------------

TEST(CircleLocation, AbsoluteAndRelativeBands) {
  struct Row {
    char const* why;
    double r;
    SMat p;
    double tol;
    int want;
  };
  // On the small circle the tolerance applies to squares: 1 - (1 - 4e-11)^2 is about 8e-11, within
  // 1e-10, while an offset of 1e-10 gives 2e-10 and is inside. At radius 1000 it is relative: 1e-6
  // is 1e-9 of the radius and passes at 1e-8, but 1e-4 is 1e-7 of it and fails.
  const Row rows[] = {
      {"small circle, just inside the square band", 1, {1 - 4e-11, 0, 0}, 1e-10, 0},
      {"small circle, inside beyond the band", 1, {1 - 1e-10, 0, 0}, 1e-10, -1},
      {"large circle, relative band", 1000, {1000 + 1e-6, 0, 0}, 1e-8, 0},
      {"large circle, beyond the relative band", 1000, {1000 + 1e-4, 0, 0}, 1e-8, 1},
      {"the plane test is fixed at 1e-10 whatever tol", 1, {1, 0, 2e-10}, 1, 1},
      {"a negative radius is the ring of |r|", -2, {2, 0, 0}, 1e-10, 0},
  };
  for (Row const& r : rows) {
    const Circle c = MakeCircle({0, 0, 0}, {0, 0, 1}, r.r);
    EXPECT_EQ(c.GetPointLocation(r.p, r.tol), r.want) << r.why;
  }
  EXPECT_EQ(kUnit.GetPointLocationPlanar(SMat(0.5, 0, 0.5)), -1) << "no plane test";
  EXPECT_EQ(kUnit.GetPointLocationPlanar(SMat(1, 0, 0)), 0);
  EXPECT_EQ(kUnit.GetPointLocationPlanar(SMat(1.1, 0, 0)), 1);
}

namespace {

// Ring and disk distances of p by the oracle: 180 angles, golden-section refined.
double RingOracle(Circle const& c, SMat const& p) {
  // The basis comes from Eigen and not from the library's own frame, so an error in that frame
  // cannot cancel out in the comparison. The samples are 2 degrees apart before refinement.
  const QzTest::RingParam ring(c);
  const Eigen::Vector3d q = QzTest::ToEigen(p);
  return QzTest::PeriodicMin([&](double t) { return (ring.At(t) - q).norm(); }, 180);
}
double DiskOracle(Circle const& c, SMat const& p) {
  const QzTest::RingParam ring(c);
  const Eigen::Vector3d q = QzTest::ToEigen(p);
  // A disk is the union of its radii, so the distance to it is the least distance to the segment
  // from the centre to the rim over all angles. This covers points above the disk and beside it
  // without a case distinction.
  return QzTest::PeriodicMin([&](double t) { return QzTest::PointSegment(q, ring.c, ring.At(t)); },
                             180);
}

// A random point about the circle: in-plane offsets from 0 to 3 r, heights to 2 r, some on
// the axis, some in the plane.
SMat PointNear(QzTest::Rng& rng, Circle const& c) {
  const QzTest::RingParam ring(c);
  double const r = ring.r;
  // The general position is drawn first and the switch then overrides one part of it, so the
  // special cases keep a random value in the other coordinate: a point on the axis still has a
  // random height, and a point in the plane a random distance.
  double rho = rng.U(0, 3 * r), h = rng.U(-2 * r, 2 * r);
  switch (rng.Pick(6)) {
    case 0:
      rho = 0;
      break;
    case 1:
      h = 0;
      break;
    case 2:
      // Within a thousandth of the radius of the rim, where the disk's nearest point changes
      // between the foot and the rim.
      rho = r * rng.U(0.999, 1.001);
      break;
    default:
      break;
  }
  const Eigen::Vector3d q = ring.c + rho * ring.Radial(rng.U(0, 2 * M_PI)) + h * ring.n;
  return QzTest::FromEigen(q);
}

}  // namespace

TEST(CircleNearest, MatchesSampledOracle) {
  QzTest::Rng rng(1602);
  for (int i = 0; i < 300; ++i) {
    Circle c = QzTest::RandomCircle(rng);
    if (rng.Pick(5) == 0) c.m_dRadius = -c.m_dRadius;
    const SMat p = PointNear(rng, c);
    SCOPED_TRACE(Full(c) + " p " + Full(p));
    double const r = std::fabs(c.m_dRadius);
    // Rounding grows with the larger of the radius and the distance from the centre, so the
    // allowed error is tied to that and one factor fits circles over all the decades drawn.
    double const scale = std::fmax(r, p.Dist(c.origin));
    double const tol = 1e-9 * scale;

    SMat onRing, onDisk;
    double const dr = c.FindNearestPoint(p, onRing);
    EXPECT_TRUE(NearAbs(dr, RingOracle(c, p), tol));
    EXPECT_TRUE(QzTest::OnRing(c, onRing, 1e-12));
    EXPECT_TRUE(NearAbs(onRing.Dist(p), dr, tol)) << "the point realises the distance";

    double const dd = c.FindNearestDiscPoint(p, onDisk);
    EXPECT_TRUE(NearAbs(dd, DiskOracle(c, p), tol));
    EXPECT_TRUE(QzTest::OnDisk(c, onDisk, 1e-12));
    EXPECT_TRUE(NearAbs(onDisk.Dist(p), dd, tol));
    // The ring is part of the disk, so the disk can be no farther away than the ring.
    EXPECT_LE(dd, dr + tol);

    SMat out;
    // The flag is set only now because the two named functions above do not depend on it.
    // DistPoint has to follow it and return exactly the same number as the matching function, with
    // or without an output point.
    c.m_bDisk = rng.Coin();
    EXPECT_EQ(c.DistPoint(p, &out), c.m_bDisk ? dd : dr);
    EXPECT_EQ(c.DistPoint(p), c.m_bDisk ? dd : dr);
  }
}

TEST(CircleNearest, DegenerateCircles) {
  // A radius below 1e-10 is its centre.
  const Circle dot = MakeCircle({1, 2, 3}, {0, 0, 1}, 1e-11);
  SMat out;
  EXPECT_TRUE(NearAbs(dot.FindNearestPoint(SMat(1, 2, 8), out), 5, 1e-14));
  EXPECT_TRUE(out.Is(1, 2, 3, 0));
  // A zero normal: an answer, no exception.
  Circle flat = kUnit;
  // The point asked for is the centre as well, so neither the normal nor the point gives a
  // direction. The answer must still be one radius from the centre.
  flat.direction.SetAll(0);
  EXPECT_NO_THROW(flat.FindNearestPoint(SMat(0, 0, 0), out));
  EXPECT_NEAR(out.Norm(), 1, 1e-15);
}

TEST(CircleNearest, IsNormal) {
  const Circle c = kUnit;
  SMat p(1, 0, 0), radial(3, 0, 0), along(1, 1, 0), inside(0.5, 0, 0), up(0.5, 0, 4),
      aside(0.5, 1, 4), off(1, 0, 1);
  // With no first point the test is only whether the second one lies on the circle.
  EXPECT_TRUE(c.IsNormal(nullptr, &p));
  EXPECT_TRUE(c.IsNormal(&p, &radial));
  EXPECT_TRUE(c.IsNormal(&p, &off)) << "up the normal is orthogonal to the tangent too";
  EXPECT_FALSE(c.IsNormal(&p, &along));
  EXPECT_TRUE(c.IsNormal(&p, &p)) << "a zero direction";
  // A point within the disk but off the ring is judged against the disk, so the direction must run
  // along the normal: (0,0,4) does, while (0,1,4) has a part in the plane and does not.
  EXPECT_TRUE(c.IsNormal(&inside, &up));
  EXPECT_FALSE(c.IsNormal(&inside, &aside));
  EXPECT_FALSE(c.IsNormal(&off, &radial)) << "off the plane";
  // A circle of radius 0 has no tangent to be orthogonal to, so it accepts any pair, even one that
  // is off its plane.
  const Circle dot = MakeCircle({0, 0, 0}, {0, 0, 1}, 0);
  EXPECT_TRUE(dot.IsNormal(&off, &along));
}

// --- frame and sampling ---------------------------------------------------------------------

TEST(CircleFrame, FrameAndSamplesPlaceThePoints) {
  QzTest::Rng rng(1603);
  for (int i = 0; i < 50; ++i) {
    const Circle c = QzTest::RandomCircle(rng);
    SCOPED_TRACE(Full(c));
    Qz::Frame f;
    ASSERT_TRUE(c.GetFrame(f));
    EXPECT_TRUE(NearAbs(f.axes[2], c.direction, 1e-15));
    EXPECT_TRUE(f.origin == c.origin);
    EXPECT_TRUE(f.IsValid());
    // GetPoint's plane coordinates, placed by the frame, lie on the circle.
    SMat q;
    // The range goes past 2 pi on purpose of the check: GetPoint has to accept angles beyond one
    // turn. The coordinates become world coordinates only after ToGlobal, which changes them in
    // place.
    c.GetPoint(rng.U(0, 7), q);
    f.ToGlobal(q);
    EXPECT_TRUE(QzTest::OnRing(c, q, 1e-12));

    int const n = 1 + rng.Pick(40);
    std::vector<Ray> rays(n);
    // A marker in a field that sampling should not touch; it is read back below to show that only
    // origin and direction are written.
    for (Ray& r : rays) r.kind = 5;
    SMat axis0;
    ASSERT_TRUE(c.GetSampling(n, &axis0, rays.data()));
    Qz::CArray<SMat, SMat> pts;
    pts.SetSize(n);
    SMat axis0b;
    // Both forms must choose the same start and step, hence the exact comparisons of the axis and
    // of each point below.
    ASSERT_TRUE(c.GetSampling(pts, &axis0b));
    EXPECT_TRUE(axis0 == axis0b);
    EXPECT_TRUE(NearRel(rays[0].origin, c.origin + c.m_dRadius * axis0, 1e-12));
    for (int k = 0; k < n; ++k) {
      EXPECT_TRUE(QzTest::OnRing(c, rays[k].origin, 1e-12)) << k;
      EXPECT_TRUE(pts[k] == rays[k].origin) << k;
      EXPECT_TRUE(NearAbs(rays[k].direction, (rays[k].origin - c.origin) / c.m_dRadius, 1e-9));
      EXPECT_EQ(rays[k].kind, 5) << "the other fields stay";
    }
    // At least two samples are needed to read the second ray, and with exactly two the step is
    // half a turn, the same either way round. From three on the sense shows: for n = 4 a wrong
    // turn would give three quarters of the circle instead of one.
    if (n >= 3) {
      // Equal steps turning positively about the normal.
      EXPECT_TRUE(NearRel(c.GetTranslation(rays[0].origin, rays[1].origin),
                          2 * M_PI * c.m_dRadius / n, 1e-9));
    }
  }
  SMat untouched(7, 7, 7);
  // Zero samples count as success. The null array is not used and the axis is left unwritten, so a
  // caller may not rely on it after such a call.
  EXPECT_TRUE(kUnit.GetSampling(0, &untouched, nullptr));
  EXPECT_TRUE(untouched.Is(7, 7, 7));
  Circle flat = kUnit;
  flat.direction.SetAll(0);
  Ray r;
  EXPECT_FALSE(flat.GetSampling(1, nullptr, &r));
  Qz::Frame f;
  EXPECT_FALSE(flat.GetFrame(f)) << "no frame for a zero normal";
}

// --- intersections --------------------------------------------------------------------------

namespace {

// How often the height over the plane changes sign along 4096 samples of the circle.
int SignChanges(Circle const& c, Ray const& plane) {
  // The height over a plane is a constant plus one sine wave in the angle, so a full turn crosses
  // the plane twice or not at all. The last sample, k = 4096, is back at the start, so a crossing
  // in the final step is counted too.
  const QzTest::RingParam ring(c);
  const Eigen::Vector3d o = QzTest::ToEigen(plane.origin), m = QzTest::ToEigen(plane.direction);
  int changes = 0;
  double prev = (ring.At(0) - o).dot(m);
  for (int k = 1; k <= 4096; ++k) {
    double const h = (ring.At(k * 2 * M_PI / 4096) - o).dot(m);
    if ((h < 0) != (prev < 0)) ++changes;
    prev = h;
  }
  return changes;
}

::testing::AssertionResult OnPlane(Ray const& plane, SMat const& p, double tol) {
  // The plane's direction is a unit vector, which makes this product the signed distance. Unlike
  // in OnRing, the tolerance is absolute, so callers must scale it themselves.
  double const h = (p - plane.origin).Prod(plane.direction);
  if (std::fabs(h) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Full(p) << " is " << Full(h) << " off the plane";
}

}  // namespace

TEST(CircleIntersect, PlaneMatchesSignChanges) {
  QzTest::Rng rng(1604);
  for (int i = 0; i < 200; ++i) {
    const Circle c = QzTest::RandomCircle(rng);
    double const r = c.m_dRadius;
    // Planes passing within two radii of the centre.
    const Ray plane = MakeLine(c.origin + rng.Point(2 * r), rng.Unit());
    SCOPED_TRACE(Full(c) + " plane " + Full(plane.origin) + " " + Full(plane.direction));
    SMat pts[2];
    int const k = c.IntersectPlane(plane, pts);
    // This has to stop the test: the loop below reads pts[j] for each j under k, and the code 3
    // for a circle in the plane would run past the two entries.
    ASSERT_LE(k, 2);
    EXPECT_EQ(k, SignChanges(c, plane));
    double const tol = 1e-9 * std::fmax(1, r + c.origin.Norm());
    for (int j = 0; j < k; ++j) {
      EXPECT_TRUE(QzTest::OnRing(c, pts[j], 1e-9)) << j;
      EXPECT_TRUE(OnPlane(plane, pts[j], tol)) << j;
    }
    // The value 9 is a marker for outputs left unwritten. This form reports the same finding as a
    // yes or no, so it must agree with the count being above 0.
    SMat a(9, 9, 9), b(9, 9, 9);
    EXPECT_EQ(c.IntersectPlane(plane, a, b), k > 0);
    if (k == 0) {
      EXPECT_TRUE(a.Is(9, 9, 9, 0)) << "nothing written";
    }
  }
}

TEST(CircleIntersect, TwoPointFormWritesOnlyPointsOfBoth) {
  const Circle c = MakeCircle({0, 0, 0}, {0, 0, 1}, 2);
  SMat a(9, 9, 9), b(9, 9, 9);
  // Tangent: both outputs the touching point, not (0,0,0).
  ASSERT_TRUE(c.IntersectPlane(MakeLine({2, 0, 0}, {1, 0, 0}), a, b));
  EXPECT_TRUE(NearAbs(a, SMat(2, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(b, SMat(2, 0, 0), 1e-15));
  // In the plane: two opposite points of the circle.
  const Ray own = MakeLine({5, 5, 0}, {0, 0, -1});
  ASSERT_TRUE(c.IntersectPlane(own, a, b));
  EXPECT_TRUE(QzTest::OnRing(c, a, 1e-15));
  EXPECT_TRUE(NearAbs(a + b, SMat(0, 0, 0), 1e-15)) << "opposite";
  EXPECT_TRUE(OnPlane(own, a, 1e-15));
  // A circle tilted by 1e-6: still "in the plane" for the plane test, and the points reported
  // lie on both.
  const Circle tilted = MakeCircle({0, 0, 0}, {1e-6, 0, 1}, 3);
  const Ray flat = MakeLine({0, 0, 0}, {0, 0, 1});
  SMat p3[2];
  // The circle leaves the plane by up to 3 * 1e-6 = 3e-6, far more than the 1e-12 asked for below.
  // An arbitrary point of the circle would fail there; only the two where both planes cross, at y
  // = 3 and y = -3, pass.
  ASSERT_EQ(tilted.IntersectPlane(flat, p3), 3);
  ASSERT_TRUE(tilted.IntersectPlane(flat, a, b));
  EXPECT_TRUE(OnPlane(flat, a, 1e-12));
  EXPECT_TRUE(QzTest::OnRing(tilted, a, 1e-12));
  EXPECT_FALSE(c.IntersectPlane(MakeLine({3, 0, 0}, {1, 0, 0}), a, b));
}

namespace {

// A random pair of circles through the common point x. The location of the meeting points on
// the other circle is absolute on squares at 1e-10 up to the radius 100: between 1 and 100
// that asks for the points within 5e-13, more than their rounding always gives, so the radii
// are drawn below 1 and above 100.
void CirclesThrough(QzTest::Rng& rng, SMat const& x, Circle& c1, Circle& c2) {
  // The normal is drawn first because the centre depends on it: stepping one radius from x at
  // right angles to the normal keeps x in the plane and at distance r, so x is on the circle. The
  // lower exponent 2.01 gives about 102, just above the radius 100 to be avoided.
  for (Circle* c : {&c1, &c2}) {
    c->direction = rng.Unit();
    c->m_dRadius = rng.Coin() ? rng.Exp10(-3, 0) : rng.Exp10(2.01, 4);
    c->origin = x + c->m_dRadius * rng.Ortho(c->direction);
  }
}

}  // namespace

TEST(CircleIntersect, CirclesMeetingAtAPoint) {
  QzTest::Rng rng(1605);
  for (int i = 0; i < 300; ++i) {
    const SMat x = rng.Point(rng.Exp10(-3, 3));
    Circle c1, c2;
    CirclesThrough(rng, x, c1, c2);
    double const scale = std::fmax(x.Norm(), std::fmax(c1.m_dRadius, c2.m_dRadius));
    SCOPED_TRACE(Full(c1) + " and " + Full(c2) + " through " + Full(x));
    SMat a, b;
    int const k = c1.Intersect(c2, a, b);
    // Where c1 runs nearly along the other plane its meeting point is ill-conditioned (the
    // chord's end moves by the rounding over the sine of the angle), and the location band of
    // a small circle may miss it: found points are still checked.
    SMat tangent;
    c1.GetTangent(x, tangent);
    // The product of tangent and normal is the sine of the angle at which c1 crosses the other
    // plane. Above 0.1, about 6 degrees, the crossing is sharp enough that at least one point must
    // be found.
    if (std::fabs(tangent.Prod(c2.direction)) > 0.1) {
      ASSERT_GE(k, 1);
    }
    ASSERT_LE(k, 2);
    // Without a meeting point a and b hold nothing to check.
    if (k == 0) continue;
    double const tol = 1e-9 * scale;
    // On each circle within 1e-9 of the pair's scale: a small circle's point is as exact as
    // the large circle's plane intersection that found it.
    auto onRing = [&](Circle const& c, SMat const& p) {
      // OnRing multiplies its tolerance by its own scale, so it is divided out here and the bound
      // becomes the same absolute length for both circles. With a scale of 1000 for the pair, a
      // ring of radius 0.01 is checked to 1e-6.
      return QzTest::OnRing(c, p, tol / std::fmax(1, std::fabs(c.m_dRadius) + c.origin.Norm()));
    };
    // Both outputs are valid even when one point was found, because that point is then written to
    // both.
    for (SMat const* p : {&a, &b}) {
      EXPECT_TRUE(onRing(c1, *p));
      EXPECT_TRUE(onRing(c2, *p));
    }
    EXPECT_TRUE(a.Dist(x) <= tol || b.Dist(x) <= tol) << Full(a) << " " << Full(b);
  }
}

TEST(CircleIntersect, CirclesInOnePlaneAndMisses) {
  struct Row {
    char const* why;
    SMat c2;
    SMat n2;
    double r2;
    // The number of meeting points, or 3 when the circles are the same. In one plane it follows
    // from the centre distance d: 3 = 1 + 2 touches outside, 1 = 2 - 1 touches inside, and 0.1 is
    // less than 3 - 1, so the circles are nested.
    int want;
  };
  // The first circle: unit, at the origin, normal (0,0,1).
  const Row rows[] = {
      {"coplanar, two points", {1, 0, 0}, {0, 0, 1}, 1, 2},
      {"coplanar, opposite normal", {1, 0, 0}, {0, 0, -1}, 1, 2},
      {"coplanar, touching outside", {3, 0, 0}, {0, 0, 1}, 2, 1},
      {"coplanar, touching inside", {1, 0, 0}, {0, 0, 1}, 2, 1},
      {"coplanar, apart", {3, 0, 0}, {0, 0, 1}, 1, 0},
      {"coplanar, nested", {0.1, 0, 0}, {0, 0, 1}, 3, 0},
      {"concentric, other radius", {0, 0, 0}, {0, 0, 1}, 2, 0},
      {"identical", {0, 0, 0}, {0, 0, -1}, 1, 3},
      {"parallel planes", {0, 0, 1}, {0, 0, 1}, 1, 0},
      {"crossing planes, one point on the other", {1, 0, 1}, {1, 0, 0}, 1, 1},
      {"crossing planes, two points", {0, 0, 0}, {1, 0, 0}, 1, 2},
      {"the other's plane misses this circle", {0, 0, 5}, {1, 0, 0}, 1, 0},
      {"tangent to the other's plane, off the other", {1, 5, 0}, {1, 0, 0}, 1, 0},
  };
  for (Row const& r : rows) {
    const Circle o = MakeCircle(r.c2, r.n2, r.r2);
    SMat a(9, 9, 9), b(9, 9, 9);
    // In the row with one point on crossing planes, the plane x = 1 touches the unit circle at
    // (1,0,0). That is 1 below the other's centre (1,0,1), so it is on the other circle as well.
    // With the centre moved to (1,5,0) the same point is 5 away and is dropped.
    EXPECT_EQ(kUnit.Intersect(o, a, b), r.want) << r.why;
    if (r.want == 1 || r.want == 2) {
      EXPECT_TRUE(QzTest::OnRing(kUnit, a, 1e-12) && QzTest::OnRing(o, a, 1e-12)) << r.why;
      EXPECT_TRUE(QzTest::OnRing(kUnit, b, 1e-12) && QzTest::OnRing(o, b, 1e-12)) << r.why;
    } else {
      EXPECT_TRUE(a.Is(9, 9, 9, 0) && b.Is(9, 9, 9, 0)) << r.why << ": nothing written";
    }
  }
}

TEST(CircleIntersect, OnlyFoundPointsAreLocated) {
  // The other's plane x = 0 misses this circle; the other passes through (0,0,0), where the
  // points that the plane intersection did not set would read.
  const Circle c = MakeCircle({5, 0, 0}, {0, 0, 1}, 1);
  const Circle other = MakeCircle({0, 1, 0}, {1, 0, 0}, 1);
  SMat a, b;
  EXPECT_EQ(c.Intersect(other, a, b), 0);
  // Tangent to the other's plane at (0,0,0), which lies on the other: the one point, once.
  const Circle touching = MakeCircle({-1, 0, 0}, {0, 0, 1}, 1);
  ASSERT_EQ(touching.Intersect(other, a, b), 1);
  EXPECT_TRUE(NearAbs(a, SMat(0, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(b, SMat(0, 0, 0), 1e-15));
}

TEST(CircleIntersect, Cocentric) {
  SMat p[2] = {{9, 9, 9}, {9, 9, 9}};
  const Circle a = MakeCircle({1, 1, 1}, {0, 0, 1}, 2);
  EXPECT_EQ(a.IntersectCocentric(MakeCircle({1, 1, 1}, {0, 0, 1}, 3), p, 1e-10), 0);
  const Circle dot = MakeCircle({1, 1, 1}, {0, 0, 1}, 1e-12);
  // Two circles below the tolerance are both just their centre, so they share one point although
  // their normals differ.
  EXPECT_EQ(dot.IntersectCocentric(MakeCircle({1, 1, 1}, {1, 0, 0}, 0), p, 1e-10), 1);
  EXPECT_TRUE(p[0].Is(1, 1, 1, 0)) << "the common point is written";
  EXPECT_EQ(a.IntersectCocentric(MakeCircle({1, 1, 1}, {0, 0, -1}, 2), p, 1e-10), 3);
  // A tilt of 1e-9 between the normals still counts as one plane, and an opposite normal does too,
  // since the set of points is the same.
  EXPECT_EQ(a.IntersectCocentric(MakeCircle({1, 1, 1}, {0, 1e-9, 1}, 2), p, 1e-10), 3);
  // The planes cross in a line through the common centre, and the points are one radius along it
  // on either side: x = 1 - 2 = -1 and x = 1 + 2 = 3.
  ASSERT_EQ(a.IntersectCocentric(MakeCircle({1, 1, 1}, {0, 1, 0}, 2), p, 1e-10), 2);
  // Along n x n_other = (-1, 0, 0) first.
  EXPECT_TRUE(NearAbs(p[0], SMat(-1, 1, 1), 1e-15));
  EXPECT_TRUE(NearAbs(p[1], SMat(3, 1, 1), 1e-15));
}

TEST(CircleIntersect, CircleLocation) {
  struct Row {
    char const* why;
    Circle other;
    // For crossing planes this counts the points where the unit circle meets the other's plane and
    // that lie in the other's disk, rim included. In one plane the same names mean wholly inside,
    // partly inside and not inside.
    Circle::ECircleLocn want;
  };
  // This circle: unit ring at the origin, normal (0,0,1).
  const Row rows[] = {
      {"the other's plane misses", MakeCircle({5, 0, 0}, {1, 0, 0}, 9), Circle::eCircleNoneInside},
      {"both meeting points in the other", MakeCircle({0, 0, 0}, {1, 0, 0}, 2),
       Circle::eCircleTwoInside},
      {"both on the other", MakeCircle({0, 0, 0}, {1, 0, 0}, 1), Circle::eCircleTwoInside},
      {"one of them", MakeCircle({0, 1, 0}, {1, 0, 0}, 0.5), Circle::eCircleOneInside},
      {"neither", MakeCircle({0, 0, 3}, {1, 0, 0}, 1), Circle::eCircleNoneInside},
      {"tangent plane, touching point inside", MakeCircle({1, 0, 0}, {1, 0, 0}, 1),
       Circle::eCircleOneInside},
      {"coplanar, inside the other disk", MakeCircle({0.5, 0, 0}, {0, 0, 1}, 2),
       Circle::eCircleTwoInside},
      {"coplanar, the same circle", MakeCircle({0, 0, 0}, {0, 0, -1}, 1), Circle::eCircleTwoInside},
      {"coplanar, partly inside", MakeCircle({1, 0, 0}, {0, 0, 1}, 1), Circle::eCircleOneInside},
      {"coplanar, around a smaller disk", MakeCircle({0, 0, 0}, {0, 0, 1}, 0.5),
       Circle::eCircleNoneInside},
      {"coplanar, apart", MakeCircle({5, 0, 0}, {0, 0, 1}, 1), Circle::eCircleNoneInside},
  };
  // For the row with one of them inside, the plane x = 0 cuts the unit circle at (0,1,0) and
  // (0,-1,0). The other disk is centred on the first with radius 0.5, so the second, 2 away, is
  // out.
  for (Row const& r : rows) EXPECT_EQ(kUnit.GetCircleLocation(r.other), r.want) << r.why;
}

TEST(CircleIntersect, LocationAgainstPlane) {
  struct Row {
    char const* why;
    Circle c;
    Plane::ELineLocn want;
  };
  const Plane z0(0, 0, 0, 0, 0, 1);
  // A circle reaches radius times the sine of its tilt above and below its centre. For the normal
  // (1,0,1) and radius 1 that is about 0.71, so a centre at height 0.5 crosses the plane and one
  // at height 2 stays above it.
  const Row rows[] = {
      {"tilted through the plane", MakeCircle({0, 0, 0.5}, {1, 0, 1}, 1), Plane::eLnCrossing},
      {"tilted, clear above", MakeCircle({0, 0, 2}, {1, 0, 1}, 1), Plane::eLnAbove},
      {"parallel below", MakeCircle({0, 0, -2}, {0, 0, 1}, 1), Plane::eLnBelow},
      {"in the plane", MakeCircle({4, 4, 0}, {0, 0, -1}, 3), Plane::eLnInPlane},
      {"upright, centre on the plane", MakeCircle({0, 0, 0}, {1, 0, 0}, 1), Plane::eLnCrossing},
      {"a point on the plane, tilted", MakeCircle({0, 0, 0}, {1, 0, 1}, 1e-11), Plane::eLnInPlane},
      {"negative radius measures |r|", MakeCircle({0, 0, 0.5}, {1, 0, 1}, -1), Plane::eLnCrossing},
  };
  for (Row const& r : rows) EXPECT_EQ(r.c.GetLocationWRT(z0), r.want) << r.why;
  Circle flat = kUnit;
  flat.direction.SetAll(0);
  EXPECT_NO_THROW(flat.GetLocationWRT(z0));
}

TEST(CircleIntersect, LineThroughDisk) {
  const Circle c = MakeCircle({0, 0, 1}, {0, 0, 1}, 2);
  SMat pt(9, 9, 9);
  // The result is the distance along the line, from z = -3 up to the disk at z = 1. The point is
  // sqrt(2) from the axis, inside the radius 2. The circle is flagged as a ring, but its disk is
  // what is hit.
  EXPECT_NEAR(c.GetDiskIntersection(Ray(1, 1, -3, 0, 0, 1), &pt), 4, 1e-15);
  EXPECT_TRUE(NearAbs(pt, SMat(1, 1, 1), 1e-15));
  pt.Set(9, 9, 9);
  // A miss is reported by a special value and leaves the output point alone, so the return value
  // must be tested before the point is used.
  EXPECT_EQ(c.GetDiskIntersection(Ray(3, 0, 0, 0, 0, 1), &pt), Qz::kNoValue);
  EXPECT_EQ(c.GetDiskIntersection(Ray(0, 0, 0, 1, 0, 0), &pt), Qz::kNoValue) << "parallel";
  EXPECT_TRUE(pt.Is(9, 9, 9, 0));
  EXPECT_NEAR(c.GetDiskIntersection(Ray(2, 0, 2, 0, 0, -1)), 1, 1e-15) << "on the rim";
}

// --- definitions ----------------------------------------------------------------------------

TEST(CircleDefine, ThroughThreeRandomPoints) {
  QzTest::Rng rng(1606);
  for (int i = 0; i < 300; ++i) {
    double const scale = rng.Exp10(-3, 4);
    SMat p[3] = {rng.Point(scale), rng.Point(scale), rng.Point(scale)};
    SCOPED_TRACE(Full(p[0]) + " " + Full(p[1]) + " " + Full(p[2]));
    Circle c;
    ASSERT_TRUE(c.DefineFromThreePoints(p));
    EXPECT_GT(c.m_dRadius, 0);
    EXPECT_NEAR(c.direction.Norm(), 1, 1e-14);
    // OnRing scales by the radius plus the distance of the centre from the origin. Three points
    // nearly in line give a circle far larger than their own spread, and the error is then
    // measured against that size.
    for (SMat const& q : p) EXPECT_TRUE(QzTest::OnRing(c, q, 1e-8));
  }
}

TEST(CircleDefine, TwoPointsNormalOnTheNamedSide) {
  QzTest::Rng rng(1607);
  for (int i = 0; i < 300; ++i) {
    double const scale = rng.Exp10(-3, 4);
    SMat p[2] = {rng.Point(scale), rng.Point(scale)};
    const SMat d = p[1] - p[0];
    SMat normal = rng.Unit();
    // Half the normals are general and lean towards the chord, the others are at right angles to
    // it. The first kind cannot be used as the circle's normal as it stands, which is why only its
    // sense is checked at the end.
    if (rng.Coin()) normal = rng.Ortho(d / d.Norm());
    double const h = d.Norm() / 2;
    // At least half the chord, as no smaller circle can reach both points; at exactly that value
    // the centre is the midpoint.
    double const radius = h * rng.U(1, 5);
    SCOPED_TRACE(Full(p[0]) + " " + Full(p[1]) + " normal " + Full(normal) + " r " + Full(radius));
    Circle c;
    ASSERT_TRUE(c.DefineTwoPointsNormal(p, normal, radius));
    EXPECT_NEAR(c.m_dRadius, radius, 1e-15 * radius);
    for (SMat const& q : p) EXPECT_TRUE(QzTest::OnRing(c, q, 1e-9));
    SMat side;
    // Two circles of a given radius pass through the points, and this vector names the wanted one.
    // For (-1,0,0), (1,0,0) and normal (0,0,1) it is (0,2,0), so with radius 2 the centre is (0,
    // sqrt(3), 0). The slack below grows with the square of the scale, because the product
    // multiplies two lengths.
    side.CrossProd(normal, d);
    EXPECT_GE((c.origin - 0.5 * (p[0] + p[1])).Prod(side), -1e-9 * scale * scale);
    EXPECT_GT(c.direction.Prod(normal), 0) << "the normal keeps its sense";
  }
}

TEST(CircleDefine, FailuresLeaveTheCircle) {
  const Circle before = MakeCircle({5, 6, 7}, {0, 1, 0}, 3);
  struct Row {
    char const* why;
    SMat p0, p1, normal;
    double radius;
  };
  const Row rows[] = {
      {"normal not unit", {-1, 0, 0}, {1, 0, 0}, {0, 0, 2}, 1},
      {"coincident points", {1, 1, 1}, {1, 1, 1}, {0, 0, 1}, 1},
      {"radius below the half chord", {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.5},
      {"normal along the chord", {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 2},
  };
  for (Row const& r : rows) {
    Circle c = before;
    SMat p[2] = {r.p0, r.p1};
    EXPECT_FALSE(c.DefineTwoPointsNormal(p, r.normal, r.radius)) << r.why;
    // The outcome must be all or nothing: a refused definition may not leave a new normal or
    // radius behind, so a caller can go on using the old circle.
    EXPECT_TRUE(c.IsSame(before, 1e-15)) << r.why << ": changed";
  }
  // Within 1e-8 below the half chord the radius is raised to it.
  Circle c;
  SMat p[2] = {{-1, 0, 0}, {1, 0, 0}};
  ASSERT_TRUE(c.DefineTwoPointsNormal(p, SMat(0, 0, 1), 1 - 5e-9));
  EXPECT_EQ(c.m_dRadius, 1);
  EXPECT_TRUE(NearAbs(c.origin, SMat(0, 0, 0), 1e-15));
  // Points nearly collinear: the triangle has a frame, the plane circle through them none.
  // The normal must not have been replaced by then.
  Circle three = before;
  // The third point is only 3e-10 off the line through the other two, so the failure comes late,
  // after part of the work has succeeded.
  SMat q[3] = {{0, 0, 0}, {1, 0, 0}, {2, 3e-10, 0}};
  EXPECT_FALSE(three.DefineFromThreePoints(q));
  EXPECT_TRUE(three.IsSame(before, 1e-15));
  // Both definitions refuse null points.
  EXPECT_FALSE(c.DefineTwoPointsNormal(nullptr, SMat(0, 0, 1), 1));
  EXPECT_FALSE(c.DefineFromThreePoints(nullptr));
}

// --- bad input ------------------------------------------------------------------------------

TEST(CircleBadInput, AnswersWithoutThrowing) {
  // A zero normal, a point-sized circle and both: every member answers (only the arc length
  // and GetAnyPoint let the zero-vector exception through, tested above), as do planes and
  // circles with a zero normal and points at the centre.
  Circle flat = kUnit, dot = MakeCircle({0, 0, 0}, {0, 0, 1}, 0), flatDot = dot;
  flat.direction.SetAll(0);
  flatDot.direction.SetAll(0);
  // Built with a valid normal and zeroed afterwards, because MakeLine normalises the direction it
  // is given.
  Ray zeroPlane = MakeLine({0, 0, 0}, {0, 0, 1});
  zeroPlane.direction.SetAll(0);
  const Ray planes[] = {MakeLine({0, 0, 0}, {0, 0, 1}), MakeLine({0.5, 0, 0}, {1, 0, 0}),
                        zeroPlane};
  const SMat c(0, 0, 0), p(1, 0, 0), q(0, 1, 0);
  for (Circle const& k : {flat, dot, flatDot}) {
    SCOPED_TRACE(Full(k));
    SMat out, pts[3], a, b;
    EXPECT_NO_THROW(k.GetTangent(c, out));
    EXPECT_NO_THROW(k.InsideArc(p, q, c));
    EXPECT_NO_THROW(k.IsOpposite(p, c));
    EXPECT_NO_THROW(k.IsAfter(p, q));
    EXPECT_NO_THROW(k.GetTranslation(p, q));
    SMat m = p;
    EXPECT_NO_THROW(k.Translate(1, m));
    // A turn by 1/radius with radius 0 would be infinite, so not throwing is not enough: the
    // coordinates must remain usable numbers.
    EXPECT_TRUE(m.IsFinite());
    EXPECT_NO_THROW(k.FindNearestDiscPoint(c, out));
    SMat cc = c, qq = q;
    EXPECT_NO_THROW(k.IsNormal(&cc, &qq));
    Qz::Frame f;
    EXPECT_NO_THROW(k.GetFrame(f));
    Ray rays[3];
    EXPECT_NO_THROW(k.GetSampling(3, &out, rays));
    for (Ray const& plane : planes) {
      EXPECT_NO_THROW(k.IntersectPlane(plane, pts));
      EXPECT_NO_THROW(k.IntersectPlane(plane, a, b));
      EXPECT_NO_THROW(k.GetDiskIntersection(plane, &a));
    }
    // Each pair is tried in both orders because the roles differ: one circle is cut by the plane
    // of the other, so a zero normal has a different effect on either side.
    for (Circle const& o : {kUnit, flat, dot, MakeCircle({0, 0, 0}, {1, 0, 0}, 1)}) {
      EXPECT_NO_THROW(k.Intersect(o, a, b));
      EXPECT_NO_THROW(o.Intersect(k, a, b));
      EXPECT_NO_THROW(k.IntersectCocentric(o, pts, 1e-10));
      EXPECT_NO_THROW(o.IntersectCocentric(k, pts, 1e-10));
      EXPECT_NO_THROW(k.GetCircleLocation(o));
      EXPECT_NO_THROW(o.GetCircleLocation(k));
    }
    Plane zero(0, 0, 0, 0, 0, 1);
    zero.direction.SetAll(0);
    EXPECT_NO_THROW(k.GetLocationWRT(zero));
    // The definitions change the circle they are called on, so they run on a copy and the loop's
    // own circle keeps its degenerate state.
    Circle d = k;
    SMat same[3] = {p, p, p}, two[2] = {p, q};
    EXPECT_FALSE(d.DefineFromThreePoints(same)) << "coincident points";
    EXPECT_FALSE(d.DefineTwoPointsNormal(two, SMat(0, 0, 0), 1)) << "a zero normal";
  }
}

// --- dumps ----------------------------------------------------------------------------------

namespace {

std::string NameOf(char const* what, void const* p) {
  char buf[40];
  // The address is cut to 32 bits to fit eight hex digits, so on a 64-bit platform 0x7ffc12345678
  // is shown as 12345678. The dump's name has to be formed in the same way to match.
  std::snprintf(buf, sizeof buf, "%s %08x", what,
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)));
  return buf;
}

}  // namespace

TEST(CircleDump, OutlinePlacedByItsFrame) {
  // The viewer has to exist before the dump is made, since CreateDump returns null when there is
  // none.
  Qz::RecordingViewer viewer;
  Circle c = MakeCircle({1, 2, 3}, {0, 1, 1}, 2);
  Qz::ISection* s = c.CreateDump(true);
  ASSERT_NE(s, nullptr);
  Qz::RecordingSection* rec = viewer.Sections().front();
  ASSERT_EQ(static_cast<Qz::ISection*>(rec), s);
  EXPECT_EQ(rec->Kind(), Qz::kSectionLines);
  // The outline has 96 equal steps plus a last point that repeats the first to close it. Point 24
  // is therefore a quarter turn, (0,2,0) in local coordinates.
  ASSERT_EQ(rec->Points().size(), 97u);
  EXPECT_TRUE(NearAbs(SMat(rec->Points()[0].data()), SMat(2, 0, 0), 0));
  EXPECT_TRUE(NearAbs(SMat(rec->Points()[24].data()), SMat(0, 2, 0), 1e-13));
  for (auto const& q : rec->Points()) {
    // The points are stored in the plane of the section, with height 0, and reach the circle's
    // place only through the section's frame.
    EXPECT_EQ(q[2], 0);
    EXPECT_TRUE(QzTest::OnRing(c, SMat(rec->ToGlobal(q).data()), 1e-14));
  }
  EXPECT_TRUE(NearAbs(SMat(rec->Points()[96].data()), SMat(rec->Points()[0].data()), 1e-13))
      << "closed";
  EXPECT_TRUE(NearAbs(SMat(rec->Axis(2).data()), c.direction, 1e-15));
  ASSERT_EQ(rec->Material().size(), 3u);
  for (auto const& [i, abc] : rec->Material()) {
    EXPECT_LT(i, 3);
    EXPECT_EQ(abc[0], 0.f);
    EXPECT_EQ(abc[2], 0.f);
  }
  ASSERT_EQ(rec->Children().size(), 1u);
  Qz::RecordingSection* axis = rec->Children()[0];
  ASSERT_NE(axis, nullptr);
  // The axis is drawn from the centre along the normal, as long as the radius, which is 2 here.
  EXPECT_TRUE(NearAbs(SMat(axis->Points()[1].data()), c.origin + 2 * c.direction, 1e-15));
  EXPECT_EQ(axis->RefCount(), 1u) << "the parent holds the only reference";
  // Dropping the caller's reference must bring the count to 0, so the dump itself keeps none. The
  // viewer's record can still be read afterwards.
  s->Release();
  EXPECT_EQ(rec->RefCount(), 0u);

  // Without the axis there is no child.
  Qz::ISection* bare = c.CreateDump(false);
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(viewer.LastCreated()->Children().empty());
  bare->Release();
}

TEST(CircleDump, ShownByDp) {
  Qz::RecordingViewer viewer;
  Circle c = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  c.Dp();
  ASSERT_EQ(viewer.Shows().size(), 1u);
  auto const& show = viewer.Shows().back();
  // The shown item is tied to the address of the dumped object, so it belongs to this circle and
  // not to a temporary.
  EXPECT_EQ(show.owner, reinterpret_cast<std::uintptr_t>(&c));
  EXPECT_EQ(show.flag, -1);
  EXPECT_EQ(show.mode, 0);
  ASSERT_NE(show.section, nullptr);
  EXPECT_EQ(show.section->Name(), NameOf("Circle", &c));
  EXPECT_TRUE(show.section->Children().empty());
  EXPECT_EQ(show.section->RefCount(), 0u) << "Dp releases its dump";
}

TEST(CircleDump, PlaneDrawnAsCircle) {
  Qz::RecordingViewer viewer;
  Plane p(1, 1, 1, 1, 0, 0);
  p.Dp(3);
  ASSERT_EQ(viewer.Shows().size(), 1u);
  auto const& show = viewer.Shows().back();
  EXPECT_EQ(show.owner, reinterpret_cast<std::uintptr_t>(&p));
  EXPECT_EQ(show.flag, -1);
  ASSERT_NE(show.section, nullptr);
  Qz::RecordingSection* s = show.section;
  EXPECT_EQ(s->Name(), NameOf("Plane", &p));
  ASSERT_EQ(s->Points().size(), 97u);
  EXPECT_TRUE(NearAbs(SMat(s->Points()[0].data()), SMat(3, 0, 0), 0));
  // An arbitrary point of the outline, placed by the frame. It has to lie in the plane and 3 from
  // the plane's point, which shows that the argument of Dp is the radius.
  const SMat g(s->ToGlobal(s->Points()[10]).data());
  EXPECT_TRUE(p.Contains(g, 1e-14)) << "the outline lies in the plane";
  EXPECT_NEAR(g.Dist(p.origin), 3, 1e-14);
  ASSERT_EQ(s->Children().size(), 1u) << "the normal as the axis";
  // From (1,1,1) along the normal (1,0,0) by the radius 3, which ends at (4,1,1).
  EXPECT_TRUE(NearAbs(SMat(s->Children()[0]->Points()[1].data()), SMat(4, 1, 1), 1e-15));

  // Dp() keeps working: the unit circle.
  p.Dp();
  EXPECT_NEAR(viewer.Shows().back().section->Points()[0][0], 1, 0);
}

TEST(CircleDump, NothingWithoutAViewerOrAnInterface) {
  Circle c;
  EXPECT_EQ(c.CreateDump(true), nullptr);
  c.Dp();  // no viewer: nothing happens
  for (Qz::GUID const* iid :
       {&Qz::IID_IPointSet, &Qz::IID_IFrame, &Qz::IID_IFrame2, &Qz::IID_IMaterial}) {
    // A fresh viewer for each round, so that exactly one interface is hidden at a time and the
    // list of sections starts empty.
    Qz::RecordingViewer viewer;
    viewer.HideInterface(*iid);
    EXPECT_EQ(c.CreateDump(false), nullptr);
    // The section is created before the missing interface is noticed, so it appears in the record.
    // The failing path has to release it, or its count would stay above 0.
    ASSERT_EQ(viewer.Sections().size(), 1u);
    EXPECT_EQ(viewer.Sections()[0]->RefCount(), 0u) << "the section is given up";
  }
}
