// 2D points, lines, segments and circles against closed forms and brute force.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include "common/testing.h"
#include <zumbra/suite/planix/planix.h>

using namespace Qz;

TEST(Point2D, BasicsAndNormalize) {
  double xy[2] = {3, 4};
  Point2D p(xy);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 4);
  EXPECT_EQ(Point2D(nullptr), Point2D(0, 0));
  ASSERT_TRUE(p.Normalize());
  EXPECT_DOUBLE_EQ(p.x, 0.6);
  Point2D zero;
  EXPECT_FALSE(zero.Normalize());
  EXPECT_EQ(zero, Point2D(0, 0));
  Point2D r(1, 0);
  r.Rotate(M_PI / 2);
  // cos(M_PI / 2) is about 6e-17 in double, so this bound is just wide enough.
  EXPECT_NEAR(r.x, 0, 1e-16);
  EXPECT_NEAR(r.y, 1, 1e-16);
  p = Point2D(1, 2);
  p += Point2D(1, 1);
  p -= Point2D(0, 3);
  EXPECT_EQ(p, Point2D(2, 0));
  Z z;
  z.Set(1, 2);
  EXPECT_EQ(z * z.Conj(), Z(5, 0));
}

TEST(Ray2DDistance, MatchesClosedFormOnRandomLines) {
  QzTest::Rng rng(11);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 2000; ++k) {
    Point2D o(u(rng), u(rng)), q(u(rng), u(rng)), p(u(rng), u(rng));
    Ray2D ray;
    ray.SetOrigin(o);
    ASSERT_TRUE(ray.SetQ(q));
    // Distance as twice the area of (o, q, p) over |q - o|.
    double want = std::fabs((q - o).Cross(p - o)) / (q - o).Length();
    Point2D foot;
    EXPECT_NEAR(ray.Dist(p, &foot), want, 1e-12);
    EXPECT_NEAR(foot.Dist(p), want, 1e-12);
    // The cross product scales with |q - o|, which can reach about 28 here, so its bound is looser
    // than the one for the distances.
    EXPECT_NEAR((foot - o).Cross(q - o), 0, 1e-10);  // the foot is on the line
    EXPECT_NEAR(std::fabs(ray.GetSignedDist(p)), want, 1e-12);
  }
  Ray2D r;
  // Both setters refuse a zero direction. For (3, 4) the answer below must then be 5, the distance
  // to the origin point; a line along x would give 4.
  EXPECT_FALSE(r.SetQ(r.origin));
  EXPECT_FALSE(r.SetDirection(0, 0));
  Point2D n;
  EXPECT_DOUBLE_EQ(r.Dist(Point2D(3, 4), &n), 5);  // measured as the origin
  EXPECT_EQ(n, r.origin);
}

TEST(Ray2DDistance, TangentialCircleSides) {
  // The direction has length 2, yet the centre moves by exactly the radius: from (1, 1) down to
  // (1, -2), and up to (1, 4) on the other side.
  Ray2D ray(Point2D(1, 1), Point2D(2, 0));
  Circle2D c;
  ASSERT_TRUE(ray.GetTangentialCircle(3, false, c));  // code 0: right of the direction
  EXPECT_EQ(c.centre, Point2D(1, -2));
  EXPECT_EQ(c.radius, 3);
  ASSERT_TRUE(Ray2D::GetTangentialCircle(ray, 3, true, c));
  EXPECT_EQ(c.centre, Point2D(1, 4));
  EXPECT_NEAR(ray.Dist(c.centre), 3, 1e-15);  // tangent: the centre is a radius away
  Circle2D keep(Point2D(9, 9), 9);
  EXPECT_FALSE(ray.GetTangentialCircle(-1, false, keep));
  EXPECT_EQ(keep.centre, Point2D(9, 9));
}

