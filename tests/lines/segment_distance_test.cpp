// Segment distances against brute-force minima on fixed-seed random data: point to segment,
// segment to line, segment to segment and plane to segment, in general position and in the
// degenerate families (short and zero segments, parallel and nearly parallel, collinear
// overlap, segments in a plane). Every reported pair of points must lie on the primitives and
// realise the distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <zumbra/lines.h>
#include <zumbra/lines.h>

#include "common/testing.h"

using Qz::DistContext;
using Qz::Plane;
using Qz::Ray;
using Qz::Segment;
using Qz::SegmentPoint;
using Qz::SMat;

namespace {

// Minimum of a convex function on [lo, hi] by golden-section search down to a parameter
// interval of 1e-14; the value, not the argument, is what the oracles compare, and it
// converges to rounding level even where f is flat.
double ConvexMin(const std::function<double(double)>& f, double lo, double hi) {
  const double r = 0.6180339887498949;
  double m1 = hi - r * (hi - lo), m2 = lo + r * (hi - lo);
  double f1 = f(m1), f2 = f(m2);
  while (hi - lo > 1e-14) {
    if (f1 < f2) {
      hi = m2, m2 = m1, f2 = f1;
      m1 = hi - r * (hi - lo), f1 = f(m1);
    } else {
      lo = m1, m1 = m2, f1 = f2;
      m2 = lo + r * (hi - lo), f2 = f(m2);
    }
  }
  return std::min({f(lo), f(hi), f1, f2});
}

SMat Lerp(SMat const& p, SMat const& q, double s) {
  return p + s * (q - p);
}

double OraclePointSeg(SMat const& p, SMat const& a, SMat const& b) {
  return ConvexMin([&](double s) { return Lerp(a, b, s).Dist(p); }, 0, 1);
}

double OracleSegSeg(SMat const& a0, SMat const& a1, SMat const& b0, SMat const& b1) {
  return ConvexMin([&](double s) { return OraclePointSeg(Lerp(a0, a1, s), b0, b1); }, 0, 1);
}

// Distance from x to the line through o along the unit e.
double PointLine(SMat const& x, SMat const& o, SMat const& e) {
  SMat c;
  c.CrossProd(x - o, e);
  return c.Norm();
}

double OracleSegLine(SMat const& a0, SMat const& a1, SMat const& o, SMat const& e) {
  return ConvexMin([&](double s) { return PointLine(Lerp(a0, a1, s), o, e); }, 0, 1);
}

double OraclePlaneSeg(SMat const& a0, SMat const& a1, SMat const& o, SMat const& n) {
  return ConvexMin([&](double s) { return std::fabs(n.Prod(Lerp(a0, a1, s) - o)); }, 0, 1);
}

double Scale(std::initializer_list<SMat> pts) {
  double s = 1;
  for (SMat const& p : pts) s = std::max(s, p.GetMaxAbsCoord());
  return s;
}

// How far x is from the closed segment p-q (the segment as the library stores it: a
// segment shorter than 1e-10 is its start point).
double OffSegment(SMat const& x, Segment const& s) {
  if (s.length < Qz::kTol) return x.Dist(s.origin);
  const SMat q = s.GetQ();
  return OraclePointSeg(x, s.origin, q);
}

struct SegPair {
  std::string family;
  SMat a0, a1, b0, b1;
};

// The families of segment pairs, each with its own share of cases.
std::vector<SegPair> MakePairs() {
  QzTest::Rng g(20240611);
  std::vector<SegPair> out;
  const double tiny[] = {0, 1e-13, 5e-11, 2e-10, 1e-7};
  for (int i = 0; i < 400; ++i) {
    out.push_back({"general", g.Point(), g.Point(), g.Point(), g.Point()});
  }
  for (int i = 0; i < 200; ++i) {
    // One segment, or both, point-like.
    const SMat a0 = g.Point(), b0 = g.Point();
    SCOPED_TRACE("a0 " + QzTest::Full(a0) + " " + "b0 " + QzTest::Full(b0));
    const SMat a1 = i % 3 == 0 ? a0 + tiny[g.Pick(5)] * g.Unit() : g.Point();
    const SMat b1 = i % 3 == 0 ? g.Point() : b0 + tiny[g.Pick(5)] * g.Unit();
    out.push_back({"short", a0, a1, b0, b1});
  }
  for (int i = 0; i < 200; ++i) {
    // Parallel (same or opposite way), at any offset along and across.
    const SMat a0 = g.Point(), u = g.Unit();
    SCOPED_TRACE("a0 " + QzTest::Full(a0) + " " + "u " + QzTest::Full(u));
    const double la = g.U(0.5, 10), lb = g.U(0.5, 10);
    const double across = i % 4 == 0 ? 0.0 : g.U(0, 5);
    const SMat b0 = a0 + g.U(-12, 12) * u + across * g.Ortho(u);
    const double sign = i % 2 ? 1.0 : -1.0;
    out.push_back({"parallel", a0, a0 + la * u, b0, b0 + (sign * lb) * u});
  }
  for (int i = 0; i < 200; ++i) {
    // Nearly parallel: the other's direction turned by 1e-13 to 1e-5.
    const SMat a0 = g.Point(), u = g.Unit(), w = g.Ortho(u);
    const double eps = std::pow(10.0, g.U(-13, -5));
    SMat v = u + eps * w;
    v.Normalize();
    const SMat b0 = a0 + g.U(-12, 12) * u + g.U(0, 3) * g.Ortho(u);
    out.push_back({"nearly parallel", a0, a0 + g.U(0.5, 10) * u, b0, b0 + g.U(-10, 10) * v});
  }
  for (int i = 0; i < 200; ++i) {
    // Collinear: on one line, overlapping or apart, either way round.
    const SMat a0 = g.Point(), u = g.Unit();
    SCOPED_TRACE("a0 " + QzTest::Full(a0) + " " + "u " + QzTest::Full(u));
    const SMat a1 = a0 + g.U(0.5, 10) * u;
    out.push_back({"collinear", a0, a1, a0 + g.U(-12, 12) * u, a0 + g.U(-12, 12) * u});
  }
  for (int i = 0; i < 200; ++i) {
    // Crossing or touching: the other passes through a point of this segment or of its
    // ends, so the answer is 0 or nearly so.
    const SMat a0 = g.Point(), a1 = g.Point();
    SCOPED_TRACE("a0 " + QzTest::Full(a0) + " " + "a1 " + QzTest::Full(a1));
    const double s = i % 3 == 0 ? double(g.Pick(2)) : g.U(0, 1);
    const SMat x = Lerp(a0, a1, s) + g.U(0, 1e-9) * g.Unit();
    const SMat u = g.Unit();
    SCOPED_TRACE("u " + QzTest::Full(u));
    const double t = i % 5 == 0 ? 0.0 : g.U(-5, 0);
    out.push_back({"crossing", a0, a1, x + t * u, x + (t + g.U(0.5, 10)) * u});
  }
  for (int i = 0; i < 100; ++i) {
    // Far from the coordinate origin.
    const SMat off = g.Point(1e4);
    out.push_back({"far", off + g.Point(), off + g.Point(), off + g.Point(), off + g.Point()});
  }
  return out;
}

Segment::ELocn ExpectedCode(double t, double len) {
  if (t < -Qz::kTol) return Segment::eSegBefore;
  if (std::fabs(t) < Qz::kTol) return Segment::eSegStart;
  if (std::fabs(t - len) < Qz::kTol) return Segment::eSegEnd;
  if (t < len) return Segment::eSegInner;
  return Segment::eSegAfter;
}

// The record describes x on s: its parameter gives x back and its code is the parameter's.
void ExpectRecordOf(SegmentPoint const& rec, Segment const& s, SMat const& x, double tol,
                    std::string const& why) {
  EXPECT_EQ(rec.m_dLength, s.length) << why;
  EXPECT_EQ(rec.m_eLocn, ExpectedCode(rec.m_dParam, s.length)) << why;
  EXPECT_GE(rec.m_dParam, -Qz::kTol) << why;
  EXPECT_LE(rec.m_dParam, s.length + Qz::kTol) << why;
  if (s.length >= Qz::kTol) {
    EXPECT_LE((s.origin + rec.m_dParam * s.direction).Dist(x), tol) << why;
  }
}

}  // namespace

