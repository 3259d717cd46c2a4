// The 2D triangle classifier against an independent oracle, its bands, flags and the
// helpers around it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include "common/testing.h"
#include <zumbra/suite/planix/planix.h>

using namespace Qz;
using L = Tri2DPoint::ELocn;

namespace {

// Oracle in long double, computed differently from the classifier: distances through the
// parametric closest point, inside through barycentric coordinates.
struct Oracle {
  // side[i] runs from vertex i to vertex (i + 1) % 3, the numbering the tests expect of m_nIndex
  // and m_dSideDist.
  long double corner[3], side[3];
  bool inside;
};

// Measures p against t without a tolerance; Expect applies the band. When det is 0, inside keeps
// the false it got from the value initialisation.
Oracle Measure(Triangle2D const& t, Point2D const& p) {
  Oracle o{};
  long double px = p.x, py = p.y;
  for (int i = 0; i < 3; ++i) {
    long double ax = t.m_pt[i].x, ay = t.m_pt[i].y;
    long double bx = t.m_pt[(i + 1) % 3].x, by = t.m_pt[(i + 1) % 3].y;
    o.corner[i] = std::hypot(px - ax, py - ay);
    long double ex = bx - ax, ey = by - ay, l2 = ex * ex + ey * ey;
    // A side of zero length takes s = 0, so its distance becomes that to the vertex. The clamp to
    // [0, 1] makes this the distance to the segment, not to its line.
    long double s = l2 > 0 ? ((px - ax) * ex + (py - ay) * ey) / l2 : 0;
    s = std::fmin(1.0L, std::fmax(0.0L, s));
    o.side[i] = std::hypot(px - ax - s * ex, py - ay - s * ey);
  }
  long double x0 = t.m_pt[0].x, y0 = t.m_pt[0].y;
  long double x1 = t.m_pt[1].x - x0, y1 = t.m_pt[1].y - y0;
  long double x2 = t.m_pt[2].x - x0, y2 = t.m_pt[2].y - y0;
  long double det = x1 * y2 - y1 * x2;
  if (det != 0) {
    long double qx = px - x0, qy = py - y0;
    // Dividing by the signed det makes the coordinates independent of orientation. For (0, 0), (4,
    // 0), (0, 3) and p = (1, 1), det is 12, b1 = 3 / 12, b2 = 4 / 12 and the sum 7 / 12 is below
    // 1, so p is inside.
    long double b1 = (qx * y2 - qy * x2) / det, b2 = (x1 * qy - y1 * qx) / det;
    o.inside = b1 > 0 && b2 > 0 && b1 + b2 < 1;
  }
  return o;
}

int ArgMin(long double const* v) {
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (v[i] < v[k]) k = i;
  return k;
}

// Expected location and index; false when the point lies too near a decision threshold for
// the oracle to be sure.
bool Expect(Triangle2D const& t, Point2D const& p, double tol, L* loc, int* index) {
  Oracle o = Measure(t, p);
  int c = ArgMin(o.corner), s = ArgMin(o.side);
  // The margin is a zone of doubt around the threshold: a distance this close to tol may fall
  // either way through rounding, so the caller skips the point.
  long double margin = 1e-9L * (1 + tol);
  auto clear = [&](long double d) { return std::fabs(d - tol) > margin; };
  if (!clear(o.corner[c]) || !clear(o.side[s])) return false;
  for (int i = 0; i < 3; ++i)
    if (i != c && std::fabs(o.corner[i] - o.corner[c]) < margin) return false;
  // Corner is tested before side, because a point within tol of a vertex is also within tol of the
  // two sides that meet there. The comma expression sets both outputs and then returns true.
  if (o.corner[c] <= tol) return *loc = Tri2DPoint::eT2Corner, *index = c, true;
  for (int i = 0; i < 3; ++i)
    if (i != s && std::fabs(o.side[i] - o.side[s]) < margin) return false;
  if (o.side[s] <= tol) return *loc = Tri2DPoint::eT2Side, *index = s, true;
  *index = -1;
  *loc = o.inside ? Tri2DPoint::eT2Inside : Tri2DPoint::eT2Outside;
  return true;
}

Triangle2D RandomTriangle(QzTest::Rng& rng, double scale) {
  std::uniform_real_distribution<double> u(-scale, scale);
  return Triangle2D(Point2D(u(rng), u(rng)), Point2D(u(rng), u(rng)), Point2D(u(rng), u(rng)));
}

}  // namespace