TEST(Segment2DDistance, MatchesDenseSampling) {
  QzTest::Rng rng(5);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int k = 0; k < 300; ++k) {
    Segment2D s(Point2D(u(rng), u(rng)), Point2D(u(rng), u(rng)));
    Point2D p(u(rng), u(rng));
    double best = 1e300;
    // Samples lie length / 20000 apart, so the best one exceeds the true distance by less than
    // that step. This gives the lower bound checked below, while the upper bound holds because no
    // sample can beat the nearest point.
    for (int i = 0; i <= 20000; ++i)
      best = std::min(best, s.GetPoint(s.length * i / 20000).Dist(p));
    Point2D near;
    double t;
    double d = s.Dist(p, &near, &t);
    EXPECT_LE(d, best + 1e-12);
    EXPECT_GE(d, best - s.length / 20000);
    EXPECT_GE(t, 0);
    EXPECT_LE(t, s.length);
    EXPECT_NEAR(near.Dist(p), d, 1e-12);
  }
  Segment2D dot(Point2D(1, 1), Point2D(1, 1));
  EXPECT_DOUBLE_EQ(dot.Dist(Point2D(4, 5)), 5);
}

TEST(Line2DLocation, CodesAlongAndOffTheLine) {
  Line line(Point2D(0, 0), Point2D(4, 0));
  struct Row {
    const char* why;
    Point2D p;
    Line::ELocn want;
  };
  // The rows place the tolerance between 5e-11, which still counts as the end point, and 1e-9,
  // which is already off the line.
  const Row rows[] = {
      {"inner", {2, 0}, Line::eLnInner}, {"start", {1e-11, 0}, Line::eLnStart},
      {"end", {4, 5e-11}, Line::eLnEnd}, {"before", {-1, 0}, Line::eLnBefore},
      {"after", {5, 0}, Line::eLnAfter}, {"off the line", {2, 1e-9}, Line::eLnOffLine},
  };
  for (Row const& r : rows) EXPECT_EQ(line.GetLocation(r.p), r.want) << r.why;
  Line dot(Point2D(1, 1), Point2D(1, 1));
  EXPECT_EQ(dot.GetLocation(Point2D(1, 1)), Line::eLnBoth);
  EXPECT_EQ(dot.GetLocation(Point2D(2, 1)), Line::eLnOffLine);
  Point2D d;
  EXPECT_FALSE(dot.GetDirection(d));
}

TEST(Circle2DDefinition, ThreePointsRoundTrip) {
  QzTest::Rng rng(17);
  std::uniform_real_distribution<double> u(-100, 100), ang(0, 2 * M_PI), rad(1e-3, 1e3);
  for (int k = 0; k < 1000; ++k) {
    Point2D c(u(rng), u(rng));
    double r = rad(rng);
    Point2D p[3];
    for (Point2D& q : p) {
      double a = ang(rng);
      q = c + Point2D(r * std::cos(a), r * std::sin(a));
    }
    // Skip nearly coinciding points: the circle is then ill-determined.
    if (p[0].Dist(p[1]) < 0.05 * r || p[1].Dist(p[2]) < 0.05 * r || p[0].Dist(p[2]) < 0.05 * r)
      continue;
    Circle2D circle;
    ASSERT_TRUE(circle.DefineFromThreePoints(p[0], p[1], p[2]));
    // The bounds grow with r + |c|, because rounding errors follow the size of the coordinates,
    // which can pass 1000 here.
    EXPECT_NEAR(circle.radius, r, 1e-8 * (r + c.Length()));
    EXPECT_NEAR(circle.centre.Dist(c), 0, 1e-8 * (r + c.Length()));
    for (Point2D const& q : p) EXPECT_NEAR(circle.Dist(q), 0, 1e-8 * (r + c.Length()));
  }
  Circle2D keep(Point2D(7, 7), 2);
  // Collinear points, two equal points and a nearly collinear triple are refused, and the circle
  // retains its values. In the third call the doubled area is about 2e-24, only 1e-12 of the
  // product of the two sides that span it.
  EXPECT_FALSE(keep.DefineFromThreePoints(Point2D(0, 0), Point2D(1, 1), Point2D(3, 3)));
  EXPECT_FALSE(keep.DefineFromThreePoints(Point2D(0, 0), Point2D(0, 0), Point2D(3, 1)));
  EXPECT_FALSE(
      keep.DefineFromThreePoints(Point2D(1e-6, 0), Point2D(2e-6, 1e-18), Point2D(3e-6, 0)));
  EXPECT_EQ(keep.centre, Point2D(7, 7));
  EXPECT_EQ(keep.radius, 2);
  // Scale does not matter: a small well-shaped triangle defines its circle.
  Circle2D tiny;
  // Here the doubled area is 2e-12, small in absolute terms but comparable to the product of the
  // sides, so a fixed area threshold would refuse a good triangle.
  EXPECT_TRUE(tiny.DefineFromThreePoints(Point2D(1e-6, 0), Point2D(0, 1e-6), Point2D(-1e-6, 0)));
  EXPECT_NEAR(tiny.radius, 1e-6, 1e-20);
}

