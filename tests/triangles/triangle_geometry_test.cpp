// Triangle geometry: vertices and their numbering, sides, measures, normals, frames,
// barycentric coordinates, text, dumps and the Mat3 members that take triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/testing.h"
#include <zumbra/zumbra.h>

using namespace Qz;

namespace {

Triangle3D Unit() {
  return Triangle3D(SMat(0, 0, 0), SMat(1, 0, 0), SMat(0, 1, 0));
}

bool Same(SMat const& a, SMat const& b, double tol = 1e-12) {
  return a.IsSame(b, tol);
}

}  // namespace

TEST(Triangle3DVertices, ConstructionCopyAndRenumbering) {
  double a[3] = {1, 2, 3}, c[3] = {7, 8, 9};
  Triangle3D t(a, nullptr, c);
  EXPECT_TRUE(Same(t.m_pt[0], SMat(1, 2, 3)));
  EXPECT_TRUE(Same(t.m_pt[1], SMat(0, 0, 0)));
  EXPECT_TRUE(Same(t.m_pt[2], SMat(7, 8, 9)));

  Triangle3D r(SMat(1, 0, 0), SMat(2, 0, 0), SMat(3, 0, 0));
  r.Rotate(1);  // (A, B, C) becomes (B, C, A)
  EXPECT_TRUE(Same(r.m_pt[0], SMat(2, 0, 0)) && Same(r.m_pt[1], SMat(3, 0, 0)) &&
              Same(r.m_pt[2], SMat(1, 0, 0)));
  r.Rotate(-1);
  EXPECT_TRUE(Same(r.m_pt[0], SMat(1, 0, 0)));
  EXPECT_TRUE(Same(r.GetNextPoint(2), SMat(1, 0, 0)));
  EXPECT_TRUE(Same(r.GetPrevPoint(0), SMat(3, 0, 0)));
  EXPECT_TRUE(Same(r.GetNextPoint(-4), SMat(1, 0, 0)));  // any index, taken mod 3

  // The copy constructor and Copy take the vertices only; assignment the stored normal too.
  Triangle3D n = Unit();
  ASSERT_TRUE(n.SetNormal(SMat(0, 0, 5)));
  EXPECT_FALSE(Triangle3D(n).HasNormal());
  Triangle3D assigned;
  assigned = n;
  EXPECT_TRUE(Same(assigned.m_normal, SMat(0, 0, 1)));
  assigned.Copy(Unit());
  EXPECT_FALSE(assigned.HasNormal());

  // Out-of-range vertex numbers change nothing.
  Triangle3D g = Unit();
  g.SetVertex(3, 5, 5, 5);
  g.SetVertex(-1, 5, 5, 5);
  EXPECT_TRUE(g.IsSame(n, 0));
}

TEST(Triangle3DVertices, Divide) {
  Triangle3D t = Unit(), second;
  t.SetNormal(SMat(0, 0, 1));
  second.SetNormal(SMat(1, 0, 0));
  SMat mid(0.5, 0, 0);
  ASSERT_TRUE(t.Divide(0, mid, second));
  EXPECT_FALSE(t.HasNormal() || second.HasNormal());  // both have new vertices
  EXPECT_TRUE(Same(t.m_pt[1], mid) && Same(t.m_pt[0], SMat(0, 0, 0)));
  EXPECT_TRUE(Same(second.m_pt[0], mid) && Same(second.m_pt[1], SMat(1, 0, 0)));
  EXPECT_NEAR(t.Area() + second.Area(), 1, 1e-15);

  // By coordinate: side 1 from (1,0,0) to (0,1,0) at y = 0.25.
  Triangle3D u = Unit(), v;
  ASSERT_TRUE(u.Divide(1, 0.25, 1, v));
  EXPECT_TRUE(Same(u.m_pt[2], SMat(0.75, 0.25, 0)));
  EXPECT_TRUE(Same(v.m_pt[1], SMat(0.75, 0.25, 0)));

  // Side 0 has no component along y: there is no such point, and both triangles stay as
  // they were (they used to get (0,0,0)).
  Triangle3D w = Unit(), x(SMat(5, 5, 5), SMat(6, 5, 5), SMat(5, 6, 5));
  const Triangle3D w0 = w, x0 = x;
  EXPECT_FALSE(w.Divide(0, 0.5, 1, x));
  EXPECT_TRUE(w.IsSame(const_cast<Triangle3D&>(w0), 0));
  EXPECT_TRUE(x.IsSame(const_cast<Triangle3D&>(x0), 0));
  EXPECT_FALSE(w.Divide(3, mid, x));
  EXPECT_FALSE(w.Divide(0, 0.5, 3, x));
}