TEST(Triangle2DClassifier, MatchesOracleOnRandomTrianglesOfBothOrientations) {
  QzTest::Rng rng(20240611);
  std::uniform_real_distribution<double> u(-1.5, 1.5), unit(0, 1), sign(-1, 1);
  int checked = 0, counts[8] = {};
  for (int tri = 0; tri < 400; ++tri) {
    Triangle2D t = RandomTriangle(rng, 1.0);
    if (tri % 2) std::swap(t.m_pt[1], t.m_pt[2]);  // both orientations
    double tol = tri % 3 == 0 ? 1e-10 : tri % 3 == 1 ? 1e-3 : 0.05;
    for (int k = 0; k < 60; ++k) {
      Point2D p;
      switch (k % 3) {
        case 0:  // anywhere
          p.Set(u(rng), u(rng));
          break;
        case 1: {  // near a side, inside or outside its band
          int i = k % 3 == 1 ? (k / 3) % 3 : 0;
          Point2D a = t.m_pt[i], b = t.m_pt[(i + 1) % 3];
          Point2D n = (b - a).Ortho();
          n.Normalize(0.0);
          // The offset along the unit normal spans 2.5 bands either way, so about two fifths of
          // these points land within tol of the side's line.
          p = a + unit(rng) * (b - a) + (sign(rng) * 2.5 * tol) * n;
          break;
        }
        default: {  // near a vertex
          Point2D d(sign(rng), sign(rng));
          p = t.m_pt[(k / 3) % 3] + (2.5 * tol) * d;
        }
      }
      L want;
      int wantIndex;
      if (!Expect(t, p, tol, &want, &wantIndex)) continue;
      Tri2DPoint tp(p, tol);
      ASSERT_EQ(t.GetPointLocation(tp), want) << "triangle " << tri << " point " << k;
      EXPECT_EQ(tp.m_nIndex, wantIndex) << "triangle " << tri << " point " << k;
      Oracle o = Measure(t, p);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(tp.m_dSideDist[i], static_cast<double>(o.side[i]), 1e-12);
        EXPECT_NEAR(tp.m_dCornerDist[i], static_cast<double>(o.corner[i]), 1e-12);
      }
      ++checked, ++counts[want];
    }
  }
  // Of the 400 * 60 = 24000 points more than half must survive Expect; otherwise the test could
  // pass by skipping nearly everything.
  EXPECT_GT(checked, 12000);
  for (L l :
       {Tri2DPoint::eT2Inside, Tri2DPoint::eT2Side, Tri2DPoint::eT2Corner, Tri2DPoint::eT2Outside})
    EXPECT_GT(counts[l], 500) << "location " << l << " barely exercised";
}

