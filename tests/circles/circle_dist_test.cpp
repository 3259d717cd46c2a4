// Circle distances and the circle solver: the documented cases, the mended ones, and sampled
// oracles over random rings, disks, lines, segments and planes (scales 1e-3 to 1e3, general
// position and the special families), each distance within 1e-9 relative to the scale, its
// points on their objects and realising it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <zumbra/circles.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/segment.h>

#include "circles/circle_oracle.h"
#include "common/testing.h"

using Qz::Circle;
using Qz::CircleSolver;
using Qz::DistContext;
using Qz::Ray;
using Qz::Segment;
using Qz::SMat;
using QzTest::Full;
using QzTest::MakeCircle;
using QzTest::MakeLine;
using QzTest::NearAbs;

namespace {

// --- oracles, written with Eigen apart from the library ---

using V = Eigen::Vector3d;

double PointLine(V const& p, V const& o, V const& d) {
  const V w = p - o;
  return (w - w.dot(d) * d).norm();
}
using QzTest::PointDisk;
using QzTest::PointRing;
// The least (or, negated, the greatest) of f over the angle: 4096 samples, golden-refined.
double Least(std::function<double(double)> const& f) {
  return QzTest::PeriodicMin(f, 4096);
}
double Greatest(std::function<double(double)> const& f) {
  return -QzTest::PeriodicMin([&](double t) { return -f(t); }, 4096);
}

// Whether the ring passes through the disk strictly inside it (margin: a fraction of the
// disk's radius) by the sign changes of its height, and whether it comes near doing so.
struct Crossing {
  bool crosses = false, nearly = false;
};
Crossing RingThroughDisk(QzTest::RingParam const& ring, QzTest::RingParam const& disk) {
  Crossing out;
  int const n = 4096;
  double prevH = (ring.At(0) - disk.c).dot(disk.n), high = 0;
  V prev = ring.At(0);
  for (int k = 1; k <= n; ++k) {
    const V p = ring.At(k * 2 * M_PI / n);
    double const h = (p - disk.c).dot(disk.n);
    if ((h < 0) != (prevH < 0)) {
      const V x = prev + (prevH / (prevH - h)) * (p - prev);
      double const rho = (x - disk.c).norm();
      if (rho < disk.r * (1 - 1e-6)) out.crosses = true;
      if (std::fabs(rho - disk.r) <= 1e-5 * disk.r) out.nearly = true;
    }
    prevH = h, prev = p;
    high = std::fmax(high, std::fabs(h));
  }
  // A ring in the disk's plane lies on it or beside it; it does not cross.
  if (high < 1e-6 * disk.r) out.crosses = false, out.nearly = true;
  return out;
}

double Scale(Circle const& a, Circle const& b) {
  return std::fmax(std::fmax(std::fabs(a.m_dRadius), std::fabs(b.m_dRadius)),
                   a.origin.Dist(b.origin));
}

V E(SMat const& v) {
  return QzTest::ToEigen(v);
}

}  // namespace

// --- documented cases -----------------------------------------------------------------------

