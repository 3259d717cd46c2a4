// Distances at the ends of the range of double: coordinates whose differences, squares or
// normals overflow. A distance within the range comes back finite and right to rounding,
// one beyond it is +inf, and neither is ever NaN or the no-value marker.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/testing.h"
#include <zumbra/zumbra.h>

using namespace Qz;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A triangle spanning [-h, h] along x and [0, h] along y, in the plane z = 0.
Triangle3D Wide(double h) {
  return Triangle3D(SMat(-h, 0, 0), SMat(h, 0, 0), SMat(0, h, 0));
}

}  // namespace

TEST(TriangleRange, CollinearTriangleFarFromThePoint) {
  // The squared distance to the sides overflowed and no side was taken: 1e307, no point.
  const Triangle3D t(SMat(0, 0, 0), SMat(2, 0, 0), SMat(1, 0, 0));
  for (double z : {1e155, 1e200, 1e308}) {
    SCOPED_TRACE(QzTest::Full(z));
    SMat nearest;
    EXPECT_TRUE(QzTest::NearRel(t.Dist(SMat(0.5, 0, z), &nearest), z, 1e-15));
    EXPECT_TRUE(QzTest::NearAbs(nearest, SMat(0.5, 0, 0), 1e-15));
    SimplPoint rec;
    EXPECT_TRUE(QzTest::NearRel(t.Dist(SMat(0.5, 0, z), &nearest, &rec), z, 1e-15));
    EXPECT_TRUE(QzTest::NearAbs(nearest, SMat(0.5, 0, 0), 1e-15));
    EXPECT_TRUE(QzTest::NearAbs(rec.m_pt, SMat(0.5, 0, 0), 1e-15));
    // A segment over it, parallel to the sides, answers the same pair.
    const Segment s(SMat(0.5, -1, z), SMat(0.5, 1, z));
    DistContext ctx(true, true);
    EXPECT_TRUE(QzTest::NearRel(t.Dist(const_cast<Segment&>(s), ctx), z, 1e-15));
    EXPECT_TRUE(QzTest::NearAbs(*ctx.Pt(true), SMat(0.5, 0, 0), 1e-15));
  }
}

TEST(TriangleRange, LargeTrianglesKeepTheirNormal) {
  // The unnormalised normal's square overflowed from extents of about 1e77: the foot over
  // the inside was lost and a side answered (1e100 gave 5.59e99 for 5e99).
  for (double h : {1e70, 1e100, 1e200, 1e300, 1.7e308}) {
    SCOPED_TRACE(QzTest::Full(h));
    const Triangle3D t(SMat(0, 0, 0), SMat(h, 0, 0), SMat(0, h, 0));
    const SMat p(0.25 * h, 0.25 * h, 0.5 * h);
    SMat nearest;
    EXPECT_TRUE(QzTest::NearRel(t.Dist(p, &nearest), 0.5 * h, 1e-15));
    EXPECT_TRUE(QzTest::NearRel(nearest, SMat(0.25 * h, 0.25 * h, 0), 1e-15));
    SimplPoint rec;
    EXPECT_TRUE(QzTest::NearRel(t.Dist(p, &nearest, &rec), 0.5 * h, 1e-15));
    EXPECT_EQ(rec.m_nLocn, SimplPointBase::eSpInside);
    // A segment standing over the inside: its lower end's height.
    Segment s(p, SMat(0.25 * h, 0.25 * h, 0.75 * h));
    DistContext ctx(true, true);
    EXPECT_TRUE(QzTest::NearRel(t.Dist(s, ctx), 0.5 * h, 1e-15));
    EXPECT_TRUE(QzTest::NearRel(*ctx.Pt(true), SMat(0.25 * h, 0.25 * h, 0), 1e-15));
    EXPECT_TRUE(QzTest::NearRel(*ctx.Pt(false), p, 1e-15));
  }
}