TEST(Triangle2DClassifier, BandsDecideAtSidesAndCorners) {
  // Counter-clockwise and clockwise copies of the same right triangle, band 1e-6.
  Triangle2D ccw(Point2D(0, 0), Point2D(1, 0), Point2D(0, 1));
  // The same three points with vertices 1 and 2 exchanged: the side y = 0 is number 0 in ccw but
  // number 2 in cw, the hypotenuse is 1 in both, and the vertex (1, 0) moves from index 1 to 2.
  Triangle2D cw(Point2D(0, 0), Point2D(0, 1), Point2D(1, 0));
  struct Row {
    const char* why;
    Point2D p;
    L ccwLoc;
    int ccwIndex;
    L cwLoc;
    int cwIndex;
  };
  const double t = 1e-6;
  // In the corner disk row, p lies sqrt(0.72) * t, about 0.85 t, from the vertex and so within the
  // band. A point 2 t beyond the vertex on the side's line is outside, because the side ends at
  // the vertex.
  const Row rows[] = {
      {"well inside", {0.25, 0.25}, L::eT2Inside, -1, L::eT2Inside, -1},
      {"half a band inside side y=0", {0.5, 0.5 * t}, L::eT2Side, 0, L::eT2Side, 2},
      {"half a band outside side y=0", {0.5, -0.5 * t}, L::eT2Side, 0, L::eT2Side, 2},
      {"two bands outside y=0 stays outside", {0.5, -2 * t}, L::eT2Outside, -1, L::eT2Outside, -1},
      {"two bands inside y=0 is inside", {0.5, 2 * t}, L::eT2Inside, -1, L::eT2Inside, -1},
      {"on the hypotenuse", {0.5, 0.5}, L::eT2Side, 1, L::eT2Side, 1},
      {"at vertex 0", {0, 0}, L::eT2Corner, 0, L::eT2Corner, 0},
      {"inside the corner disk of vertex 1",
       {1 + 0.6 * t, 0.6 * t},
       L::eT2Corner,
       1,
       L::eT2Corner,
       2},
      {"beyond the corner disk of vertex 1, on the side's line",
       {1 + 2 * t, 0},
       L::eT2Outside,
       -1,
       L::eT2Outside,
       -1},
      {"far outside", {2, 2}, L::eT2Outside, -1, L::eT2Outside, -1},
  };
  for (Row const& r : rows) {
    Tri2DPoint a(r.p, t), b(r.p, t);
    EXPECT_EQ(ccw.GetPointLocation(a), r.ccwLoc) << r.why;
    EXPECT_EQ(a.m_nIndex, r.ccwIndex) << r.why;
    EXPECT_EQ(cw.GetPointLocation(b), r.cwLoc) << r.why;
    EXPECT_EQ(b.m_nIndex, r.cwIndex) << r.why;
  }
}

TEST(Triangle2DClassifier, CaptureDistanceNeverDrawsOutsidePointsIn) {
  Triangle2D t(Point2D(0, 0), Point2D(1, 0), Point2D(0, 1));
  Point2D p(0.5, -1e-4);  // within the default capture distance 2e-4, outside the band
  Tri2DPoint plain(p, 1e-10, 2e-4);
  EXPECT_EQ(t.GetPointLocation(plain), L::eT2Outside);
  // m_bOption turns the capture on. At 1e-4 from side 0 the point is then reported as near, with
  // the side's index, but not as on the side; at 3e-4 it is past the 2e-4 reach.
  Tri2DPoint near(p, 1e-10, 2e-4);
  near.m_bOption = true;
  EXPECT_EQ(t.GetPointLocation(near), L::eT2Near);
  EXPECT_EQ(near.m_nIndex, 0);
  near.m_pt.Set(0.5, -3e-4);
  EXPECT_EQ(t.GetPointLocation(near), L::eT2Outside);
}