TEST(SegmentDistanceOracle, SegmentToSegment) {
  int n = 0;
  for (SegPair const& c : MakePairs()) {
    const std::string why = c.family + " #" + std::to_string(n++) + ": " + QzTest::Full(c.a0) +
                            " " + QzTest::Full(c.a1) + " to " + QzTest::Full(c.b0) + " " +
                            QzTest::Full(c.b1);
    const Segment a(c.a0, c.a1), b(c.b0, c.b1);
    const double want = OracleSegSeg(a.origin, a.length < Qz::kTol ? a.origin : a.GetQ(), b.origin,
                                     b.length < Qz::kTol ? b.origin : b.GetQ());
    const double tol = 1e-9 * Scale({c.a0, c.a1, c.b0, c.b1});

    SMat pa, pb;
    SegmentPoint rec[2];
    rec[1].m_bParallel = n % 2 == 0;  // a caller's shortcut flag must not change the answer
    const double d = a.DistSegm(b, &pa, &pb, rec);
    ASSERT_NEAR(d, want, tol) << why;
    EXPECT_NEAR(pa.Dist(pb), d, tol) << why;
    EXPECT_LE(OffSegment(pa, a), tol) << why;
    EXPECT_LE(OffSegment(pb, b), tol) << why;
    ExpectRecordOf(rec[0], a, pa, tol, why);
    ExpectRecordOf(rec[1], b, pb, tol, why);

    EXPECT_NEAR(b.DistSegm(a), want, tol) << why << " (the other way round)";
    EXPECT_NEAR(a.DistSegm(b), d, 0) << why << " (no outputs)";

    SMat qa, qb;
    const double d2 = a.SquareDistSegment(b, &qa, &qb);
    EXPECT_NEAR(std::sqrt(d2), want, tol) << why;
    EXPECT_NEAR(qa.DistSquare(qb), d2, tol * tol + 1e-12 * d2) << why;
    EXPECT_LE(OffSegment(qa, a), tol) << why;
    EXPECT_LE(OffSegment(qb, b), tol) << why;
  }
}