TEST(Triangle3DSides, SidesAndMeasures) {
  const Triangle3D t(SMat(0, 0, 0), SMat(3, 0, 0), SMat(0, 4, 0));
  SMat e1, e2;
  t.GetSides(e1, e2);
  EXPECT_TRUE(Same(e1, SMat(3, 0, 0)) && Same(e2, SMat(0, 4, 0)));
  SMat next(9, 9, 9), prev(9, 9, 9);
  t.GetSides(1, next, prev);
  EXPECT_TRUE(Same(next, SMat(-3, 4, 0)) && Same(prev, SMat(-3, 0, 0)));
  t.GetSides(3, next, prev);  // out of range: untouched
  EXPECT_TRUE(Same(next, SMat(-3, 4, 0)));

  Segment s;
  EXPECT_TRUE(t.GetSide(1, s, true));
  EXPECT_TRUE(Same(s.origin, SMat(0, 4, 0)));
  EXPECT_NEAR(s.length, 5, 1e-15);
  EXPECT_FALSE(t.GetSide(3, s, false));
  // The side joining vertices 0 and 2 is side 2, from vertex 2 to vertex 0.
  EXPECT_TRUE(t.GetSide(0, 2, s, false));
  EXPECT_TRUE(Same(s.origin, SMat(0, 4, 0)));
  EXPECT_TRUE(Same(s.GetQ(), SMat(0, 0, 0)));
  EXPECT_FALSE(t.GetSide(1, 1, s, false));

  EXPECT_NEAR(t.GetSideLength(1), 5, 1e-15);
  EXPECT_EQ(t.GetSideLength(7), 0);
  EXPECT_NEAR(t.GetSize(), 5, 1e-15);
  EXPECT_NEAR(t.GetShortestSide(), 3, 1e-15);
  EXPECT_EQ(t.FindLongestSide(), 1);
  EXPECT_NEAR(Unit().Area(), 1, 1e-15);  // twice the area
  EXPECT_TRUE(Unit().IsValid(kTol));
  EXPECT_FALSE(Triangle3D(SMat(0, 0, 0), SMat(1, 1, 1), SMat(2, 2, 2)).IsValid(kTol));

  double xs[3] = {0, 0, 0};
  t.GetAxisProjections(0, xs);
  EXPECT_EQ(xs[1], 3);
  Range r;
  t.GetAxisProjection(1, r);
  EXPECT_EQ(r.GetMin(), 0);
  EXPECT_EQ(r.GetMax(), 4);
}

TEST(Triangle3DSides, Angles) {
  const Triangle3D t = Unit();
  EXPECT_NEAR(t.GetCornerAngle(0), kHalfPi, 1e-14);
  EXPECT_NEAR(t.GetCornerAngle(1), kQuarterPi, 1e-14);
  EXPECT_EQ(t.GetCornerAngle(3), -9.42477796076937);
  // A vertex without a side has no angle: the same marker, nothing thrown.
  EXPECT_EQ(Triangle3D(SMat(0, 0, 0), SMat(0, 0, 0), SMat(1, 0, 0)).GetCornerAngle(0), -kThreePi);

  EXPECT_NEAR(t.GetAngle(SMat(0.2, 0.2, 0)), kHalfPi, 1e-14);
  EXPECT_NEAR(t.GetAngle(SMat(-1, -1, 0)), kTwoPi - kHalfPi, 1e-14);
  EXPECT_EQ(Triangle3D(SMat(0, 0, 0), SMat(1, 0, 0), SMat(2, 0, 0)).GetAngle(SMat(5, 5, 5)), 0);
  EXPECT_EQ(Triangle3D(SMat(0, 0, 0), SMat(1, 0, 0), SMat(-2, 0, 0)).GetAngle(SMat(5, 5, 5)), kPi);
}

