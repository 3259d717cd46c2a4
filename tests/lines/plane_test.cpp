// Plane, PlaneEqn and PlaneArray: construction, the widened side band, line and segment
// locations, the plane-to-segment distance, the converters, mirrors and equations.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <zumbra/lines.h>
#include <zumbra/frames.h>
#include <zumbra/lines.h>
#include <zumbra/suite/base/range.h>

#include "common/raises.h"
#include "common/testing.h"

using Qz::CInvalidArgException;
using Qz::DistContext;
using Qz::Frame;
using Qz::Plane;
using Qz::PlaneArray;
using Qz::PlaneEqn;
using Qz::Range;
using Qz::Range2D;
using Qz::Ray;
using Qz::Segment;
using Qz::SMat;

namespace {

// z = h with the normal (0, 0, 1).
Plane Horizontal(double h) {
  return Plane(0, 0, h, 0, 0, 1);
}

}  // namespace

TEST(PlaneBuild, Constructors) {
  const Plane d;
  EXPECT_TRUE(QzTest::NearAbs(d.direction, SMat(1, 0, 0), 0));
  EXPECT_EQ(d.kind, -1);
  // Three numbers are a normal through the global origin, and this constructor normalises: (0, 3,
  // 4) has length 5 and becomes (0, 0.6, 0.8).
  const Plane n(0, 3, 4);
  EXPECT_TRUE(QzTest::NearAbs(n.origin, SMat(0, 0, 0), 0));
  EXPECT_TRUE(QzTest::NearAbs(n.direction, SMat(0, 0.6, 0.8), 1e-15));
  // A zero normal has no length to divide by, so it must come out as zeros and not as NaN.
  const Plane z(0, 0, 0);
  EXPECT_TRUE(QzTest::NearAbs(z.direction, SMat(0, 0, 0), 0)) << "a zero normal stays as given";

  // Unlike the constructor from three numbers, the record keeps its normal of length 5. A caller
  // that needs a unit normal has to normalise it.
  const Qz::Plane_Qz rec = {1, 2, 3, 0, 0, 5};
  const Plane fromRec(rec);
  EXPECT_TRUE(QzTest::NearAbs(fromRec.direction, SMat(0, 0, 5), 0))
      << "the record is taken as it is";
  Ray r(SMat(1, 1, 1), SMat(1, 1, 2));
  // The tag travels by some routes and not by others: construction from a Ray and assignment carry
  // the 9, copy construction resets it to -1. Replacing an assignment by a copy construction
  // therefore loses the tag.
  r.kind = 9;
  EXPECT_EQ(Plane(r).kind, 9);
  Plane p(r);
  EXPECT_EQ(Plane(p).kind, -1) << "copy construction leaves the tag unset";
  Plane q;
  q = p;
  EXPECT_EQ(q.kind, 9);
}

namespace {

// A plane interface that answers with fixed numbers.
struct FixedPlane : Qz::IPlane_Qz {
  // Offers no further interface, so Init has to manage with GetPoint and GetNormal.
  Qz::HRESULT QueryInterface(Qz::REFIID, void** out) override {
    *out = nullptr;
    return Qz::E_NOINTERFACE;
  }
  // The count is a constant because the object lives on the stack of the test and must not be
  // deleted by a Release.
  Qz::ULONG AddRef() override { return 1; }
  Qz::ULONG Release() override { return 1; }
  Qz::HRESULT GetPoint(double* x, double* y, double* z) override {
    *x = 1, *y = 2, *z = 3;
    return Qz::S_OK;
  }
  // The normal has length 2 on purpose, so that a normalising Init would show.
  Qz::HRESULT GetNormal(double* x, double* y, double* z) override {
    *x = 0, *y = 2, *z = 0;
    return Qz::S_OK;
  }
};

}  // namespace