TEST(SegmentDistanceOracle, PointToSegment) {
  QzTest::Rng g(777);
  const double lengths[] = {0, 1e-12, 5e-11, 3e-10, 1e-3, 1, 7};
  for (int i = 0; i < 1500; ++i) {
    const SMat p0 = g.Point(), u = g.Unit();
    SCOPED_TRACE("p0 " + QzTest::Full(p0) + " " + "u " + QzTest::Full(u));
    const double len = i < 700 ? g.U(0.1, 10) : lengths[g.Pick(7)];
    const Segment s(p0, p0 + len * u);
    SMat p;
    switch (i % 4) {
      case 0:  // anywhere
        p = g.Point();
        break;
      case 1:  // on the carrier line, before, on or beyond the segment
        p = p0 + g.U(-2 * len - 1, 2 * len + 1) * u;
        break;
      case 2:  // abeam of the segment
        p = p0 + g.U(0, len) * u + g.U(0, 3) * g.Ortho(u);
        break;
      default:  // at an end
        p = g.Pick(2) ? p0 : p0 + len * u;
        break;
    }
    const std::string why = "case " + std::to_string(i) + ": point " + QzTest::Full(p) + " to " +
                            QzTest::Full(s.origin) + " " + QzTest::Full(s.GetQ());
    const double tol = 1e-9 * Scale({p0, p, s.GetQ()});
    const double want = OraclePointSeg(p, s.origin, s.length < Qz::kTol ? s.origin : s.GetQ());

    SMat near;
    SegmentPoint rec;
    const double d = s.Dist(p, &near, &rec);
    ASSERT_NEAR(d, want, tol) << why;
    EXPECT_NEAR(near.Dist(p), d, tol) << why;
    EXPECT_LE(OffSegment(near, s), tol) << why;
    ExpectRecordOf(rec, s, near, tol, why);
    EXPECT_NEAR(s.Dist(p), d, 0) << why;

    SMat near2;
    double d2 = -1;
    const double t = s.FindNearestPoint(p, &near2, &d2);
    EXPECT_NEAR(d2, want, tol) << why;
    EXPECT_GE(t, 0) << why;
    EXPECT_LE(t, s.length) << why;
    EXPECT_LE(OffSegment(near2, s), tol) << why;
  }
}