TEST(Triangle3DNormals, NormalsPlanesAndProjection) {
  const Triangle3D t(SMat(1, 1, 1), SMat(3, 1, 1), SMat(1, 4, 1));
  SMat n;
  ASSERT_TRUE(t.GetNormal(n, kTol));
  EXPECT_TRUE(Same(n, SMat(0, 0, 1)));
  Ray r;
  EXPECT_TRUE(t.GetNormal(r));
  EXPECT_TRUE(Same(r.origin, SMat(1, 1, 1)) && Same(r.direction, SMat(0, 0, 1)));

  // A small triangle's normal comes from its normalised edges; collinear vertices have none,
  // even when rounding leaves a product of unit edges of 1e-17.
  const Triangle3D small(SMat(0, 0, 0), SMat(1e-6, 0, 0), SMat(0, 1e-6, 0));
  EXPECT_FALSE(small.GetNormalMin(n, kTol));
  EXPECT_TRUE(small.GetNormal(n, kTol));
  EXPECT_TRUE(Same(n, SMat(0, 0, 1)));
  const Triangle3D collinear(SMat(0, 0, 0), SMat(0.1, 0.2, 0.3), SMat(0.3, 0.6, 0.9));
  SMat e1, e2, c;
  collinear.GetSides(e1, e2);
  e1.Normalize(kTol), e2.Normalize(kTol);
  c.CrossProd(e1, e2);
  ASSERT_GT(c.Norm(), 0);  // rounding, not a direction
  EXPECT_FALSE(collinear.GetNormal(n, kTol));

  Plane p;
  double given[3] = {0, 0, -3};
  EXPECT_TRUE(t.GetPlane(p, given));
  EXPECT_TRUE(Same(p.direction, SMat(0, 0, -1)));  // a caller's normal is normalised
  EXPECT_TRUE(t.GetPlane(p));
  EXPECT_TRUE(Same(p.direction, SMat(0, 0, 1)));

  SMat q(2, 2, 5);
  EXPECT_NEAR(t.Project(q), 4, 1e-15);
  EXPECT_TRUE(Same(q, SMat(2, 2, 1)));
  SMat z(2, 2, 5);
  EXPECT_EQ(Triangle3D(SMat(0, 0, 0), SMat(1, 0, 0), SMat(2, 0, 0)).Project(z), -1);
}

