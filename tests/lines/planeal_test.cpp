// Oriented planes and half-planes.
#include <gtest/gtest.h>

#include <zumbra/zumbra.h>

using namespace Qz;

TEST(Planeal, InitMakesTheVectorsOrthonormal) {
  Planeal p(SMat(2, 0, 0), SMat(1, 3, 0));
  EXPECT_FALSE(p.IsValid());
  ASSERT_TRUE(p.Init(false));
  EXPECT_TRUE(p.IsValid());
  EXPECT_TRUE(p.m_edge.Is(1, 0, 0));
  EXPECT_TRUE(p.m_spread.Is(0, 1, 0));

  Planeal zeroEdge(SMat(0, 0, 0), SMat(0, 1, 0));
  EXPECT_FALSE(zeroEdge.Init(false));
  // A spread along the edge is replaced by some vector orthogonal to it.
  Planeal collinear(SMat(1, 0, 0), SMat(3, 0, 0));
  EXPECT_TRUE(collinear.Init(true));
  EXPECT_TRUE(collinear.IsValid());
}

TEST(Planeal, OrientationAndDirections) {
  const Planeal base;  // edge x, spread y, normal z
  struct Row {
    char const* why;
    SMat spread;
    Planeal::EOrientation want;
  };
  const Row rows[] = {
      {"same spread", {0, 1, 0}, Planeal::eOrSame},
      {"spread at 90 degrees", {0, 0, 1}, Planeal::eOrOrtho},
      {"opposite spread", {0, -1, 0}, Planeal::eOrOpposite},
      {"barely turned towards the same side", {0, 2e-5, 1}, Planeal::eOrSame},
  };
  for (Row const& r : rows)
    EXPECT_EQ(base.GetOrientation(Planeal(SMat(1, 0, 0), r.spread)), r.want) << r.why;

  EXPECT_EQ(base.GetVectDirection(SMat(0, 0, 2)), Planeal::eDirPositive);
  EXPECT_EQ(base.GetVectDirection(SMat(0, 0, -2)), Planeal::eDirNegative);
  EXPECT_EQ(base.GetVectDirection(SMat(3, 4, 1e-11)), Planeal::eDirInPlane);
  EXPECT_EQ(Planeal(SMat(1, 0, 0), SMat(2, 0, 0)).GetVectDirection(SMat(0, 0, 1)),
            Planeal::eDirNone);

  EXPECT_TRUE(base.IsOrtho(SMat(0, 0, 5)));
  EXPECT_FALSE(base.IsOrtho(SMat(0, 1e-9, 5)));
  EXPECT_TRUE(base.IsComplanar(Planeal(SMat(0.6, 0.8, 0), SMat(-0.8, 0.6, 0))));
  EXPECT_FALSE(base.IsComplanar(Planeal(SMat(1, 0, 0), SMat(0, 0, 1))));
}

TEST(PlanealLoc, EdgePlaneAndSide) {
  const PlanealLoc h(SMat(1, 2, 3), SMat(0, 0, 1), SMat(1, 0, 0));
  Ray edge;
  h.GetEdge(edge);
  EXPECT_TRUE(edge.origin.Is(1, 2, 3));
  EXPECT_TRUE(edge.direction.Is(0, 0, 1));
  Plane plane;
  h.GetPlane(plane);
  EXPECT_TRUE(plane.origin.Is(1, 2, 3));
  EXPECT_TRUE(plane.direction.Is(0, 1, 0));  // z x x = y

  bool boundary = true;
  EXPECT_TRUE(h.IsInPositiveSemispace(SMat(2, 7, 3), &boundary));
  EXPECT_FALSE(boundary);
  EXPECT_FALSE(h.IsInPositiveSemispace(SMat(1 + 5e-11, 0, 0), &boundary));
  EXPECT_TRUE(boundary);
  EXPECT_FALSE(h.IsInPositiveSemispace(SMat(0, 0, 0), &boundary));
  EXPECT_FALSE(boundary);
}

TEST(PlanealLoc, TriangleEdgeCrossing) {
  const PlanealLoc h;  // the plane z = 0, extending along +y from the x axis
  // Side 0 crosses z = 0 at y = 2, side 1 at y = -2, side 2 stays above.
  Triangle3D t(SMat(0, 4, 1), SMat(0, 0, -1), SMat(0, -4, 1));
  SMat pt(9, 9, 9);
  bool boundary = true;
  EXPECT_EQ(h.GetIntersectionTriangleEdge(t, pt, &boundary, true), 0);
  EXPECT_TRUE(pt.Is(0, 2, 0));
  EXPECT_FALSE(boundary);
  EXPECT_EQ(h.GetIntersectionTriangleEdge(t, pt, &boundary, false), 1);
  EXPECT_TRUE(pt.Is(0, -2, 0));

  Triangle3D above(SMat(0, 0, 1), SMat(1, 0, 2), SMat(0, 1, 3));
  pt.Set(9, 9, 9);
  EXPECT_EQ(h.GetIntersectionTriangleEdge(above, pt, nullptr, true), -1);
  EXPECT_TRUE(pt.Is(9, 9, 9));

  // A side of zero length used to end the scan with 0 and nothing written; it is skipped
  // and the crossing side found.
  Triangle3D degenerate(SMat(0, 2, 1), SMat(0, 2, 1), SMat(0, 4, -1));
  EXPECT_EQ(h.GetIntersectionTriangleEdge(degenerate, pt, nullptr, true), 1);
  EXPECT_TRUE(pt.Is(0, 3, 0));
}

// The crossing of a segment used to answer true without computing anything.
TEST(PlanealLoc, SegmentIntersectionUsesTheCarrierPlane) {
  const PlanealLoc h;
  struct Row {
    char const* why;
    SMat p, q;
    bool want;
    SMat at;
    double t;
  };
  const Row rows[] = {
      {"crossing", {1, 1, -1}, {1, 1, 3}, true, {1, 1, 0}, 1},
      {"ending on the plane", {1, 1, 2}, {1, 1, 0}, true, {1, 1, 0}, 2},
      {"wholly above: the carrier line meets it before the start",
       {1, 1, 1},
       {1, 1, 2},
       false,
       {1, 1, 0},
       -1},
  };
  for (Row const& r : rows) {
    Segment s(r.p, r.q);
    SMat pt;
    double t = 0;
    EXPECT_EQ(h.GetSegmentIntersection(s, pt, &t), r.want) << r.why;
    EXPECT_TRUE(pt.IsSame(r.at, 1e-12)) << r.why;
    EXPECT_NEAR(t, r.t, 1e-12) << r.why;
  }
  Segment parallel(SMat(0, 0, 1), SMat(5, 5, 1));
  SMat pt(7, 7, 7);
  EXPECT_FALSE(h.GetSegmentIntersection(parallel, pt));
  EXPECT_TRUE(pt.Is(7, 7, 7));
}