TEST(TriangleRange, DifferencesBeyondTheRange) {
  // Vertices at +-1.7e308: the sides' differences are beyond double.
  const Triangle3D t = Wide(1.7e308);
  SMat nearest;
  EXPECT_TRUE(QzTest::NearRel(t.Dist(SMat(0, 1e308, 1e308), &nearest), 1e308, 1e-15));
  EXPECT_TRUE(QzTest::NearRel(nearest, SMat(0, 1e308, 0), 1e-15));
  // A segment piercing it (length 1.6e308, within the range).
  Segment pierce(SMat(0, 1e307, 8e307), SMat(0, 1e307, -8e307));
  DistContext ctx(true, true);
  EXPECT_EQ(t.Dist(pierce, ctx), 0);
  EXPECT_TRUE(QzTest::NearRel(*ctx.Pt(true), SMat(0, 1e307, 0), 1e-15));
  // A point beyond the range of any distance from it: +inf, not NaN.
  const Triangle3D far(SMat(-1.7e308, 0, 0), SMat(-1.6e308, 0, 0), SMat(-1.7e308, 1e307, 0));
  EXPECT_EQ(far.Dist(SMat(1.7e308, 0, 0), &nearest), kInf);
  EXPECT_TRUE(QzTest::NearRel(nearest, SMat(-1.6e308, 0, 0), 1e-15));
}

TEST(SegmentRange, DifferencesBeyondTheRange) {
  // Ends of opposite signs near the largest double: the difference overflowed in the
  // direction, and every distance to the segment came out NaN.
  const Segment a(SMat(-1.7e308, 0, 0), SMat(-1e307, 0, 0));
  const Segment b(SMat(1e307, 1e308, 0), SMat(1.7e308, 1e308, 0));
  SMat pa, pb;
  SegmentPoint rec[2];
  double const want = std::hypot(2e307, 1e308);
  EXPECT_TRUE(QzTest::NearRel(a.DistSegm(b, &pa, &pb, rec), want, 1e-15));
  EXPECT_TRUE(QzTest::NearRel(pa, SMat(-1e307, 0, 0), 1e-15));
  EXPECT_TRUE(QzTest::NearRel(pb, SMat(1e307, 1e308, 0), 1e-15));
  EXPECT_EQ(rec[0].m_eLocn, Segment::eSegEnd);
  EXPECT_EQ(rec[1].m_eLocn, Segment::eSegStart);
  EXPECT_EQ(a.SquareDistSegment(b), kInf);  // the square is beyond double
  EXPECT_TRUE(QzTest::NearRel(a.Dist(SMat(1.7e308, 1e307, 0), &pa), 1.7e308 + 1e307, 1e-15));
  EXPECT_TRUE(QzTest::NearRel(pa, SMat(-1e307, 0, 0), 1e-15));
  // A segment of length beyond 1.3e154 squared but within the range keeps its length.
  const Segment c(SMat(-1.7e308, 0, 0), SMat(1.5e307, 0, 0));
  EXPECT_TRUE(QzTest::NearRel(c.length, 1.7e308 + 1.5e307, 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(c.direction, SMat(1, 0, 0), 1e-15));
  // Points beyond the range of any distance: +inf.
  const Segment d(SMat(1.7e308, 0, 0), SMat(1.7e308, 1, 0));
  EXPECT_EQ(a.DistSegm(d), kInf);
}

TEST(PlaneRange, HeightsBeyondTheRangeOfTheDifference) {
  Plane pl;
  pl.origin = SMat(-1.7e308, 0, 0);
  pl.direction = SMat(0, 0, 1);
  SMat foot;
  EXPECT_EQ(pl.Dist(SMat(1.7e308, 0, 5), &foot), 5);
  EXPECT_TRUE(QzTest::NearAbs(foot, SMat(1.7e308, 0, 0), 0));
  Segment s(SMat(1.7e308, 0, 5), SMat(1.6e308, 0, 7));
  DistContext ctx(true, true);
  EXPECT_EQ(pl.Dist(s, ctx), 5);
  EXPECT_TRUE(QzTest::NearAbs(*ctx.Pt(true), SMat(1.7e308, 0, 0), 0));
}
