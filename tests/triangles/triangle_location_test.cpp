// Where a point lies against a triangle: in its plane, in its prism, on which side of its
// plane; and the records that carry the answers.
#include <gtest/gtest.h>

#include <cmath>

#include <zumbra/zumbra.h>

using namespace Qz;

namespace {

const SMat O(0, 0, 0), X(1, 0, 0), Y(0, 1, 0);
Triangle3D Unit() {
  return Triangle3D(O, X, Y);
}
// The same triangle with its vertices the other way round (clockwise about +z).
Triangle3D Reversed() {
  return Triangle3D(O, Y, X);
}

}  // namespace

TEST(TriangleLocation, InThePlane) {
  struct Row {
    char const* why;
    SMat p;
    int want, index;
  };
  const Row rows[] = {
      {"inside", {0.25, 0.25, 0}, SimplPointBase::eSpInside, -1},
      {"off the plane", {0.25, 0.25, 1}, SimplPointBase::eSpOffPlane, -1},
      {"outside", {2, 2, 0}, SimplPointBase::eSpOutside, -1},
      {"on side 0", {0.5, 0, 0}, SimplPointBase::eSpSide, 0},
      {"within the 2D band of side 1", {0.5 + 3e-9, 0.5, 0}, SimplPointBase::eSpSide, 1},
      {"at vertex 2", {0, 1, 0}, SimplPointBase::eSpCorner, 2},
      // The bands alone decide: a point 1e-4 outside is outside, not drawn onto the side.
      {"just outside side 2", {-1e-4, 0.5, 0}, SimplPointBase::eSpOutside, -1},
  };
  for (Row const& r : rows) {
    for (Triangle3D const& t : {Unit(), Reversed()}) {
      EXPECT_EQ(t.GetPointLocation(r.p, nullptr, kTol), r.want) << r.why;
      SimplPoint rec(r.p);
      rec.m_dTol = kTol2D;  // the band GetPointLocation uses
      EXPECT_EQ(t.GetPointLocation2(rec), r.want) << r.why;
    }
    SimplPoint rec(r.p);
    rec.m_dTol = kTol2D;
    Unit().GetPointLocation2(rec);
    EXPECT_EQ(rec.m_nIndex, r.index) << r.why;
  }
  const Triangle3D collinear(O, X, SMat(2, 0, 0));
  EXPECT_EQ(collinear.GetPointLocation(SMat(0.5, 0, 0), nullptr, kTol),
            SimplPointBase::eSpUndefined);
  SimplPoint untouched(SMat(0.5, 0, 0));
  untouched.m_nLocn = SimplPointBase::eSpCorner;
  EXPECT_EQ(collinear.GetPointLocation2(untouched), SimplPointBase::eSpUndefined);
  EXPECT_EQ(untouched.m_nLocn, SimplPointBase::eSpCorner);
}

TEST(TriangleLocation, RecordReceivesTheClassification) {
  const Triangle3D t = Unit();
  SimplPoint rec(SMat(0.3, 1e-9, 0));
  rec.m_dTol = 1e-8;
  rec.m_bSidePosn = true;
  ASSERT_EQ(t.GetPointLocation2(rec), SimplPointBase::eSpSide);
  EXPECT_EQ(rec.m_nIndex, 0);
  EXPECT_NEAR(rec.m_dSidePosn, 0.3, 1e-12);
  EXPECT_NEAR(rec.m_aSideDist[0], 1e-9, 1e-15);
  EXPECT_NEAR(rec.m_aCornerDist[1], 0.7, 1e-9);
  // The work triangle holds the projection the call made, on this thread.
  EXPECT_NEAR(Triangle3D::m_tri2D.m_pt[1].x, 1, 1e-15);

  // With the in-plane flag the plane test is skipped.
  SimplPoint above(SMat(0.25, 0.25, 3));
  EXPECT_EQ(t.GetPointLocation2(above), SimplPointBase::eSpOffPlane);
  above.m_bInPlane = true;
  EXPECT_EQ(t.GetPointLocation2(above), SimplPointBase::eSpInside);

  // A given normal is normalised before the plane test.
  double longer[3] = {0, 0, 7};
  EXPECT_EQ(t.GetPointLocation(SMat(0.25, 0.25, 5e-11), longer, kTol), SimplPointBase::eSpInside);
}