TEST(SegmentDistanceOracle, SegmentToLine) {
  QzTest::Rng g(4242);
  for (int i = 0; i < 1500; ++i) {
    const SMat p0 = g.Point();
    SCOPED_TRACE("p0 " + QzTest::Full(p0));
    SMat u = g.Unit();
    double len = g.U(0.1, 10);
    SMat lo = g.Point(), le = g.Unit();
    std::string family = "general";
    switch (i % 5) {
      case 1:  // parallel to the line, either way
        family = "parallel";
        le = i % 2 ? u : -u;
        break;
      case 2:  // the line passes through a point of the segment
        family = "crossing";
        lo = p0 + g.U(0, len) * u - g.U(-5, 5) * le;
        break;
      case 3:  // point-like segment
        family = "short";
        len = i % 3 ? 0.0 : 3e-11;
        break;
      case 4: {  // nearly parallel
        family = "nearly parallel";
        SMat v = u + std::pow(10.0, g.U(-13, -5)) * g.Ortho(u);
        v.Normalize();
        le = v;
        break;
      }
      default:
        break;
    }
    const Segment s(p0, p0 + len * u);
    const Ray line(lo, lo + le);
    const std::string why = family + " #" + std::to_string(i) + ": " + QzTest::Full(s.origin) +
                            " " + QzTest::Full(s.GetQ()) + " to the line " + QzTest::Full(lo) +
                            " " + QzTest::Full(le);
    const double tol = 1e-9 * Scale({p0, s.GetQ(), lo});
    const double want = OracleSegLine(s.origin, s.length < Qz::kTol ? s.origin : s.GetQ(),
                                      line.origin, line.direction);

    SMat onThis, onLine;
    SegmentPoint rec[2];
    const double d = s.Dist(line, &onThis, &onLine, rec);
    ASSERT_NEAR(d, want, tol) << why;
    EXPECT_NEAR(onThis.Dist(onLine), d, tol) << why;
    EXPECT_LE(OffSegment(onThis, s), tol) << why;
    EXPECT_LE(PointLine(onLine, line.origin, line.direction), tol) << why;
    ExpectRecordOf(rec[0], s, onThis, tol, why);
    EXPECT_EQ(rec[1].m_dLength, Qz::kNoValue) << why;
    EXPECT_EQ(rec[1].m_eLocn, Segment::eSegNone) << why;
    EXPECT_LE((line.origin + rec[1].m_dParam * line.direction).Dist(onLine), tol) << why;
    EXPECT_NEAR(s.SquareDist(line), d * d, tol * (tol + 2 * d)) << why << " (no outputs)";
  }
}

TEST(SegmentDistanceOracle, PlaneToSegment) {
  QzTest::Rng g(99);
  for (int i = 0; i < 1500; ++i) {
    const SMat o = g.Point(), n = g.Unit();
    SCOPED_TRACE("o " + QzTest::Full(o) + " " + "n " + QzTest::Full(n));
    Plane plane(o.x, o.y, o.z, n.x, n.y, n.z);
    SMat a0 = g.Point(), a1 = g.Point();
    std::string family = "general";
    switch (i % 5) {
      case 1: {  // across the plane
        family = "crossing";
        const SMat x = o + g.U(-5, 5) * g.Ortho(n);
        a0 = x + g.U(1e-9, 5) * n + g.U(-3, 3) * g.Ortho(n);
        a1 = x - g.U(1e-9, 5) * n + g.U(-3, 3) * g.Ortho(n);
        break;
      }
      case 2:  // in the plane
        family = "in plane";
        a0 = o + g.U(-5, 5) * g.Ortho(n);
        a1 = o + g.U(-5, 5) * g.Ortho(n);
        break;
      case 3: {  // parallel to the plane, above or below
        family = "parallel";
        const double h = g.U(-5, 5);
        a0 = o + h * n + g.U(-5, 5) * g.Ortho(n);
        a1 = o + h * n + g.U(-5, 5) * g.Ortho(n);
        break;
      }
      case 4:  // one end on the plane
        family = "touching";
        a0 = o + g.U(-5, 5) * g.Ortho(n);
        break;
      default:
        break;
    }
    Segment s(a0, a1);
    const std::string why = family + " #" + std::to_string(i) + ": " + QzTest::Full(a0) + " " +
                            QzTest::Full(a1) + " to the plane " + QzTest::Full(plane.origin) + " " +
                            QzTest::Full(plane.direction);
    const double tol = 1e-9 * Scale({o, a0, a1});
    const double want = OraclePlaneSeg(s.origin, s.GetQ(), plane.origin, plane.direction);

    DistContext ctx;
    const double d = plane.Dist(s, ctx);
    ASSERT_NEAR(d, want, tol) << why;
    EXPECT_EQ(ctx.m_dMinDist, d) << why;
    SMat* onPlane = ctx.Pt(true);
    SMat* onSeg = ctx.Pt(false);
    ASSERT_NE(onPlane, onSeg) << why;
    EXPECT_LE(std::fabs(plane.direction.Prod(*onPlane - plane.origin)), tol) << why;
    EXPECT_LE(OffSegment(*onSeg, s), tol) << why;
    EXPECT_NEAR(onPlane->Dist(*onSeg), d, tol) << why;

    // The point distance, with the projection it reports.
    SMat proj;
    const double dp = plane.Dist(a0, &proj);
    EXPECT_NEAR(dp, OraclePlaneSeg(a0, a0, o, n), tol) << why;
    EXPECT_NEAR(proj.Dist(a0), dp, tol) << why;
    EXPECT_LE(std::fabs(n.Prod(proj - o)), tol) << why;
  }
}