TEST(PlaneBuild, InitFromInterface) {
  Plane p;
  // A null interface is accepted, and the plane still reads as the default one afterwards.
  p.Init(nullptr);
  EXPECT_TRUE(QzTest::NearAbs(p.direction, SMat(1, 0, 0), 0));
  FixedPlane iface;
  p.Init(&iface);
  EXPECT_TRUE(QzTest::NearAbs(p.origin, SMat(1, 2, 3), 0));
  EXPECT_TRUE(QzTest::NearAbs(p.direction, SMat(0, 2, 0), 0)) << "stored as it comes";
}

TEST(PlaneBuild, DefineFromThreePoints) {
  Plane p;
  // The order of the points sets the side the normal points to: (b - a) x (c - a) = (1, 0, 0) x
  // (0, 1, 0) = (0, 0, 1). The first point becomes the origin.
  SMat a(0, 0, 5), b(1, 0, 5), c(0, 1, 5);
  EXPECT_TRUE(p.Define(a, b, c));
  EXPECT_TRUE(QzTest::NearAbs(p.origin, SMat(0, 0, 5), 0));
  EXPECT_TRUE(QzTest::NearAbs(p.direction, SMat(0, 0, 1), 1e-15));

  struct Row {
    const char* why;
    SMat p1, p2, p3;
  };
  // Each row has no unique plane. In the second, the third point is exactly twice the second one;
  // in the last, the third point is 5e-11 away from the x axis, inside the limit of 1e-10.
  const Row rows[] = {
      {"first two equal", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
      // Rounding made these a plane with normal (1, 0, 0).
      {"collinear, rounded", {0, 0, 0}, {1, 3, 5}, {2, 6, 10}},
      {"third within 1e-10 of the line", {0, 0, 0}, {1, 0, 0}, {7, 5e-11, 0}},
  };
  for (Row r : rows) {
    // The starting normal (0, 1, 0) differs from the default (1, 0, 0) and from what rounding
    // would give, so finding it again proves that a failed Define leaves the direction alone.
    Plane q(0, 1, 0);
    EXPECT_FALSE(q.Define(r.p1, r.p2, r.p3)) << r.why;
    EXPECT_TRUE(QzTest::NearAbs(q.direction, SMat(0, 1, 0), 0)) << r.why;
  }
}

TEST(PlaneBuild, PassPlaneAndCoplanarity) {
  Plane p;
  Ray line(SMat(0, 0, 1), SMat(1, 0, 1));
  SMat off(0, 3, 1), on(5, 0, 1);
  // The line runs along x and the point lies off it towards +y, which gives x cross y = +z.
  EXPECT_TRUE(p.PassPlane(line, off));
  EXPECT_TRUE(QzTest::NearAbs(p.direction, SMat(0, 0, 1), 1e-15));
  // A point on the line fixes no plane. In contrast to Define, the failure does not keep the old
  // direction but zeroes it, so the result must be checked before the plane is used again.
  EXPECT_FALSE(p.PassPlane(line, on));
  EXPECT_TRUE(QzTest::NearAbs(p.direction, SMat(0, 0, 0), 0));

  SMat a(0, 0, 5), b(1, 0, 5), c(0, 1, 5), d(7, -3, 5), e(7, -3, 5.001);
  EXPECT_TRUE(Plane::IsCoplanar(a, b, c, d));
  EXPECT_FALSE(Plane::IsCoplanar(a, b, c, e));
  // The points a, b and m lie on one line, and a line and one further point always share a plane.
  // The answer is therefore true even for e, which was rejected with a, b and c for being 0.001
  // off.
  SMat m(2, 0, 5);
  EXPECT_TRUE(Plane::IsCoplanar(a, b, m, e)) << "three collinear points first";
  SMat r1(0, 0, 0), r2(1, 3, 5), r3(2, 6, 10), r4(0, 0, 1);
  EXPECT_TRUE(Plane::IsCoplanar(r1, r2, r3, r4)) << "collinear under rounding";
}

TEST(PlaneBuild, FrameAndPlaneIntersection) {
  const Plane p(1, 2, 3, 0, 0, -1);
  Frame f;
  // The plane's point becomes the frame's origin and its normal becomes axis 2; the other two axes
  // are left open here and only have to make the frame valid.
  p.GetFrame(f);
  EXPECT_TRUE(QzTest::NearAbs(f.GetOrigin(), SMat(1, 2, 3), 0));
  EXPECT_TRUE(QzTest::NearAbs(f.GetAxis(2), SMat(0, 0, -1), 1e-15));
  EXPECT_TRUE(f.IsValid());

  Plane a = Horizontal(0), b(1, 0, 0, 1, 0, 0);
  Ray line;
  // The direction agrees with the cross product of the two normals in call order, (0, 0, 1) x (1,
  // 0, 0) = (0, 1, 0). The line found is x = 1, z = 0.
  EXPECT_TRUE(a.GetPlaneIntersection(b, line));
  EXPECT_TRUE(QzTest::NearAbs(line.origin, SMat(1, 0, 0), 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(line.direction, SMat(0, 1, 0), 1e-15));
}

TEST(PlaneSide, WidenedBand) {
  const Plane p = Horizontal(0);
  struct Row {
    const char* why;
    double z, tol;
    Plane::ELocn want;
  };
  // The band is one and a half times the tolerance on either side. With a tolerance of 1 the limit
  // is 1.5, so 1.4 still counts as on the plane and -1.6 does not.
  const Row rows[] = {
      {"inside the band 1.5e-10", 1.2e-10, 1e-10, Plane::ePlOn},
      {"beyond the band", 2e-10, 1e-10, Plane::ePlAbove},
      {"below", -2e-10, 1e-10, Plane::ePlBelow},
      {"far above", 4, 1e-10, Plane::ePlAbove},
      {"a wide tolerance", 1.4, 1, Plane::ePlOn},
      {"just past a wide band", -1.6, 1, Plane::ePlBelow},
  };
  for (Row const& r : rows) EXPECT_EQ(p.GetPointLocation(SMat(3, -2, r.z), r.tol), r.want) << r.why;
  EXPECT_TRUE(p.Contains(SMat(1, 1, 1e-11), 1e-10));
  EXPECT_FALSE(p.Contains(SMat(1, 1, 2e-10), 1e-10));
}

TEST(PlaneSide, LinesAndSegments) {
  Plane p = Horizontal(0);
  Ray below(SMat(0, 0, -2), SMat(1, 0, -2)), in(SMat(0, 0, 0), SMat(1, 1, 0));
  // Both defining points are below the plane, yet the answer is crossing: the ray counts as an
  // endless line, and at 0.1 of height per unit of x it reaches z = 0 at x = 20.
  Ray tilted(SMat(0, 0, -2), SMat(1, 0, -1.9));
  EXPECT_EQ(p.GetLocation(below), Plane::eLnBelow);
  EXPECT_EQ(p.GetLocation(in), Plane::eLnInPlane);
  EXPECT_EQ(p.GetLocation(tilted), Plane::eLnCrossing);

  struct Row {
    const char* why;
    SMat a, b;
    double h;
    Plane::ESegmLocn want;
  };
  // One end on the plane and the other off it is touching; crossing needs the ends on opposite
  // sides. The height h moves the plane, so that the same segment from z = 0 to z = 2 is touching
  // for h = 0 and below for h = 5.
  const Row rows[] = {
      {"across", {0, 0, -1}, {0, 0, 1}, 0, Plane::eSgCrossing},
      {"touching", {0, 0, 0}, {0, 0, 2}, 0, Plane::eSgTouching},
      {"below z = 5", {0, 0, 0}, {0, 0, 2}, 5, Plane::eSgBelow},
      {"above", {0, 0, 1}, {3, 0, 2}, 0, Plane::eSgAbove},
      {"in the plane", {0, 0, 0}, {3, 4, 0}, 0, Plane::eSgInPlane},
  };
  for (Row const& r : rows) {
    Plane q = Horizontal(r.h);
    Segment s(r.a, r.b);
    EXPECT_EQ(q.GetSegmentLocation(s), r.want) << r.why;
  }

  SMat x;
  double t = 0;
  // The parameter t is a distance from the start and not a fraction: the segment is 4 long and
  // meets z = 0 after 1, where a fraction would be 0.25.
  Segment s(SMat(1, 1, -1), SMat(1, 1, 3));
  EXPECT_TRUE(p.GetSegmentIntersection(s, x, &t));
  EXPECT_NEAR(t, 1, 1e-15);
  EXPECT_TRUE(QzTest::NearAbs(x, SMat(1, 1, 0), 1e-15));
  // Starting at height 1 and going up, the carrier line meets the plane 1 before the start, hence
  // t = -1. It is written even though the segment itself misses, so a changed t does not mean a
  // hit.
  Segment high(SMat(1, 1, 1), SMat(1, 1, 3));
  EXPECT_FALSE(p.GetSegmentIntersection(high, x, &t)) << "the carrier line meets it before P";
  EXPECT_NEAR(t, -1, 1e-15);
  Segment flat(SMat(1, 1, 1), SMat(2, 1, 1));
  EXPECT_FALSE(p.GetSegmentIntersection(flat, x));
  // The same segment taken as an endless line does meet the plane, at the point the bounded query
  // refused.
  EXPECT_TRUE(p.GetInfLineIntersection(high, x, &t));
  EXPECT_TRUE(QzTest::NearAbs(x, SMat(1, 1, 0), 1e-15));
}

TEST(PlaneDistance, SegmentUnderAContext) {
  Plane p = Horizontal(0);
  // Ends on opposite sides: the nearer end (1 away) was reported; the segment crosses.
  Segment across(SMat(0, 0, -1), SMat(0, 0, 1));
  DistContext ctx;
  EXPECT_EQ(p.Dist(across, ctx), 0);
  EXPECT_EQ(ctx.m_dMinDist, 0);
  // Pt(true) is the point on the plane and Pt(false) the one on the segment; at a crossing they
  // coincide.
  EXPECT_TRUE(QzTest::NearAbs(*ctx.Pt(true), SMat(0, 0, 0), 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(*ctx.Pt(false), SMat(0, 0, 0), 1e-15));

  // The height goes from -1 to 3, so the crossing is a quarter of the way along: (2, 0, -1) + 0.25
  // * (-2, 4, 4) = (1.5, 1, 0).
  Segment slanted(SMat(2, 0, -1), SMat(0, 4, 3));
  SMat onPlane, onSeg;
  DistContext mine;
  // With these pointers set, the two points land in the caller's own variables, which must outlive
  // the call to Dist.
  mine.m_pPt1 = &onPlane;
  mine.m_pPt2 = &onSeg;
  EXPECT_EQ(p.Dist(slanted, mine), 0);
  EXPECT_TRUE(QzTest::NearAbs(onPlane, SMat(1.5, 1, 0), 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(onSeg, SMat(1.5, 1, 0), 1e-15));

  // Both above: the nearer end and its projection, the context lowered only when larger.
  Segment above(SMat(1, 1, 2), SMat(4, 0, 0.5));
  DistContext lower(true, true);
  // The minimum of 0.3 is already below the distance of 0.5. Dist still returns 0.5 and writes
  // both points, so after such a call the points do not belong to the minimum kept in the context.
  lower.m_dMinDist = 0.3;
  EXPECT_EQ(p.Dist(above, lower), 0.5);
  EXPECT_EQ(lower.m_dMinDist, 0.3);
  EXPECT_TRUE(QzTest::NearAbs(*lower.Pt(true), SMat(4, 0, 0), 0));
  EXPECT_TRUE(QzTest::NearAbs(*lower.Pt(false), SMat(4, 0, 0.5), 0));
  EXPECT_TRUE(lower.IsLocal(true));

  // A segment in the plane: distance 0 at an end.
  Segment in(SMat(1, 1, 0), SMat(4, 0, 0));
  DistContext c2;
  EXPECT_EQ(p.Dist(in, c2), 0);
}

TEST(PlaneVectors, ProjectAndMirror) {
  Plane p = Horizontal(5);
  SMat v(1, 2, 3);
  // Only the part along the normal is removed; the plane's height of 5 plays no role for a vector.
  EXPECT_TRUE(p.ProjectVector(v));
  EXPECT_TRUE(QzTest::NearAbs(v, SMat(1, 2, 0), 0));
  // A vector along the normal would project to zero, so the call answers false and leaves it as it
  // was.
  SMat n(0, 0, -2);
  EXPECT_FALSE(p.ProjectVector(n));
  EXPECT_TRUE(QzTest::NearAbs(n, SMat(0, 0, -2), 0));

  SMat q(1, 2, 3);
  // A point is reflected about the height 5, so z = 3 goes to 5 + 2 = 7. For the vector below only
  // the sign of z changes, and a ray combines both: its origin goes from 1 to 9 and its direction
  // turns over.
  p.Mirror(q);
  EXPECT_TRUE(QzTest::NearAbs(q, SMat(1, 2, 7), 1e-15));
  SMat w(1, 2, 3);
  p.MirrorVector(w);
  EXPECT_TRUE(QzTest::NearAbs(w, SMat(1, 2, -3), 0));
  Ray r(SMat(0, 0, 1), SMat(0, 0, 2));
  p.MirrorRay(r);
  EXPECT_TRUE(QzTest::NearAbs(r.origin, SMat(0, 0, 9), 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(r.direction, SMat(0, 0, -1), 0));
}

TEST(PlaneVectors, MirrorOfAFrame) {
  // Reflection in the plane x + y = 0 maps (x, y, z) to (-y, -x, z), which takes the origin (3, 0,
  // 1) to (0, -3, 1) and axis 0 to (0, -1, 0).
  const Plane p(0, 0, 0, 1, 1, 0);
  Frame f;
  f.SetOrigin(SMat(3, 0, 1));
  Frame plain = f;
  plain.Mirror(p, false);
  EXPECT_TRUE(QzTest::NearAbs(plain.GetOrigin(), SMat(0, -3, 1), 1e-14));
  EXPECT_TRUE(QzTest::NearAbs(plain.GetAxis(0), SMat(0, -1, 0), 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(plain.GetAxis(1), SMat(-1, 0, 0), 1e-15));
  EXPECT_TRUE(QzTest::NearAbs(plain.GetAxis(2), SMat(0, 0, 1), 1e-15));
  EXPECT_FALSE(plain.IsPositive()) << "a reflection reverses the handedness";

  Frame kept = f;
  // With true the frame stays right-handed: axis 2, which lies in the mirror plane and would not
  // move, is turned over to make up for the reflection.
  kept.Mirror(p, true);
  EXPECT_TRUE(QzTest::NearAbs(kept.GetAxis(2), SMat(0, 0, -1), 1e-15));
  EXPECT_TRUE(kept.IsPositive());
}

TEST(PlaneVectors, RemainingCoordinate) {
  Plane p(0, 0, 6, 1, 2, 3);                    // x + 2y + 3z = 18 after normalising
  // The first two arguments number the known coordinates and the last two are their values, in the
  // same order; the result is the third coordinate. Here 3 + 2 * 3 + 3z = 18 gives z = 3.
  EXPECT_NEAR(p.GetVal(0, 1, 3, 3), 3, 1e-14);  // z for x = 3, y = 3
  EXPECT_NEAR(p.GetVal(2, 0, 2, 6), 3, 1e-14);  // y for z = 2, x = 6
  // The plane x = 0 contains a whole line of z values for a given x and y, so there is no single
  // answer and 0 stands for none. The caller cannot tell it from a real 0.
  Plane vertical(0, 0, 0, 1, 0, 0);
  EXPECT_EQ(vertical.GetVal(0, 1, 1, 1), 0) << "no component along z";
  EXPECT_EQ(p.GetVal(0, 7, 1, 1), 0) << "a coordinate number past 2";

  Range2D box(Range(0, 2), Range(-1, 1));
  Range out;
  p.GetValueRange(0, 1, box, out);
  // x + 2y largest at (2, 1): z = (18 - 4)/3; smallest at (0, -1): z = 20/3.
  EXPECT_NEAR(out.m_min, 14.0 / 3, 1e-13);
  EXPECT_NEAR(out.m_max, 20.0 / 3, 1e-13);
  // Turning the sign of the x component moves the extremes to other corners of the box, so
  // GetValueRange has to choose the corner by the signs and cannot use fixed ones.
  Plane down(0, 0, 6, -1, 2, 3);
  down.GetValueRange(0, 1, box, out);
  // -x + 2y largest at (0, 1), smallest at (2, -1).
  EXPECT_NEAR(out.m_min, (18 - 2) / 3.0, 1e-13);
  EXPECT_NEAR(out.m_max, (18 + 4) / 3.0, 1e-13);
  // The range left by the call before is overwritten with 0 to 0, not kept.
  vertical.GetValueRange(0, 1, box, out);
  EXPECT_EQ(out.m_min, 0);
  EXPECT_EQ(out.m_max, 0);
}

TEST(PlaneCodes, Converters) {
  // The tables hold {input, expected} as plain integers, so renumbering an enumerator breaks them
  // even where the names still agree. An input past the known codes, such as the 4 here, gives 0.
  const int line[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
  for (auto const& r : line) EXPECT_EQ(Plane::ToLineLocation(Plane::ELocn(r[0])), r[1]) << r[0];
  const int segm[][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 3}, {9, 0}};
  for (auto const& r : segm) EXPECT_EQ(Plane::ToSegmLocn(Plane::ELocn(r[0])), r[1]) << r[0];
  const int obj[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 5}, {4, 0}};
  for (auto const& r : obj) EXPECT_EQ(Plane::ToObjectLocn(Plane::ELocn(r[0])), r[1]) << r[0];
  const int corner[][2] = {{0, 0}, {1, 5}, {2, 7}, {3, 3}, {4, 3}, {5, 1}, {6, 0}};
  for (auto const& r : corner)
    EXPECT_EQ(Plane::ToPlaneLocation(Qz::Corner2D::ECornerLocn(r[0])), r[1]) << r[0];

  // Each row is {one end, other end, result}. An end with code 0 makes the result 0, and the pair
  // 1 and 3 gives 7 in either order.
  const int pairs[][3] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {3, 3, 5}, {2, 2, 3},
                          {2, 1, 6}, {3, 2, 6}, {1, 3, 7}, {3, 1, 7}};
  for (auto const& r : pairs)
    EXPECT_EQ(Plane::GetSegmLocn(Plane::ELocn(r[0]), Plane::ELocn(r[1])), r[2]) << r[0] << r[1];

  Plane p;
  // The opposite exchanges 1 with 5 and 2 with 4, while 0, 3, 6 and 7 are their own opposites;
  // applying it twice gives back the start.
  const int opp[][2] = {{0, 0}, {1, 5}, {5, 1}, {2, 4}, {4, 2}, {3, 3}, {6, 6}, {7, 7}};
  for (auto const& r : opp) EXPECT_EQ(p.GetOppositeLocation(Plane::ESegmLocn(r[0])), r[1]) << r[0];
}

TEST(PlaneEquation, EvaluateAndTransforms) {
  PlaneEqn d;
  EXPECT_EQ(d.a, 1);
  EXPECT_EQ(d.d, 0);
  // Evaluate does not divide by the length of the normal: 2z - 4 is 0 at z = 2 but 0.2 at z = 2.1,
  // twice the distance. Scaling by 0.5 below changes all four coefficients, so the plane stays the
  // same.
  PlaneEqn e(0, 0, 2, -4);
  EXPECT_EQ(e.Evaluate(SMat(1, 1, 2)), 0);
  EXPECT_TRUE(e.Satisfies(SMat(1, 1, 2)));
  EXPECT_FALSE(e.Satisfies(SMat(1, 1, 2.1)));
  e *= 0.5;
  EXPECT_EQ(e.c, 1);
  EXPECT_EQ(e.d, -2);

  // The plane z = 2 of a turned and moved frame, to global and back: points of the local
  // plane map onto points of the global one.
  Frame f;
  // The two directions given are neither of unit length nor at right angles, since their dot
  // product is 1, so SetAxes has to produce an orthonormal frame from them for the round trip to
  // hold.
  f.SetAxes(0, SMat(1, 1, 0), 2, SMat(0, 1, 1), true);
  f.SetOrigin(SMat(1, -2, 3));
  PlaneEqn g(0, 0, 2, -4);
  // ToGlobal also normalises, which is why the way back ends at (0, 0, 1, -2) and not at the
  // original (0, 0, 2, -4).
  g.ToGlobal(&f);
  EXPECT_NEAR(std::sqrt(g.a * g.a + g.b * g.b + g.c * g.c), 1, 1e-15);
  // The three points are not on one line, so together they pin down the whole plane.
  for (SMat local : {SMat(0, 0, 2), SMat(3, -1, 2), SMat(-2, 5, 2)}) {
    SMat global = local;
    f.ToGlobal(global);
    EXPECT_NEAR(g.Evaluate(global), 0, 1e-13);
  }
  g.ToLocal(&f);
  EXPECT_NEAR(g.a, 0, 1e-15);
  EXPECT_NEAR(g.b, 0, 1e-15);
  EXPECT_NEAR(g.c, 1, 1e-15);
  EXPECT_NEAR(g.d, -2, 1e-14);
  // A null frame means no change of coordinates.
  g.ToLocal(nullptr);
  EXPECT_NEAR(g.d, -2, 1e-14);

  PlaneEqn zero(0, 0, 0, 1);
  zero.ToGlobal(&f);  // the plane x = 0 of the frame instead
  const SMat x0 = f.GetAxis(0);
  EXPECT_NEAR(zero.a, x0.x, 1e-15);
  EXPECT_NEAR(zero.Evaluate(f.GetOrigin()), 0, 1e-14);

  // The ray is read as a point and a normal: direction (0, 0, 1) through z = 3 gives z - 3 = 0.
  Ray r(SMat(0, 0, 3), SMat(0, 0, 4));
  PlaneEqn fromRay;
  r.GetPlaneEquation(fromRay);
  EXPECT_EQ(fromRay.c, 1);
  EXPECT_EQ(fromRay.d, -3);
}

TEST(PlaneArrayCopy, DeepWithTags) {
  PlaneArray a;
  a.Add(Horizontal(1));
  a.Add(Plane(1, 2, 3, 0, 1, 0));
  a[0].kind = 11;
  a[1].kind = 12;
  PlaneArray b(a);
  ASSERT_EQ(b.GetSize(), 2);
  EXPECT_EQ(b[0].kind, 11);
  EXPECT_EQ(b[1].kind, 12);
  EXPECT_TRUE(QzTest::NearAbs(b[1].origin, SMat(1, 2, 3), 0));
  b[0].origin.z = 9;
  EXPECT_EQ(a[0].origin.z, 1) << "deep copy";

  PlaneArray c;
  // Three elements are put in first, so the assignment of two has to shrink the array. Position 2
  // was valid before it and must raise after it.
  c.Add(Plane());
  c.Add(Plane());
  c.Add(Plane());
  c = a;
  EXPECT_EQ(c.GetSize(), 2);
  EXPECT_EQ(c[1].kind, 12);
  EXPECT_TRUE(QzTest::Raises([&] { (void)c[2]; }, RUNTIME_CLASS(CInvalidArgException)))
      << "a bad position raises";
}