TEST(Triangle2DClassifier, ZeroBandIsExact) {
  Triangle2D t(Point2D(0, 0), Point2D(1, 0), Point2D(0, 1));
  // These are the neighbours of 0.5 in double. 0.5 + above rounds back to 1, so a plain sum tested
  // against the hypotenuse x + y = 1 could not tell the second point from the first.
  const double above = std::nextafter(0.5, 1.0), below = std::nextafter(0.5, 0.0);
  EXPECT_EQ(t.GetPointLocation(Point2D(0.5, 0.5), 0), L::eT2Side);
  EXPECT_EQ(t.GetPointLocation(Point2D(0.5, above), 0), L::eT2Outside);
  EXPECT_EQ(t.GetPointLocation(Point2D(0.5, below), 0), L::eT2Inside);
  EXPECT_EQ(t.GetPointLocation(Point2D(0, 1), 0), L::eT2Corner);
  // Far from the origin the rounded cross products lose the sign; the exact test does not.
  const double o = 1e8;
  Triangle2D far(Point2D(o, o), Point2D(o + 3, o + 1), Point2D(o + 1, o + 3));
  Point2D on(o + 1.5, o + 0.5);  // exactly on side 0 (the line y - o = (x - o) / 3)
  EXPECT_EQ(far.GetPointLocation(on, 0), L::eT2Side);
  // Doubles near 1e8 are about 1.5e-8 apart. The triangle is counter-clockwise, so one such step
  // below side 0 is outside and one step above is inside; 2 * o only gives the direction upwards.
  EXPECT_EQ(far.GetPointLocation(Point2D(on.x, std::nextafter(on.y, 0.0)), 0), L::eT2Outside);
  EXPECT_EQ(far.GetPointLocation(Point2D(on.x, std::nextafter(on.y, 2 * o)), 0), L::eT2Inside);
}

TEST(Triangle2DClassifier, Orient2DMatchesIntegerDeterminant) {
  // Grid coordinates (integers / 2^20 plus a large offset) make the exact determinant an
  // integer; near-collinear triples stress the exact path.
  QzTest::Rng rng(7);
  std::uniform_int_distribution<long long> g(-(1LL << 28), 1LL << 28), step(-1, 1);
  const double unit = std::ldexp(1.0, -20), offset = 4096;
  int zeros = 0;
  for (int k = 0; k < 20000; ++k) {
    long long ax = g(rng), ay = g(rng);
    // dx and dy are multiples of 64, so dx / 64 is exact and c sits on the line through a and b
    // until step moves it by at most one grid unit per axis. With dx = 128 and m = 3, cx is ax + 6
    // before the step.
    long long dx = g(rng) / 64 * 64, dy = g(rng) / 64 * 64, m = g(rng) % 128;
    long long bx = ax + dx, by = ay + dy;
    long long cx = ax + m * (dx / 64) + step(rng), cy = ay + m * (dy / 64) + step(rng);
    __int128 det =
        static_cast<__int128>(bx - ax) * (cy - ay) - static_cast<__int128>(by - ay) * (cx - ax);
    int want = det > 0 ? 1 : det < 0 ? -1 : 0;
    // Zeros arise mainly when both steps are 0, one draw in nine, or about 2200 of 20000; the
    // final check makes sure that collinear triples did occur.
    zeros += want == 0;
    // The mapping to doubles is exact: values stay within 768 of 4096 on a grid of 2^-20, which
    // takes about 33 bits. The shift and the positive scale leave the sign of the determinant
    // alone.
    auto P = [&](long long x, long long y) {
      return Point2D(offset + x * unit, offset + y * unit);
    };
    ASSERT_EQ(Orient2D(P(ax, ay), P(bx, by), P(cx, cy)), want) << k;
  }
  EXPECT_GT(zeros, 1000);
}

TEST(Triangle2DClassifier, DegenerateTrianglesHaveOnlyABoundary) {
  struct Row {
    const char* why;
    Triangle2D t;
  };
  const Row rows[] = {
      {"collinear", Triangle2D(Point2D(0, 0), Point2D(2, 0), Point2D(1, 0))},
      {"two equal vertices", Triangle2D(Point2D(0, 0), Point2D(0, 0), Point2D(1, 1))},
      {"one point", Triangle2D(Point2D(3, 3), Point2D(3, 3), Point2D(3, 3))},
  };
  QzTest::Rng rng(3);
  std::uniform_real_distribution<double> u(-1, 4);
  for (Row const& r : rows) {
    EXPECT_EQ(r.t.GetOrientation(), 0) << r.why;
    for (int k = 0; k < 2000; ++k) {
      Tri2DPoint p(Point2D(u(rng), u(rng)), 1e-3);
      L loc = r.t.GetPointLocation(p);
      EXPECT_NE(loc, L::eT2Inside) << r.why;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(p.m_dSideDist[i])) << r.why;
        EXPECT_EQ(p.m_dSideEstim[i], kNoValue) << r.why;
      }
    }
    // A point of the side from vertex 2 to vertex 0 is on the triangle.
    Point2D mid = 0.5 * (r.t.m_pt[0] + r.t.m_pt[2]);
    EXPECT_LE(r.t.GetPointLocation(mid, 1e-9), L::eT2Corner) << r.why;
  }
  Triangle2D bad(Point2D(0, 0), Point2D(1, 0), Point2D(std::nan(""), 1));
  EXPECT_EQ(bad.GetPointLocation(Point2D(0.1, 0.1)), L::eT2Undefined);
}