TEST(TriangleLocation, Prism) {
  struct Row {
    char const* why;
    SMat p;
    bool insideTest;
    int want, index;
  };
  const Row rows[] = {
      {"on side 0", {0.5, 0, 0}, false, SimplPointBase::eSpSide, 0},
      {"above vertex 0: on the prism's edge", {0, 0, 5}, false, SimplPointBase::eSpCorner, 0},
      {"above vertex 1", {1, 0, -2}, false, SimplPointBase::eSpCorner, 1},
      {"high over the inside", {0.25, 0.25, 7}, false, SimplPointBase::eSpInside, -1},
      {"beside side 1", {1, 1, 0}, false, SimplPointBase::eSpOutside, -1},
      {"inside test on a side", {0.5, 0, 0}, true, SimplPointBase::eSpBoundary, -1},
      {"inside test inside", {0.2, 0.2, 1}, true, SimplPointBase::eSpInside, -1},
      {"inside test outside", {-1, 0.2, 1}, true, SimplPointBase::eSpOutside, -1},
  };
  for (Row const& r : rows) {
    Triangle3D t = Unit();
    SimplPoint rec(r.p);
    rec.m_bInsideTest = r.insideTest;
    ASSERT_TRUE(t.GetPrizmPointLocation(rec, kTol)) << r.why;
    EXPECT_EQ(rec.m_nLocn, r.want) << r.why;
    EXPECT_EQ(rec.m_nIndex, r.index) << r.why;
    EXPECT_TRUE(t.HasNormal()) << "the computed normal is stored";
  }
  SimplPoint rec(SMat(0.4, 0, 1));
  rec.m_bSidePosn = true;
  ASSERT_TRUE(Unit().GetPrizmPointLocation(rec, kTol));
  EXPECT_NEAR(rec.m_dSidePosn, 0.4, 1e-15);
}

// A stored normal of the other sign used to turn the prism inside out.
TEST(TriangleLocation, PrismIgnoresTheSignOfTheStoredNormal) {
  for (SMat const& n : {SMat(0, 0, 1), SMat(0, 0, -1)}) {
    for (Triangle3D t : {Unit(), Reversed()}) {
      t.SetNormal(n);
      SimplPoint in(SMat(0.2, 0.2, 3)), out(SMat(2, 2, 3));
      ASSERT_TRUE(t.GetPrizmPointLocation(in, kTol));
      ASSERT_TRUE(t.GetPrizmPointLocation(out, kTol));
      EXPECT_EQ(in.m_nLocn, SimplPointBase::eSpInside);
      EXPECT_EQ(out.m_nLocn, SimplPointBase::eSpOutside);
    }
  }
}

TEST(TriangleLocation, PrismOfThinAndFlatTriangles) {
  // Thinner than the band: every point touches all three side planes; the library tolerance
  // has no finer answer, a wider one looks again with the fixed band.
  const Triangle3D sliver(O, SMat(4, 0, 0), SMat(2, 1e-11, 0));
  SimplPoint rec(SMat(2, 4e-12, 1));
  EXPECT_FALSE(sliver.GetPrizmPointLocation(rec, kTol));
  EXPECT_FALSE(sliver.GetPrizmPointLocation(rec, 1e-9));
  const Triangle3D thin(O, SMat(4, 0, 0), SMat(2, 1e-9, 0));
  SimplPoint mid(SMat(2, 5e-10, 1));
  ASSERT_TRUE(thin.GetPrizmPointLocation(mid, 1e-9));  // touches all three at 1.5e-9
  EXPECT_EQ(mid.m_nLocn, SimplPointBase::eSpInside);
  const Triangle3D flat(O, X, SMat(2, 0, 0));
  EXPECT_FALSE(flat.GetPrizmPointLocation(rec, kTol));
  EXPECT_FALSE(flat.HasNormal());
}