TEST(Circle2DDistance, RimToRimMatchesBruteForce) {
  struct Row {
    const char* why;
    Circle2D a, b;
    double want;
  };
  // Circles apart give 5 - 1 - 2 = 2. With one inside the other it is the larger radius less the
  // smaller and the centre distance, as in 5 - 1 - 1 = 3. Crossing rims give the negative 3 - 2 -
  // 2 = -1.
  const Row rows[] = {
      {"apart", {{0, 0}, 1}, {{5, 0}, 2}, 2},
      {"other inside", {{0, 0}, 5}, {{1, 0}, 1}, 3},
      {"this inside", {{0, 0}, 1}, {{0, 1}, 4}, 2},
      {"crossing", {{0, 0}, 2}, {{3, 0}, 2}, -1},
      {"tangent from outside", {{0, 0}, 1}, {{2, 0}, 1}, 0},
  };
  for (Row const& r : rows) {
    // Starts as the opposite of the expected answer, so Dist has to write it.
    bool unique = false;
    Point2D pa, pb;
    double d = r.a.Dist(r.b, &unique, &pa, &pb);
    EXPECT_NEAR(d, r.want, 1e-14) << r.why;
    EXPECT_TRUE(unique) << r.why;
    EXPECT_NEAR(r.a.Dist(pa), 0, 1e-14) << r.why;  // on the rims
    EXPECT_NEAR(r.b.Dist(pb), 0, 1e-14) << r.why;
    if (d >= 0) {
      EXPECT_NEAR(pa.Dist(pb), d, 1e-14) << r.why;
      // Brute force over both rims.
      double best = 1e300;
      // Half-degree steps cover the full turn. The centres are offset along an axis, so the
      // closest pair lies on the grid itself.
      for (int i = 0; i < 720; ++i)
        for (int j = 0; j < 720; ++j) {
          double s = i * M_PI / 360, t = j * M_PI / 360;
          Point2D x = r.a.centre + r.a.radius * Point2D(std::cos(s), std::sin(s));
          Point2D y = r.b.centre + r.b.radius * Point2D(std::cos(t), std::sin(t));
          best = std::min(best, x.Dist(y));
        }
      EXPECT_NEAR(d, best, 1e-4) << r.why;
    } else {
      // A negative result measures the overlap; both points are then one common point of the rims.
      EXPECT_NEAR(pa.Dist(pb), 0, 1e-14) << r.why;
    }
  }
  bool unique = true;
  Point2D pa, pb;
  // Concentric rims are 3 - 1 = 2 apart in every direction, so unique turns false, and the
  // reported pair is the one in the +x direction, with pa at (1 + 3, 1).
  EXPECT_DOUBLE_EQ(Circle2D(Point2D(1, 1), 3).Dist(Circle2D(Point2D(1, 1), 1), &unique, &pa, &pb),
                   2);
  EXPECT_FALSE(unique);
  EXPECT_EQ(pa, Point2D(4, 1));
  Point2D n;
  EXPECT_DOUBLE_EQ(Circle2D(2).Dist(Point2D(0, 5), &n), 3);
  EXPECT_EQ(n, Point2D(0, 2));
}