TEST(Triangle2DClassifier, FlagsAndReportedMeasures) {
  Triangle2D t(Point2D(0, 0), Point2D(4, 0), Point2D(0, 3));
  Tri2DPoint side(Point2D(1.5, 0), 1e-10);
  side.m_bSidePosn = true;
  ASSERT_EQ(t.GetPointLocation(side), L::eT2Side);
  EXPECT_DOUBLE_EQ(side.m_dSidePosn, 1.5);
  // With the inside test on, the same point is reported only as boundary, and the index found by
  // the first call is reset to -1.
  side.m_bInsideTest = true;
  EXPECT_EQ(t.GetPointLocation(side), L::eT2Boundary);
  EXPECT_EQ(side.m_nIndex, -1);

  Tri2DPoint in(Point2D(1, 1), 1e-10);
  // (1, 1) is the incentre of this 3-4-5 triangle, whose inradius is (3 + 4 - 5) / 2 = 1; this is
  // why all three distances agree.
  ASSERT_EQ(t.GetPointLocation(in), L::eT2Inside);
  EXPECT_NEAR(in.m_dSideEstim[0], 1.0, 1e-15);  // from y = 0
  EXPECT_NEAR(in.m_dSideEstim[1], 1.0, 1e-15);  // from 3x + 4y = 12: |3+4-12|/5
  EXPECT_NEAR(in.m_dSideEstim[2], 1.0, 1e-15);  // from x = 0
  EXPECT_NEAR(in.m_dCornerAngle[0] + in.m_dCornerAngle[1] + in.m_dCornerAngle[2], M_PI, 1e-14);
  EXPECT_NEAR(in.m_dCornerAngle[0], M_PI / 2, 1e-15);
  // The same point against the clockwise copy: the estimates keep their sign.
  Triangle2D cw(t.m_pt[0], t.m_pt[2], t.m_pt[1]);
  Tri2DPoint in2(Point2D(1, 1), 1e-10);
  cw.GetPointLocation(in2);
  for (double e : in2.m_dSideEstim) EXPECT_NEAR(e, 1.0, 1e-15);

  Tri2DPoint out(Point2D(-1, 1), 1e-10);
  t.GetPointLocation(out);
  EXPECT_NEAR(out.m_dSideEstim[2], -1.0, 1e-15);
  EXPECT_FALSE(t.UpdateSideDistances(out, 10));  // not inside: nothing written

  ASSERT_TRUE(t.UpdateSideDistances(in, 1.5));
  EXPECT_NEAR(in.m_dSideDist[0], 1.0, 1e-15);
  EXPECT_NEAR(in.m_dSideDist[1], 1.0, 1e-15);
  // A limit of 0.5 still succeeds, but all sides are 1 away, so each distance is set to -1; a
  // limit of 0 is refused.
  ASSERT_TRUE(t.UpdateSideDistances(in, 0.5));
  for (double d : in.m_dSideDist) EXPECT_EQ(d, -1);
  EXPECT_FALSE(t.UpdateSideDistances(in, 0));
}