TEST(TriangleLocation, PrismSidesAndPlaneSides) {
  const Triangle3D t = Unit();
  Ray side;
  ASSERT_TRUE(t.GetPrizmSide(1, side));
  EXPECT_TRUE(side.origin.IsSame(X));
  EXPECT_TRUE(side.direction.IsSame(SMat(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-15));  // outwards
  EXPECT_FALSE(t.GetPrizmSide(3, side));
  EXPECT_FALSE(Triangle3D(O, O, X).GetPrizmSide(0, side));

  EXPECT_EQ(t.GetPtLocation3D(SMat(3, 3, 1), nullptr, kTol), Plane::ePlAbove);
  EXPECT_EQ(t.GetPtLocation3D(SMat(3, 3, -1), nullptr, kTol), Plane::ePlBelow);
  EXPECT_EQ(t.GetPtLocation3D(SMat(3, 3, 0), nullptr, kTol), Plane::ePlOn);
  // Within the tolerance the test is angular: a point steeply above P0 is above, one as
  // high but far away is on the plane, and one too near P0 for a direction is on it too.
  EXPECT_EQ(t.GetPtLocation3D(SMat(1e-10, 0, 5e-11), nullptr, kTol), Plane::ePlAbove);
  EXPECT_EQ(t.GetPtLocation3D(SMat(1, 0, 5e-11), nullptr, kTol), Plane::ePlOn);
  EXPECT_EQ(t.GetPtLocation3D(SMat(0, 0, 5e-11), nullptr, kTol), Plane::ePlOn);
  double down[3] = {0, 0, -2};
  EXPECT_EQ(t.GetPtLocation3D(SMat(3, 3, 1), down, kTol), Plane::ePlBelow);
}

TEST(TriangleLocation, CodeConverters) {
  EXPECT_TRUE(Triangle3D::IsOnEdge(SimplPointBase::eSpBoundary));
  EXPECT_FALSE(Triangle3D::IsOnEdge(SimplPointBase::eSpInside));
  EXPECT_EQ(Triangle3D::ToLocn3D(Plane::eSgNone), Plane::ePlNone);
  EXPECT_EQ(Triangle3D::ToLocn3D(Plane::eSgBelow), Plane::ePlBelow);
  EXPECT_EQ(Triangle3D::ToLocn3D(Plane::eSgAbove), Plane::ePlAbove);
  EXPECT_EQ(Triangle3D::ToLocn3D(Plane::eSgCrossing), Plane::ePlOn);
  const Plane::ELocn want[] = {Plane::ePlNone, Plane::ePlAbove, Plane::ePlOn,    Plane::ePlOn,
                               Plane::ePlOn,   Plane::ePlOn,    Plane::ePlBelow, Plane::ePlNone};
  for (int v = 0; v < 8; ++v)
    EXPECT_EQ(Triangle3D::To3DLocn(static_cast<Corner2D::ELocn>(v)), want[v]) << v;
  EXPECT_EQ(SimplPointBase::IntToLocn(6), SimplPointBase::eSpOffPlane);
  EXPECT_EQ(SimplPointBase::IntToLocn(-1), SimplPointBase::eSpUndefined);
  EXPECT_EQ(SimplPointBase::Location2DTo3D(Tri2DPoint::eT2Near), SimplPointBase::eSpReserved4);
  EXPECT_EQ(SimplPointBase::Location2DTo3D(Tri2DPoint::eT2Undefined), SimplPointBase::eSpUndefined);
}

TEST(SimplPointRecord, ResetCopyAndCompare) {
  SimplPoint a(SMat(1, 2, 3));
  a.m_nLocn = SimplPointBase::eSpSide, a.m_nIndex = 2;
  a.m_bSidePosn = a.m_bInsideTest = a.m_bInPlane = true;
  a.m_dSidePosn = 0.5, a.m_dMark = 4, a.m_dTol = 1e-6, a.m_dCapture = 0.1;
  a.SetBaricentric(Bar(0.2, 0.3, 0.5));
  double sd[3] = {1, 2, 3};
  a.SetSideDist(sd);
  a.m_aCornerDist[1] = 7;

  SimplPoint b;
  b.Copy(a);  // the result of a classification, not its parameters
  EXPECT_EQ(b.m_nLocn, SimplPointBase::eSpSide);
  EXPECT_EQ(b.m_dSidePosn, 0.5);
  EXPECT_TRUE(b.m_bBarValid);
  EXPECT_EQ(b.m_aSideDist[2], 3);
  EXPECT_EQ(b.m_dCapture, 0.1);
  EXPECT_EQ(b.m_aCornerDist[1], -1);
  EXPECT_FALSE(b.m_bSidePosn);
  EXPECT_EQ(b.m_dTol, kTol);
  SimplPoint c;
  c.CopyInMembers(a);
  EXPECT_TRUE(c.m_bSidePosn && c.m_bInsideTest && c.m_bInPlane);
  EXPECT_EQ(c.m_dTol, 1e-6);
  EXPECT_EQ(c.m_nLocn, SimplPointBase::eSpInside);

  EXPECT_TRUE(a.IsSame(b));
  b.m_nIndex = 1;
  EXPECT_FALSE(a.IsSame(b));
  EXPECT_TRUE(a.IsSame2(b));
  EXPECT_TRUE(a.IsValidSidePosn());

  a.Reset();
  EXPECT_EQ(a.m_nLocn, SimplPointBase::eSpSide);  // kept
  EXPECT_TRUE(a.m_pt.Is(1, 2, 3));
  EXPECT_FALSE(a.m_bSidePosn);
  EXPECT_EQ(a.m_dCapture, 0.0002);
  EXPECT_EQ(a.m_aSideDist[0], -1);
  EXPECT_EQ(a.m_dMark, -1);

  SimplPointBase p(SMat(0, 0, 0)), q(SMat(1, 0, 0)), r(SMat(0, 2, 0));
  EXPECT_NEAR(p.GetAngle(&q, &r), kHalfPi, 1e-14);
  EXPECT_EQ(p.GetAngle(&p, &r), kNoAngle);  // no direction towards itself
  EXPECT_EQ(p.GetAngle(nullptr, &r), kNoAngle);
}

TEST(SimplPointRecord, BarycentricQueries) {
  SimplPoint p;
  p.m_nLocn = SimplPointBase::eSpInside;
  EXPECT_TRUE(p.IsInsideOpen(kTol));
  p.SetBaricentric(Bar(0, 1, 0));
  EXPECT_FALSE(p.IsInsideOpen(kTol));
  EXPECT_EQ(p.GetCorner(1e-6), 1);
  p.SetBaricentric(Bar(1.5, -1, 0.5));
  EXPECT_TRUE(p.IsOutsideClosed(kTol));
  p.UpdatePointFromBaricentric(Unit());
  EXPECT_TRUE(p.m_pt.IsSame(SMat(-1, 0.5, 0), 1e-15));

  SimplPoint near;
  EXPECT_FALSE(near.IsNearEdge());
  near.m_aCornerDist[2] = 5e-6;
  EXPECT_TRUE(near.IsNearEdge());
  near.m_nLocn = SimplPointBase::eSpSide;
  EXPECT_FALSE(near.IsNearEdge());
}

TEST(SimplPointRecord, Snapping) {
  Triangle3D t = Unit();
  {
    SimplPoint p(SMat(0.5, 1e-5, 0));
    p.m_aSideDist[0] = 1e-5, p.m_aSideDist[1] = 0.35, p.m_aSideDist[2] = 0.5;
    double cornerTol[3] = {1e-4, 1e-4, 1e-4};
    EXPECT_TRUE(p.StickGeometry(t, cornerTol));
    EXPECT_EQ(p.m_nLocn, SimplPointBase::eSpSide);
    EXPECT_EQ(p.m_nIndex, 0);
    EXPECT_FALSE(p.StickGeometry(t, cornerTol));  // already on that side
  }
  {
    // Near vertex 1: both of its sides are within the capture distance; a known corner
    // distance below the corner tolerance wins first.
    SimplPoint p(SMat(1 - 1e-5, 1e-5, 0));
    p.m_aSideDist[0] = 1e-5, p.m_aSideDist[1] = 1e-6;
    EXPECT_TRUE(p.StickGeometry(t, nullptr));
    EXPECT_EQ(p.m_nIndex, 1);  // the nearer of side 0 and its follower
    p.m_nLocn = SimplPointBase::eSpInside;
    p.m_aCornerDist[1] = 1.4e-5;
    double cornerTol[3] = {1e-4, 1e-4, 1e-4};
    EXPECT_TRUE(p.StickGeometry(t, cornerTol));
    EXPECT_EQ(p.m_nLocn, SimplPointBase::eSpCorner);
    EXPECT_EQ(p.m_nIndex, 1);
  }
  {
    SimplPoint p(SMat(0.3, 0.2, 0));
    EXPECT_TRUE(p.StickToSideModify(0, t));
    EXPECT_TRUE(p.m_pt.IsSame(SMat(0.3, 0, 0), 1e-15));
    EXPECT_EQ(p.m_nLocn, SimplPointBase::eSpSide);
    SimplPoint q(SMat(1 - 1e-5, 0.2, 0));
    EXPECT_TRUE(q.StickToSideModify(0, t));
    EXPECT_EQ(q.m_nLocn, SimplPointBase::eSpCorner);
    EXPECT_EQ(q.m_nIndex, 1);
    EXPECT_TRUE(q.m_pt.IsSame(X, 0));
    EXPECT_FALSE(q.StickToSideModify(0, t));  // already a corner
    EXPECT_FALSE(q.StickToSideModify(3, t));
    EXPECT_TRUE(q.m_pt.IsSame(X, 0));
  }
  {
    SimplPoint p(SMat(0.3, 0.3, 0));
    p.StickToCornerModify(t, 2);
    EXPECT_TRUE(p.m_pt.IsSame(Y, 0));
    EXPECT_EQ(p.m_aCornerDist[2], 0);
    EXPECT_EQ(p.m_aCornerDist[0], -1);
    p.StickToCornerModify(t, 3);  // nothing
    EXPECT_EQ(p.m_nIndex, 2);
    EXPECT_TRUE(p.StickToSide(1, t));
    EXPECT_FALSE(p.StickToSide(2, t));
    EXPECT_FALSE(SimplPoint().StickToSide(3, t));
  }
}

TEST(SimplPointRecord, NearestSides) {
  Triangle3D t = Unit();
  SimplPoint p(SMat(0.45, 0.45, 0));  // nearest side 1, at 0.0707
  EXPECT_NEAR(p.CalcDistToSide(1, t), std::sqrt(0.005), 1e-15);
  EXPECT_NEAR(p.m_aSideDist[1], std::sqrt(0.005), 1e-15);  // cached
  EXPECT_EQ(p.CalcDistToSide(5, t), kNoValue);
  EXPECT_EQ(p.CalcNearestSide(t), 1);
  SimplPoint q(SMat(0.45, 0.45, 0));
  EXPECT_EQ(q.GetNearestSide(0, t, true), 0);  // corners unknown: side 0 stands
  q.m_aCornerDist[0] = 0.63, q.m_aCornerDist[1] = 0.55, q.m_aCornerDist[2] = 0.2;
  // Corner 1 (side 0's follower starts there) is not below half of another: side 0 stands.
  EXPECT_EQ(q.GetNearestSide(0, t, true), 0);
  // Corner 2 starts side 2, the neighbour backwards of side 0: well below half of corner 0,
  // so the side distances are computed and compared.
  EXPECT_EQ(q.GetNearestSide(0, t, false), 0);
  SimplPoint r(SMat(0.05, 0.45, 0));
  r.m_aCornerDist[0] = 0.45, r.m_aCornerDist[1] = 1.1, r.m_aCornerDist[2] = 0.1;
  EXPECT_EQ(r.GetNearestSide(0, t, false), 2);
}