TEST(CircleDistEdgeCases, AsDocumented) {
  Circle u = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  SMat pc[2], pl[2];
  bool one = false;
  Ray vertical = MakeLine({3, 0, 5}, {0, 0, 1});
  EXPECT_TRUE(NearAbs(u.FindNearestPoints(vertical, &one, pc, pl, true), 2, 1e-15));
  EXPECT_TRUE(NearAbs(pc[0], SMat(1, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(pl[0], SMat(3, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(u.FindNearestPoints(vertical, &one, pc, pl, false), 4, 1e-15));
  EXPECT_TRUE(NearAbs(pc[0], SMat(-1, 0, 0), 1e-15));

  Circle disk = u;
  disk.m_bDisk = true;
  Ray through = MakeLine({0.5, 0, 5}, {0, 0, 1});
  EXPECT_EQ(disk.FindNearestPoints(through, &one, pc, pl, true), -1);
  EXPECT_TRUE(NearAbs(pc[0], SMat(0.5, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(pl[0], SMat(0.5, 0, 0), 1e-15));

  SMat a, b;
  Ray z2 = MakeLine({0, 0, 2}, {0, 0, 1});
  EXPECT_TRUE(NearAbs(u.DistPlane(z2, &a, &b), 2, 1e-15));
  Ray x05 = MakeLine({0.5, 0, 0}, {1, 0, 0});
  EXPECT_EQ(u.DistPlane(x05, &a, &b), -1);
  Ray x3 = MakeLine({3, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(NearAbs(u.DistPlane(x3, &a, &b), 2, 1e-15));
  EXPECT_TRUE(NearAbs(a, SMat(1, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(b, SMat(3, 0, 0), 1e-15));

  // The smaller circle hands the work to the larger one, the outputs exchanged.
  Circle small = MakeCircle({0, 0, 3}, {1, 0, 0}, 0.5), big = MakeCircle({0, 0, 0}, {0, 0, 1}, 2);
  SMat s[2], g[2];
  double const d = small.DistCircles(big, s, g);
  EXPECT_TRUE(QzTest::OnRing(small, s[0], 1e-12));
  EXPECT_TRUE(QzTest::OnRing(big, g[0], 1e-12));
  EXPECT_TRUE(NearAbs(s[0].Dist(g[0]), d, 1e-12));

  Circle far = MakeCircle({10, 0, 0}, {0, 0, 1}, 1);
  EXPECT_FALSE(u.IsCloserThan(far, 1));

  // Perpendicular unit circles 3 apart: 1, from (1,0,0) to (2,0,0).
  Circle side = MakeCircle({3, 0, 0}, {0, 1, 0}, 1);
  CircleSolver solver(&u);
  EXPECT_TRUE(NearAbs(solver.DistToCircle(side, s, g), 1, 1e-12));
  // At a smooth minimum the points are as exact as the root of the distance's rounding.
  EXPECT_TRUE(NearAbs(s[0], SMat(1, 0, 0), 1e-7));
  EXPECT_TRUE(NearAbs(g[0], SMat(2, 0, 0), 1e-7));

  // A line parallel to the plane crossing the cylinder 0.5 from the axis: a pair on each side,
  // the nearer first.
  Ray across = MakeLine({-5, 0.5, 0.25}, {1, 0, 0});
  CircleSolver lines(&u);
  double const dl = lines.NearestPointsToLine(across, &one, pc, pl, true);
  EXPECT_FALSE(one);
  // Right under the line at (+-sqrt(0.75), 0.5, 0), 0.25 below it.
  EXPECT_TRUE(NearAbs(dl, 0.25, 1e-12));
  EXPECT_TRUE(NearAbs(pc[0].Dist(pl[0]), dl, 1e-12));
  EXPECT_LE(dl, pc[1].Dist(pl[1]) + 1e-12);
  EXPECT_LT(pc[0].x * pc[1].x, 0) << "one on each side";
}

// --- the mended answers ---------------------------------------------------------------------

TEST(CircleDistMended, ParallelCirclesApartInTheirPlane) {
  Circle a = MakeCircle({0, 0, 0}, {0, 0, 1}, 1), b = MakeCircle({3, 0, 0}, {0, 0, 1}, 1);
  SMat p[2], q[2];
  EXPECT_TRUE(NearAbs(a.DistCircles(b, p, q), 1, 1e-15)) << "not |r - r'| = 0";
  EXPECT_TRUE(NearAbs(p[0], SMat(1, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(q[0], SMat(2, 0, 0), 1e-15));
  // Parallel planes 4 apart, projections 3 apart: 5.
  Circle c = MakeCircle({3, 0, 4}, {0, 0, -1}, 1);
  EXPECT_TRUE(NearAbs(a.DistCircles(c, p, q), std::sqrt(17.0), 1e-14));
  EXPECT_TRUE(NearAbs(p[0].Dist(q[0]), std::sqrt(17.0), 1e-14));
  // Nested in projection.
  Circle d = MakeCircle({0.5, 0, 1}, {0, 0, 1}, 3);
  EXPECT_TRUE(NearAbs(a.DistCircles(d, p, q), std::hypot(1.5, 1), 1e-14));
  // Coaxial: every radial direction is as near; the pair still realises the distance.
  Circle e = MakeCircle({0, 0, 2}, {0, 0, -1}, 0.5);
  EXPECT_TRUE(NearAbs(a.DistCircles(e, p, q), std::hypot(0.5, 2), 1e-15));
  EXPECT_TRUE(QzTest::OnRing(a, p[0], 1e-15) && QzTest::OnRing(e, q[0], 1e-15));
  EXPECT_TRUE(NearAbs(p[0].Dist(q[0]), std::hypot(0.5, 2), 1e-15));
}

TEST(CircleDistMended, RingAndItsOwnAxis) {
  Circle u = MakeCircle({1, 2, 3}, {0, 0, 1}, 2);
  Ray axis = MakeLine({1, 2, -7}, {0, 0, 1});
  SMat pc[2], pl[2];
  bool one = true;
  EXPECT_TRUE(NearAbs(u.FindNearestPoints(axis, &one, pc, pl, true), 2, 1e-15));
  EXPECT_TRUE(QzTest::OnRing(u, pc[0], 1e-15));
  EXPECT_TRUE(NearAbs(pl[0], u.origin, 1e-15));
  CircleSolver solver(&u);
  EXPECT_TRUE(NearAbs(solver.NearestPointsToLine(axis, &one, pc, pl, true), 2, 1e-15));
  EXPECT_TRUE(QzTest::OnRing(u, pc[0], 1e-15));
  u.m_bDisk = true;
  EXPECT_EQ(u.FindNearestPoints(axis, &one, pc, pl, true), -1);
}

TEST(CircleDistMended, FarthestFromALineThroughTheAxis) {
  Circle u = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  Ray line = MakeLine({0, 0, 1}, {1, 0, 1});
  SMat pc[2], pl[2];
  bool one = true;
  EXPECT_TRUE(NearAbs(u.FindNearestPoints(line, &one, pc, pl, false), std::sqrt(2.0), 1e-15));
  EXPECT_TRUE(NearAbs(pc[0], SMat(1, 0, 0), 1e-15));
  EXPECT_TRUE(NearAbs(pc[0].Dist(pl[0]), std::sqrt(2.0), 1e-15));
}

TEST(CircleDistMended, DisksAgainstRingsAndDisks) {
  struct Row {
    char const* why;
    Circle a, b;
    bool viaDistDisk;
    double want;
  };
  const Row rows[] = {
      {"disk and a ring around it, 9 apart", MakeCircle({0, 0, 0}, {1, 0, 0}, 1, true),
       MakeCircle({0, 0, 0}, {0, 0, 1}, 10), false, 9},
      {"a ring through a disk's centre", MakeCircle({0, 0, 0}, {1, 0, 0}, 1),
       MakeCircle({0, 1, 0}, {0, 0, 1}, 1, true), true, -1},
      {"a ring over a large disk", MakeCircle({0, 0, 5}, {0, 0, 1}, 1),
       MakeCircle({0, 0, 0}, {0, 0, 1}, 10, true), true, 5},
      {"two disks, one's rim over the other", MakeCircle({0, 0, 2}, {1, 0, 0}, 1, true),
       MakeCircle({0, 0, 0}, {0, 0, 1}, 5, true), true, 1},
      {"interpenetrating disks", MakeCircle({0, 0, 0}, {1, 0, 0}, 1, true),
       MakeCircle({0, 0, 0.5}, {0, 0, 1}, 5, true), true, -1},
      {"a ring lying on a disk", MakeCircle({1, 0, 0}, {0, 0, 1}, 1),
       MakeCircle({0, 0, 0}, {0, 0, 1}, 5, true), true, 0},
  };
  for (Row const& r : rows) {
    Circle a = r.a, b = r.b;
    SMat p[2], q[2];
    double const d = r.viaDistDisk ? a.DistDisk(b, p, q) : a.DistCircle(b, p, q);
    EXPECT_TRUE(NearAbs(d, r.want, 1e-12)) << r.why;
    if (d >= 0) {
      EXPECT_TRUE(NearAbs(p[0].Dist(q[0]), d, 1e-12)) << r.why;
    }
  }
}

TEST(CircleDistMended, SegmentEndsAreWeighed) {
  Circle u = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  Segment s(SMat(-1, 0, 0.5), SMat(2, 0, 2));
  SMat pc, ps;
  EXPECT_TRUE(NearAbs(u.DistDisk(s, &pc, &ps), 0.5, 1e-12));
  EXPECT_TRUE(NearAbs(pc, SMat(-1, 0, 0), 1e-12));
  EXPECT_TRUE(NearAbs(ps, SMat(-1, 0, 0.5), 1e-12));
  EXPECT_TRUE(u.IsCloserThan(s, 0.6));
  EXPECT_FALSE(u.IsCloserThan(s, 0.5));

  Circle disk = u;
  disk.m_bDisk = true;
  Segment beside(SMat(3, 2, 1), SMat(5, 2, 1));
  double const want = std::hypot(std::sqrt(13.0) - 1, 1);
  EXPECT_TRUE(NearAbs(disk.DistDisk(beside, &pc, &ps), want, 1e-12));
  EXPECT_TRUE(disk.IsCloserThan(beside, 3)) << "the distance is " << want;
}

TEST(CircleDistMended, TwoMinimaCloserThanTheSamples) {
  // A small ring standing across the unit ring, in its tangent plane at (1,0,0) and shifted
  // along the tangent by y: the unit ring passes through it twice, at sin t = y -+ 0.1, which
  // gives two minima about 0.2 apart in angle (less than the eighth turn between samples) and
  // the lower one on the side away from the shift.
  Circle u = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  const QzTest::RingParam ring(u);
  for (double y : {0.02, -0.02, 0.005}) {
    Circle small = MakeCircle({1, y, 0}, {1, 0, 0}, 0.1);
    SCOPED_TRACE(Full(small));
    const QzTest::RingParam rs(small);
    double at = 0;
    double const want =
        QzTest::PeriodicMin([&](double t) { return PointRing(ring.At(t), rs); }, 4096, &at);
    SMat p[2], q[2];
    EXPECT_TRUE(NearAbs(u.DistCircles(small, p, q), want, 1e-12));
    EXPECT_TRUE(NearAbs(p[0], QzTest::FromEigen(ring.At(at)), 1e-6)) << "the lower minimum";
    EXPECT_LT(p[0].y * y, 0);
    EXPECT_TRUE(QzTest::OnRing(small, q[0], 1e-12));
  }
}

// --- oracles --------------------------------------------------------------------------------

namespace {

// A random line about the circle, from the families: general, parallel to the axis, in the
// circle's plane, through the axis, through the disk.
Ray LineNear(QzTest::Rng& rng, Circle const& c, int family) {
  const QzTest::RingParam ring(c);
  double const r = ring.r;
  V o = ring.c + 2 * r * V(rng.U(-1, 1), rng.U(-1, 1), rng.U(-1, 1));
  V d = E(rng.Unit());
  switch (family) {
    case 1:
      d = ring.n;
      break;  // parallel to the axis
    case 2:
      o -= (o - ring.c).dot(ring.n) * ring.n, d -= d.dot(ring.n) * ring.n;
      break;  // in the plane
    case 3:
      o = ring.c + rng.U(-2, 2) * r * ring.n;
      break;  // through the axis
    case 4:
      o = ring.c + rng.U(0, 0.9) * r * ring.Radial(rng.U(0, 7));
      break;  // through the disk
    default:
      break;
  }
  return MakeLine(QzTest::FromEigen(o), QzTest::FromEigen(d));
}

}  // namespace

TEST(CircleDistOracle, RingsAndLines) {
  QzTest::Rng rng(1701);
  for (int i = 0; i < 160; ++i) {
    Circle c = QzTest::RandomCircle(rng, -3, 3);
    int const family = rng.Pick(5);
    Ray line = LineNear(rng, c, family);
    bool const nearest = rng.Pick(3) != 0;
    c.m_bDisk = nearest && rng.Pick(3) == 0;
    SCOPED_TRACE(Full(c) + " line " + Full(line.origin) + " " + Full(line.direction) +
                 (nearest ? " nearest" : " farthest") + " family " + std::to_string(family));
    const QzTest::RingParam ring(c);
    const V o = E(line.origin), d = E(line.direction);
    auto f = [&](double t) { return PointLine(ring.At(t), o, d); };
    double const scale = std::fmax(ring.r, c.origin.Dist(line.origin));
    SMat pc[2], pl[2];
    bool one = true;
    double const got = c.FindNearestPoints(line, &one, pc, pl, nearest);
    ASSERT_LT(got, Qz::kNoValue) << "a miss";
    if (c.m_bDisk) {
      // Through the disk exactly when the line meets its plane inside the rim.
      double const t = (ring.c - o).dot(ring.n) / d.dot(ring.n);
      double const rho = std::fabs(d.dot(ring.n)) > 1e-12 ? (o + t * d - ring.c).norm() : 1e300;
      if (std::fabs(rho - ring.r) < 1e-6 * ring.r) continue;  // near-touching
      if (rho < ring.r) {
        EXPECT_EQ(got, -1);
        continue;
      }
    }
    double const want = nearest ? Least(f) : Greatest(f);
    EXPECT_TRUE(NearAbs(got, want, 1e-9 * scale));
    EXPECT_TRUE(QzTest::OnRing(c, pc[0], 1e-9));
    EXPECT_TRUE(NearAbs(PointLine(E(pl[0]), o, d), 0, 1e-9 * scale)) << "on the line";
    EXPECT_TRUE(NearAbs(pc[0].Dist(pl[0]), got, 1e-9 * scale)) << "realised";
    if (!one) {
      EXPECT_TRUE(QzTest::OnRing(c, pc[1], 1e-9));
      EXPECT_TRUE(NearAbs(PointLine(E(pl[1]), o, d), 0, 1e-9 * scale));
    }
  }
}

TEST(CircleDistOracle, RingsAndRings) {
  QzTest::Rng rng(1702);
  for (int i = 0; i < 200; ++i) {
    Circle a = QzTest::RandomCircle(rng, -3, 3);
    Circle b = QzTest::RandomCircle(rng, -3, 3);
    double const r = a.m_dRadius;
    b.m_dRadius = r * rng.Exp10(-1.5, 0.5);
    b.origin = a.origin + rng.Point(2 * r);
    int const family = rng.Pick(6);
    switch (family) {
      case 1:
        b.direction = a.direction;
        break;  // parallel
      case 2:   // coplanar
        b.direction = a.direction;
        b.origin -= (b.origin - a.origin).Prod(a.direction) * a.direction;
        break;
      case 3:
        b.origin = a.origin;
        break;  // concentric
      case 4:
        b.origin = a.origin + rng.U(-2, 2) * r * a.direction;
        break;  // centre on the axis
      default:
        break;
    }
    if (rng.Pick(5) == 0) b.m_dRadius = -b.m_dRadius;
    SCOPED_TRACE(Full(a) + " and " + Full(b) + " family " + std::to_string(family));
    double const scale = Scale(a, b);
    // The larger circle sampled, the smaller measured in closed form.
    Circle const& big = std::fabs(a.m_dRadius) >= std::fabs(b.m_dRadius) ? a : b;
    Circle const& small = &big == &a ? b : a;
    const QzTest::RingParam rb(big), rs(small);
    double const want = Least([&](double t) { return PointRing(rb.At(t), rs); });
    SMat p[2], q[2];
    double const saved = b.m_dRadius;
    double const got = a.DistCircles(b, p, q);
    EXPECT_EQ(b.m_dRadius, saved) << "a negative radius comes back";
    ASSERT_LT(got, Qz::kNoValue) << "a miss";
    EXPECT_TRUE(NearAbs(got, want, 1e-9 * scale));
    EXPECT_TRUE(QzTest::OnRing(a, p[0], 1e-9));
    EXPECT_TRUE(QzTest::OnRing(b, q[0], 1e-9));
    EXPECT_TRUE(NearAbs(p[0].Dist(q[0]), got, 1e-9 * scale)) << "realised";
  }
}

TEST(CircleDistOracle, DisksAgainstRingsAndDisks) {
  QzTest::Rng rng(1703);
  int crossings = 0;
  for (int i = 0; i < 120; ++i) {
    Circle a = QzTest::RandomCircle(rng, -3, 3);
    Circle b = QzTest::RandomCircle(rng, -3, 3);
    b.m_dRadius = a.m_dRadius * rng.Exp10(-1, 1);
    b.origin = a.origin + rng.Point(1.5 * (a.m_dRadius + b.m_dRadius));
    if (rng.Pick(4) == 0) {
      b.direction = a.direction;
    } else if (rng.Pick(3) == 0) {
      // b's ring through a point of a's disk.
      const QzTest::RingParam ra(a);
      const SMat x = QzTest::FromEigen(ra.At(rng.U(0, 7)));
      const SMat inside = a.origin + rng.U(0, 1) * (x - a.origin);
      b.origin = inside + b.m_dRadius * rng.Ortho(b.direction);
    }
    a.m_bDisk = rng.Coin();
    b.m_bDisk = !a.m_bDisk || rng.Coin();
    SCOPED_TRACE(Full(a) + " and " + Full(b));
    const QzTest::RingParam ra(a), rb(b);
    const Crossing ab = RingThroughDisk(ra, rb), ba = RingThroughDisk(rb, ra);
    bool const crosses = (b.m_bDisk && ab.crosses) || (a.m_bDisk && ba.crosses);
    if ((b.m_bDisk && ab.nearly) || (a.m_bDisk && ba.nearly)) continue;
    // Off a crossing, one of the nearest points is on a rim.
    double want = 1e300;
    auto toB = [&](V const& p) { return b.m_bDisk ? PointDisk(p, rb) : PointRing(p, rb); };
    auto toA = [&](V const& p) { return a.m_bDisk ? PointDisk(p, ra) : PointRing(p, ra); };
    want = std::fmin(Least([&](double t) { return toB(ra.At(t)); }),
                     Least([&](double t) { return toA(rb.At(t)); }));
    double const scale = Scale(a, b);
    if (!crosses && want < 1e-6 * scale) continue;  // near-touching
    SMat p[2], q[2];
    double const got = a.DistDisk(b, p, q);
    if (crosses) {
      ++crossings;
      EXPECT_EQ(got, -1);
      continue;
    }
    EXPECT_TRUE(NearAbs(got, want, 1e-9 * scale));
    EXPECT_TRUE(a.m_bDisk ? QzTest::OnDisk(a, p[0], 1e-9) : QzTest::OnRing(a, p[0], 1e-9));
    EXPECT_TRUE(b.m_bDisk ? QzTest::OnDisk(b, q[0], 1e-9) : QzTest::OnRing(b, q[0], 1e-9));
    EXPECT_TRUE(NearAbs(p[0].Dist(q[0]), got, 1e-9 * scale)) << "realised";
    EXPECT_EQ(a.IsCloserThan(b, got * 1.01 + 1e-12), true);
  }
  EXPECT_GT(crossings, 12) << "the crossing cases are exercised";
}

TEST(CircleDistOracle, RingsAndDisksAgainstSegments) {
  QzTest::Rng rng(1704);
  for (int i = 0; i < 140; ++i) {
    Circle c = QzTest::RandomCircle(rng, -3, 3);
    c.m_bDisk = rng.Coin();
    const Ray line = LineNear(rng, c, rng.Pick(5));
    double const r = c.m_dRadius;
    const SMat p0 = line.origin + rng.U(-3, 1) * r * line.direction;
    Segment s(p0, p0 + rng.U(0.1, 3) * r * line.direction);
    SCOPED_TRACE(Full(c) + " segment " + Full(s.origin) + " - " + Full(s.GetQ()));
    const QzTest::RingParam ring(c);
    const V a = E(s.origin), b = E(s.GetQ());
    double want = Least([&](double t) { return QzTest::PointSegment(ring.At(t), a, b); });
    bool crosses = false;
    if (c.m_bDisk) {
      want = std::fmin(want, std::fmin(PointDisk(a, ring), PointDisk(b, ring)));
      double const ha = (a - ring.c).dot(ring.n), hb = (b - ring.c).dot(ring.n);
      // A segment along the plane touches; it does not cross.
      if (std::fabs(ha) < 1e-7 * ring.r || std::fabs(hb) < 1e-7 * ring.r) continue;
      if ((ha < 0) != (hb < 0)) {
        const V x = a + (ha / (ha - hb)) * (b - a);
        double const rho = (x - ring.c).norm();
        if (std::fabs(rho - ring.r) < 1e-6 * ring.r) continue;
        crosses = rho < ring.r;
      }
    }
    double const scale = std::fmax(r, c.origin.Dist(s.origin));
    if (!crosses && want < 1e-7 * scale) continue;
    SMat pc, ps;
    double const got = c.DistDisk(s, &pc, &ps);
    if (crosses) {
      EXPECT_EQ(got, -1);
      continue;
    }
    EXPECT_TRUE(NearAbs(got, want, 1e-9 * scale));
    EXPECT_TRUE(c.m_bDisk ? QzTest::OnDisk(c, pc, 1e-9) : QzTest::OnRing(c, pc, 1e-9));
    EXPECT_TRUE(NearAbs(QzTest::PointSegment(E(ps), a, b), 0, 1e-9 * scale)) << "on the segment";
    EXPECT_TRUE(NearAbs(pc.Dist(ps), got, 1e-9 * scale)) << "realised";
    EXPECT_EQ(c.IsCloserThan(s, got * (1 + 1e-6) + 1e-12), true);
    EXPECT_EQ(c.IsCloserThan(s, got * (1 - 1e-6)), false);
  }
}

TEST(CircleDistOracle, Planes) {
  QzTest::Rng rng(1705);
  for (int i = 0; i < 300; ++i) {
    Circle c = QzTest::RandomCircle(rng, -3, 3);
    double const r = c.m_dRadius;
    Ray plane = MakeLine(c.origin + rng.Point(2 * r), rng.Pick(5) == 0 ? c.direction : rng.Unit());
    SCOPED_TRACE(Full(c) + " plane " + Full(plane.origin) + " " + Full(plane.direction));
    const QzTest::RingParam ring(c);
    const V o = E(plane.origin), m = E(plane.direction);
    // The height over the plane runs between h0 - k and h0 + k around the ring.
    double const h0 = (ring.c - o).dot(m), k = ring.r * (m - m.dot(ring.n) * ring.n).norm();
    double const lo = h0 - k, hi = h0 + k;
    double const scale = std::fmax(r, c.origin.Dist(plane.origin));
    if (std::fabs(lo) < 1e-7 * scale || std::fabs(hi) < 1e-7 * scale) continue;
    SMat pc, pp;
    double const got = c.DistPlane(plane, &pc, &pp);
    if (lo < 0 && hi > 0) {
      EXPECT_EQ(got, -1);
      continue;
    }
    EXPECT_TRUE(NearAbs(got, std::fmin(std::fabs(lo), std::fabs(hi)), 1e-9 * scale));
    EXPECT_TRUE(QzTest::OnRing(c, pc, 1e-9));
    EXPECT_TRUE(NearAbs((E(pp) - o).dot(m), 0, 1e-9 * scale));
    EXPECT_TRUE(NearAbs(pc.Dist(pp), got, 1e-9 * scale));
  }
}

// --- the conical distance -------------------------------------------------------------------

namespace {

// Whether p (on the ring) and q (on the line) satisfy the conical condition: q where the
// line meets the plane through the axis and p, and p - q at `angle` to the line's direction.
::testing::AssertionResult Conical(Circle const& c, Ray const& line, double angle, SMat const& p,
                                   SMat const& q, double tol) {
  SMat axial;
  axial.CrossProd(c.direction, p - c.origin);
  double const off = std::fabs((q - c.origin).Prod(axial)) / std::fmax(axial.Norm(), 1e-300);
  double const toLine = line.Ray::Dist(q, nullptr);
  double const a = (p - q).Angle(line.direction, 1e-10);
  if (off <= tol && toLine <= tol && std::fabs(a - angle) <= 1e-9)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "off the axial plane " << Full(off) << ", off the line " << Full(toLine) << ", angle "
         << Full(a) << " for " << Full(angle);
}

// The distances |P - Q| at every angle where the conical condition holds, sampled at 4096
// angles around the circle and bisected at each sign change of (cone angle - angle at Q).
std::vector<double> ConicalRoots(Circle const& c, Ray const& line, double angle) {
  const QzTest::RingParam ring(c);
  const V o = E(line.origin), d = E(line.direction);
  // g and the segment's length at t; false where the line misses the axial plane.
  auto g = [&](double t, double& value, double& length) {
    const V p = ring.At(t), normal = ring.n.cross(ring.Radial(t));
    const double den = normal.dot(d);
    if (std::fabs(den) < 1e-12) return false;
    const V q = o + (normal.dot(ring.c - o) / den) * d;
    const V pq = p - q;
    if (pq.norm() < 1e-300) return false;
    value = angle - std::acos(std::clamp(pq.dot(d) / pq.norm(), -1.0, 1.0));
    length = pq.norm();
    return true;
  };
  std::vector<double> roots;
  int const n = 4096;
  double prevT = 0, prevV = 0, len = 0;
  bool prevOk = g(0, prevV, len);
  for (int k = 1; k <= n; ++k) {
    double const t = k * 2 * M_PI / n;
    double v = 0;
    bool const ok = g(t, v, len);
    if (ok && prevOk && (v < 0) != (prevV < 0)) {
      double a = prevT, b = t, va = prevV;
      for (int it = 0; it < 200; ++it) {
        double const m = 0.5 * (a + b);
        double vm = 0;
        if (!g(m, vm, len)) break;
        if ((vm < 0) == (va < 0))
          a = m, va = vm;
        else
          b = m;
      }
      double vr = 0;
      if (g(0.5 * (a + b), vr, len)) roots.push_back(len);
    }
    prevT = t, prevV = v, prevOk = ok;
  }
  return roots;
}

// Whether d is one of the sampled roots' distances.
bool AmongRoots(std::vector<double> const& roots, double d, double tol) {
  for (double r : roots)
    if (std::fabs(r - d) <= tol) return true;
  return false;
}

}  // namespace

TEST(CircleConical, HalvesOneRangeAndContexts) {
  QzTest::Rng rng(1706);
  int solved = 0;
  for (int i = 0; i < 100; ++i) {
    Circle c = QzTest::RandomCircle(rng, -2, 2);
    Ray line = MakeLine(c.origin + rng.Point(3 * c.m_dRadius), rng.Unit());
    double const angle = rng.U(0.3, 1.3);
    SCOPED_TRACE(Full(c) + " line " + Full(line.origin) + " " + Full(line.direction) + " angle " +
                 Full(angle));
    double const scale = std::fmax(c.m_dRadius, c.origin.Dist(line.origin));
    const std::vector<double> roots = ConicalRoots(c, line, angle);

    double const bare = c.DistConical(line, angle, nullptr);
    SMat p, q;
    DistContext both;
    both.m_pPt1 = &p;
    both.m_pPt2 = &q;
    double const halves = c.DistConical(line, angle, &both);
    EXPECT_EQ(bare, halves) << "a null context still solves both halves";
    if (halves < Qz::kNoValue) {
      ++solved;
      EXPECT_TRUE(Conical(c, line, angle, p, q, 1e-9 * scale));
      EXPECT_TRUE(QzTest::OnRing(c, p, 1e-9));
      EXPECT_TRUE(NearAbs(p.Dist(q), halves, 1e-12 * scale));
      EXPECT_EQ(both.m_dMinDist, halves);
      EXPECT_TRUE(both.m_nBranch == 0 || both.m_nBranch == 1);
      std::string listed;
      for (double r : roots) listed += " " + Full(r);
      EXPECT_TRUE(AmongRoots(roots, halves, 1e-9 * scale))
          << "a solution of the sampled condition: " << Full(halves) << " among" << listed;
    }

    SMat p1, q1;
    DistContext one;
    one.m_bOneRange = true;
    one.m_pPt1 = &p1;
    one.m_pPt2 = &q1;
    double const whole = c.DistConical(line, angle, &one);
    if (whole < Qz::kNoValue) {
      EXPECT_TRUE(Conical(c, line, angle, p1, q1, 1e-9 * scale));
      EXPECT_TRUE(NearAbs(p1.Dist(q1), whole, 1e-12 * scale));
      EXPECT_TRUE(AmongRoots(roots, whole, 1e-9 * scale));
    }
  }
  EXPECT_GT(solved, 20);
  // A point-sized circle: no conical distance.
  Circle dot = MakeCircle({0, 0, 0}, {0, 0, 1}, 1e-11);
  Ray l = MakeLine({1, 1, 1}, {1, 0, 0});
  EXPECT_EQ(dot.DistConical(l, 0.5, nullptr), Qz::kNoValue);
}

// --- the solver's pieces --------------------------------------------------------------------

TEST(CircleSolverParts, BracketsAndRefinement) {
  Circle u = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  CircleSolver s(&u);
  // Samples of a derivative with minima after index 1 and after index 5.
  double w[8] = {-1, -1, 1, 1, 1, -1, 1, 1};
  Qz::Range b[2];
  ASSERT_EQ(s.FindMinimumBrackets(8, w, b, 2), 2);
  EXPECT_EQ(b[0].m_min, 0);
  EXPECT_EQ(b[0].m_max, 2);
  EXPECT_EQ(b[1].m_min, 5);
  EXPECT_EQ(b[1].m_max, 6);
  EXPECT_EQ(s.FindMinimumBrackets(8, w, b, 1), 1) << "no more than asked";
  // A descent that wraps past the last sample.
  double v[4] = {1, 1, -1, -1};
  ASSERT_EQ(s.FindMinimumBrackets(4, v, b, 2), 1);
  EXPECT_EQ(b[0].m_min, 2);
  EXPECT_EQ(b[0].m_max, 0);
  double none[4] = {1, 1, 1, 1};
  EXPECT_EQ(s.FindMinimumBrackets(4, none, b, 2), 0);

  // Refinement keeps the samples and puts the midpoints between them.
  Circle other = MakeCircle({3, 0, 1}, {0, 1, 0}, 1);
  SMat p[2], q[2];
  s.DistToCircle(other, p, q);  // aims the solver at the other circle
  double r[8];
  for (int k = 0; k < 4; ++k) r[k] = s.GetDerivativeExtr(k * Qz::kHalfPi);
  double const kept[4] = {r[0], r[1], r[2], r[3]};
  s.RefineSamples(4, r);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r[2 * k], kept[k]);
    EXPECT_EQ(r[2 * k + 1], s.GetDerivativeExtr(Qz::kPi / 4 + k * Qz::kHalfPi));
  }
  double big[2] = {7, 7};
  s.RefineSamples(65, big);
  EXPECT_EQ(big[0], 7) << "beyond 64 samples nothing happens";
  CircleSolver empty(nullptr);
  EXPECT_EQ(empty.DistToCircle(other, p, q), Qz::kNoValue);
}

TEST(CircleSolverParts, ConicalHalvesAndTheConicalFunction) {
  Circle u = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  const Ray lines[] = {MakeLine({2, 1, 1}, {0.3, 1, -0.4}), MakeLine({-1, 3, -2}, {1, 0.2, 0.7}),
                       MakeLine({1, 0, 0}, {0, 1, 1})};
  for (Ray line : lines) {
    SCOPED_TRACE(Full(line.origin) + " " + Full(line.direction));
    CircleSolver s(&u);
    DistContext ctx;
    double const d = s.DistConicalToLine(line, 0.8, &ctx);
    // The frame stays aimed: each half solved again on its own.
    DistContext c0, c1;
    c1.m_nBranch = 1;
    double const d0 = s.SolveConicalHalf(0.8, &c0), d1 = s.SolveConicalHalf(0.8, &c1);
    EXPECT_EQ(d, std::fmin(d0, d1));
    EXPECT_EQ(ctx.m_nBranch, d1 <= d0 ? 1 : 0) << "the winning half, the second on a tie";
    EXPECT_EQ(ctx.m_dMinDist, d);
  }
  // Where the circle point lies on the line the angle has no value: g is 0 (the line meets the
  // circle there) and the solve is not aborted.
  CircleSolver s(&u);
  Ray through = MakeLine({1, 0, 0}, {0, 1, 1});
  s.DistConicalToLine(through, 0.8, nullptr);
  SMat p(1, 0, 0);
  s.m_frame.ToLocal(p);
  s.m_nAbort = 0;
  EXPECT_EQ(s.GetSolverBrentMethodFunctValue(std::atan2(p.y, p.x)), 0);
  EXPECT_EQ(s.m_nAbort, 0);
  // A line parallel to the axis is parallel to every axial plane but its own: aborted, no
  // distance.
  Ray along = MakeLine({3, 0, 0}, {0, 0, 1});
  EXPECT_EQ(s.DistConicalToLine(along, 0.8, nullptr), Qz::kNoValue);
  s.m_nAbort = 0;
  EXPECT_EQ(s.GetSolverBrentMethodFunctValue(0.3), Qz::kNoValue);
  EXPECT_EQ(s.m_nAbort, 1);
  // An apex beyond the doubles: no frame to aim, no distance.
  Ray far = MakeLine({1e300, 0, 0}, {0, 1, 0});
  EXPECT_EQ(u.DistConical(far, 2e-10, nullptr), Qz::kNoValue);
}

TEST(CircleDistDegenerate, AnswersWithoutThrowing) {
  // Zero normals, point-sized and negative radii, lines along the axis and in the plane: an
  // answer from every member, no exception, and nothing written beyond two elements (the
  // sanitizer build watches the arrays).
  std::vector<Circle> circles = {MakeCircle({1, 2, 3}, {0, 0, 1}, 1e-12),
                                 MakeCircle({1, 2, 3}, {0, 0, 1}, -2),
                                 MakeCircle({0, 0, 0}, {0, 0, 1}, 1)};
  Circle flat = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  flat.direction.SetAll(0);
  circles.push_back(flat);
  std::vector<Ray> lines = {MakeLine({0, 0, -1}, {0, 0, 1}), MakeLine({0, 0, 0}, {1, 1, 0}),
                            MakeLine({5, 0, 0}, {0, 0, 1}), MakeLine({1, 2, 3}, {1, 0, 0})};
  for (Circle c : circles) {
    for (bool disk : {false, true}) {
      c.m_bDisk = disk;
      for (Ray l : lines) {
        SMat a[2], b[2];
        bool one = true;
        EXPECT_NO_THROW(c.FindNearestPoints(l, &one, a, b, true));
        EXPECT_NO_THROW(c.FindNearestPoints(l, &one, a, b, false));
        EXPECT_NO_THROW(c.DistPlane(l, a, b));
        EXPECT_NO_THROW(c.DistConical(l, 0.7, nullptr));
        Segment s(l.origin, l.origin + 3 * l.direction);
        EXPECT_NO_THROW(c.DistDisk(s, a, b));
      }
      for (Circle o : circles) {
        o.m_bDisk = !disk;
        SMat a[2], b[2];
        EXPECT_NO_THROW(c.DistCircles(o, a, b));
        EXPECT_NO_THROW(c.DistDisk(o, a, b));
        EXPECT_NO_THROW(c.IsCloserThan(o, 1));
      }
    }
  }
  // A negative radius is the ring of |r| and comes back as it was.
  Circle neg = MakeCircle({0, 0, 0}, {0, 0, 1}, -1), pos = MakeCircle({0, 0, 0}, {0, 0, 1}, 1);
  Ray l = MakeLine({3, 1, 2}, {0.3, 1, 0.2});
  SMat a[2], b[2];
  bool one = true;
  EXPECT_TRUE(NearAbs(neg.FindNearestPoints(l, &one, a, b, true),
                      pos.FindNearestPoints(l, &one, a, b, true), 1e-12));
  EXPECT_EQ(neg.m_dRadius, -1);
}