TEST(Triangle2DRayLocation, TellsCrossingRunningAlongTouchingAndMissing) {
  Triangle2D ccw(Point2D(0, 0), Point2D(1, 0), Point2D(0, 1));
  Triangle2D cw(Point2D(0, 0), Point2D(0, 1), Point2D(1, 0));
  struct Row {
    const char* why;
    Point2D o, d;
    L want;
    bool originIn;
  };
  const Row rows[] = {
      {"through the interior", {-1, 0.25}, {1, 0}, L::eT2Inside, false},
      {"through a vertex and the interior", {0, 0}, {1, 1}, L::eT2Inside, true},
      {"along side 0", {-3, 0}, {1, 0}, L::eT2Side, false},
      {"along the hypotenuse", {0.5, 0.5}, {-1, 1}, L::eT2Side, true},
      {"touching vertex 1 only", {1, -1}, {0, 1}, L::eT2Corner, false},
      {"missing", {0, 2}, {1, 0}, L::eT2Outside, false},
  };
  for (Row const& r : rows) {
    for (Triangle2D const* t : {&ccw, &cw}) {
      // Starts as the opposite of the expected answer, so the call has to write it. An origin on a
      // vertex or on a side counts as in.
      bool in = !r.originIn;
      EXPECT_EQ(t->GetRayLocation(Ray2D(r.o, r.d), &in), r.want) << r.why;
      EXPECT_EQ(in, r.originIn) << r.why;
    }
  }
  Ray2D zero;
  zero.direction.Set(0, 0);
  EXPECT_EQ(ccw.GetRayLocation(zero), L::eT2Undefined);
  Triangle2D flat(Point2D(0, 0), Point2D(1, 0), Point2D(2, 0));
  EXPECT_EQ(flat.GetRayLocation(Ray2D(Point2D(0.5, -1), Point2D(0, 1))), L::eT2Undefined);
}

TEST(Triangle2DSolve, HeightOfTheApexMatchesClosedForm) {
  struct Row {
    double a, b, angle;
  };
  const Row rows[] = {{1, 1, M_PI / 2}, {3, 4, M_PI / 3}, {2, 5, 2.8}, {1, 1, M_PI}, {0, 2, 1}};
  for (Row const& r : rows) {
    Triangle2D t;
    ASSERT_TRUE(t.SolveAngleAndSides(r.a, r.b, r.angle));
    // The angle sits at vertex 1, with a towards vertex 0 and b towards vertex 2, so the opposite
    // side joins vertices 0 and 2.
    EXPECT_NEAR(t.m_pt[1].Dist(t.m_pt[0]), r.a, 1e-14);
    EXPECT_NEAR(t.m_pt[1].Dist(t.m_pt[2]), r.b, 1e-14);
    // Twice the area over the opposite side (law of cosines for its length).
    double c = std::sqrt(r.a * r.a + r.b * r.b - 2 * r.a * r.b * std::cos(r.angle));
    // For a = b = 1 and a right angle, c is sqrt(2) and the height 1 / sqrt(2). The test on c
    // avoids dividing by zero when vertices 0 and 2 coincide.
    double want = c > 0 ? r.a * r.b * std::fabs(std::sin(r.angle)) / c : 0;
    EXPECT_NEAR(t.GetHeight(1), want, 1e-12) << r.a << " " << r.b << " " << r.angle;
  }
  Triangle2D t(true);
  EXPECT_FALSE(t.SolveAngleAndSides(-1, 1, 1));
  EXPECT_EQ(t.m_pt[1], Point2D(1, 0));  // unchanged
  EXPECT_EQ(t.GetHeight(3), -1);
  EXPECT_NEAR(t.GetHeight(0), std::sqrt(0.5), 1e-15);

  double w[3] = {1, 2, 5};
  ASSERT_TRUE(Triangle2D::Normalize(w));
  EXPECT_DOUBLE_EQ(w[0] + w[1] + w[2], 1.0);
  EXPECT_DOUBLE_EQ(w[2], 0.625);
  // The sum of 1e-12 is too close to zero to divide by, so the weights stay as they were.
  double z[3] = {1, -1, 1e-12};
  EXPECT_FALSE(Triangle2D::Normalize(z));
  EXPECT_EQ(z[0], 1);
}