TEST(Triangle3DNormals, FramesAndTwoDimensions) {
  const Triangle3D t(SMat(1, 1, 1), SMat(3, 1, 1), SMat(2, 1, 4));
  Frame f(static_cast<unsigned char>(0));
  ASSERT_TRUE(t.GetFrame(f, false));
  EXPECT_TRUE(Same(f.origin, SMat(1, 1, 1)));
  EXPECT_TRUE(Same(f.axes[0], SMat(1, 0, 0)));
  EXPECT_TRUE(Same(f.axes[1], SMat(0, 0, 1)));
  EXPECT_TRUE(Same(f.axes[2], SMat(0, -1, 0)));
  // With the caller's normal in axis 2 the frame is completed about it.
  Frame g(static_cast<unsigned char>(0));
  g.SetAxis(2, SMat(0, 1, 0));
  ASSERT_TRUE(t.GetFrame(g, true));
  EXPECT_TRUE(Same(g.axes[1], SMat(0, 0, -1)));
  EXPECT_FALSE(Triangle3D(SMat(1, 1, 1), SMat(1, 1, 1), SMat(2, 1, 4)).GetFrame(g, false));
  // Collinear vertices have no frame (a circle through three points relies on it).
  EXPECT_FALSE(Triangle3D(SMat(1, 1, 1), SMat(2, 2, 2), SMat(4, 4, 4)).GetFrame(g, false));

  Triangle2D own(false);
  ASSERT_TRUE(t.To2D(own));
  EXPECT_TRUE(own.m_pt[1].IsSame(Point2D(2, 0), 1e-15));
  EXPECT_TRUE(own.m_pt[2].IsSame(Point2D(1, 3), 1e-15));
  Triangle2D viaFrame(false);
  t.To2D(f, viaFrame);
  EXPECT_TRUE(viaFrame.m_pt[2].IsSame(Point2D(1, 3), 1e-15));
}

// The stored normal turns with the vertices, so that the location members read the
// normal of where the triangle is now.
TEST(Triangle3DNormals, FrameConversionsTurnTheStoredNormal) {
  Frame f;
  f.SetOrigin(SMat(5, -2, 1));
  f.Rotate(0.7, 0);
  f.Rotate(SMat(1, 2, 3), 0.4);
  Triangle3D t = Unit();
  t.SetNormal(SMat(0, 0, 1));
  t.ToGlobal(f);
  SMat n;
  Triangle3D fresh(t.m_pt[0], t.m_pt[1], t.m_pt[2]);
  ASSERT_TRUE(fresh.GetNormal(n, kTol));
  EXPECT_TRUE(Same(t.m_normal, n, 1e-12));
  t.ToLocal(f);
  EXPECT_TRUE(Same(t.m_normal, SMat(0, 0, 1), 1e-12));
  EXPECT_TRUE(Same(t.m_pt[1], SMat(1, 0, 0), 1e-12));
}

TEST(Triangle3DBarycentric, CoordinatesSidesAndPoints) {
  const Triangle3D t = Unit();
  struct Row {
    char const* why;
    SMat p;
    double b0, b1, b2;
    int side;
  };
  const Row rows[] = {
      {"vertex 1", {1, 0, 0}, 0, 1, 0, 1},
      {"vertex 2", {0, 1, 0}, 0, 0, 1, 2},
      {"inside", {0.25, 0.25, 0}, 0.5, 0.25, 0.25, -1},
      {"outside, beyond side 2", {-1, 0.5, 0}, 1.5, -1, 0.5, -1},
      {"on side 1", {0.5, 0.5, 0}, 0, 0.5, 0.5, 1},
      {"on side 0", {0.5, 0, 0}, 0.5, 0.5, 0, 0},
      {"above the plane", {0.25, 0.25, 1}, 0.5, 0.25, 0.25, -1},
  };
  for (Row const& r : rows) {
    double b[3];
    t.GetBaricentrCoords(r.p, b);
    if (r.p.z == 0) {
      EXPECT_NEAR(b[0], r.b0, 1e-15) << r.why;
      EXPECT_NEAR(b[1], r.b1, 1e-15) << r.why;
      EXPECT_NEAR(b[2], r.b2, 1e-15) << r.why;
      SMat back;
      t.GetPointBaricentr(b[0], b[1], b[2], back);
      EXPECT_TRUE(Same(back, r.p)) << r.why;
    }
    SMat p = r.p;
    bool unused = false;
    EXPECT_EQ(t.GetSide(p, unused), r.side) << r.why;
  }
  // Weights that do not sum to 1 are normalised first.
  SMat p;
  t.GetPointBaricentr(2, 1, 1, p);
  EXPECT_TRUE(Same(p, SMat(0.25, 0.25, 0)));
  SimplPoint rec;
  t.GetBaricentrCoords(SMat(0.25, 0.25, 0), rec);
  EXPECT_TRUE(rec.m_bBarValid);
  EXPECT_NEAR(rec.m_bar.b[0], 0.5, 1e-15);
}

// Weights and points agree both ways on random triangles and points of their planes.
TEST(Triangle3DBarycentric, RoundTripOnRandomTriangles) {
  QzTest::Rng rng(17);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int k = 0; k < 200; ++k) {
    const Triangle3D t(SMat(u(rng), u(rng), u(rng)), SMat(u(rng), u(rng), u(rng)),
                       SMat(u(rng), u(rng), u(rng)));
    double const w0 = u(rng), w1 = u(rng), w2 = 1 - w0 - w1;
    SCOPED_TRACE("triangle " + QzTest::Full(t.m_pt[0]) + " " + QzTest::Full(t.m_pt[1]) + " " +
                 QzTest::Full(t.m_pt[2]) + " weights " + QzTest::Full({w0, w1, w2}));
    SMat p;
    t.GetPointBaricentr(w0, w1, w2, p);
    double b[3];
    t.GetBaricentrCoords(p, b);
    EXPECT_NEAR(b[0], w0, 1e-9);
    EXPECT_NEAR(b[1], w1, 1e-9);
    EXPECT_NEAR(b[2], w2, 1e-9);
  }
}

TEST(Triangle3DOutput, TextAndDump) {
  EXPECT_STREQ(Unit().ToString(),
               "(0.000000, 0.000000, 0.000000) (1.000000, 0.000000, 0.000000) "
               "(0.000000, 1.000000, 0.000000) ");
  Triangle3D t(SMat(1, 2, 3), SMat(4, 5, 6), SMat(7, 8, 10));
  t.Dp();  // without a viewer: nothing
  RecordingViewer viewer;
  t.Dp();
  ASSERT_EQ(viewer.Shows().size(), 1u);
  RecordingSection const* s = viewer.LastShown();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Kind(), kSectionLines);
  EXPECT_EQ(s->Name(), "Triangle3D");
  ASSERT_EQ(s->Points().size(), 3u);
  EXPECT_EQ(s->Points()[2], (RecordingSection::Vec3{7, 8, 10}));
  EXPECT_EQ(s->Indices(), (std::vector<LONG>{0, 1, 2, 0}));
  ASSERT_EQ(s->Colors().size(), 3u);
  EXPECT_EQ(s->Colors()[1], (RecordingSection::Vec3{0, 1, 0}));
  EXPECT_EQ(s->ColorMode(), -1);
  EXPECT_EQ(viewer.Shows().back().owner, reinterpret_cast<std::uintptr_t>(&t));
  EXPECT_EQ(viewer.Shows().back().flag, 1);
  EXPECT_EQ(theStatePlanix.GetPushDepth(), 0);
}

TEST(Mat3Triangles, MapOfATwoDimensionalTriangle) {
  const Triangle2D t(Point2D(0, 0), Point2D(1, 0), Point2D(0, 1));
  const Triangle3D T(SMat(1, 1, 1), SMat(2, 1, 1), SMat(1, 2, 1));
  Mat3 m;
  m.ComputeTransform2Dto3dTriangle(T, t);
  EXPECT_TRUE(Same(m.Transform(Point2D(0.5, 0.5)), SMat(1.5, 1.5, 1)));
  const Triangle3D back = m.Transform(t);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Same(back.m_pt[i], T.m_pt[i])) << i;

  // Any 2D triangle onto any 3D one: the vertices go where they should.
  const Triangle2D s(Point2D(2, -1), Point2D(3, 4), Point2D(-1, 0.5));
  const Triangle3D S(SMat(0.3, -2, 7), SMat(5, 5, 5), SMat(-1, 0, 2));
  m.ComputeTransform2Dto3dTriangle(S, s);
  const Triangle3D image = m.Transform(s);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Same(image.m_pt[i], S.m_pt[i], 1e-12)) << i;
}
