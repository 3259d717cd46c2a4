// The line and segment queries of the hot path against exact rational answers on fixed-seed
// random cases at the scales 1e-3, 1 and 1e4: the line-to-line distance with its points and
// parameters (general, nearly parallel and unnormalised directions), the point-to-segment
// distance on each side of the clamps, and segment pairs on both sides of the squared sine
// 1e-4 below which the nearest parameters are measured in the frame of the first segment.
// Coordinates near the end of the double range check the one-test overflow guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <zumbra/lines.h>

#include "common/testing.h"
#include "lines/exact_segment_oracle.h"

using Qz::Ray;
using Qz::Segment;
using Qz::SegmentPoint;
using Qz::SMat;
using QzTest::Full;
using QzTest::Q;
using QzTest::QVec;

namespace {

constexpr double kRel = 1e-12;
constexpr double kScales[] = {1e-3, 1.0, 1e4};

double Scale(std::initializer_list<SMat> pts) {
  double s = 0;
  for (SMat const& p : pts) s = std::max(s, p.GetMaxAbsCoord());
  return s;
}

Ray RawRay(SMat const& o, SMat const& d) {
  Ray r;
  r.origin = o;
  r.direction = d;
  return r;
}

// The exact nearest points of two lines as the library defines them: the meeting point of
// this line with the plane of normal n = e x (d x e) through the other origin, and its foot
// e.(p - o2) on the other line (e is not divided by its length).
struct ExactLines {
  Q tp, tq, d2;
  ExactLines(Ray const& a, Ray const& b) {
    const QVec o1(a.origin), d(a.direction), o2(b.origin), e(b.direction);
    const QVec n = e.Cross(d.Cross(e));
    tp = n.Dot(o2 - o1) / n.Dot(d);
    const QVec p = o1 + d * tp;
    tq = e.Dot(p - o2);
    const QVec w = p - (o2 + e * tq);
    d2 = w.Dot(w);
  }
};

}  // namespace

TEST(LineQueryOracle, LineToLineAgainstExactParameters) {
  QzTest::Rng g(25011);
  int checked = 0;
  for (double s : kScales)
    for (int i = 0; i < 300; ++i) {
      int const family = i % 3;  // general, nearly parallel, unnormalised directions
      const SMat u = g.Unit();
      SMat v = g.Unit();
      double sine = 1;
      if (family == 1) {
        // Down to 1e-8: nearer parallel the lines' own points say little about the meeting
        // point (it moves by the coordinates' rounding over the sine).
        sine = g.Exp10(-8, -1);
        v = std::sqrt(1 - sine * sine) * u + sine * g.Ortho(u);
      }
      const SMat d = family == 2 ? g.Exp10(-2, 3) * u : u;
      const SMat e = family == 2 ? g.Exp10(-2, 3) * v : v;
      const Ray a = RawRay(g.Point(s), d), b = RawRay(g.Point(s), e);
      SMat cr;
      cr.CrossProd(d, e);
      sine = cr.Norm() / (d.Norm() * e.Norm());
      const std::string why = "scale " + Full(s) + " family " + std::to_string(family) + ": " +
                              Full(a.origin) + " " + Full(d) + " to " + Full(b.origin) + " " +
                              Full(e);
      SMat pa, pb;
      double t[2] = {0, 0};
      Ray::ELinePosn posn = Ray::ePosnNotSet;
      double const sq = a.SquareDist(b, &pa, &pb, t, &posn);
      ASSERT_TRUE(posn == Ray::ePosnSkew || posn == Ray::ePosnIntersect) << why;
      const ExactLines x(a, b);
      // The parameters move by the rounding of the inputs over the squared sine at worst;
      // the distance itself by the rounding of the points.
      double const reach = Scale({a.origin, b.origin}) / (sine * sine);
      double const tol = kRel * reach;
      EXPECT_NEAR(t[0], x.tp.convert_to<double>(), tol) << why;
      EXPECT_NEAR(t[1], x.tq.convert_to<double>(), tol * std::max(1.0, e.Norm())) << why;
      EXPECT_NEAR(std::sqrt(sq), QzTest::Root(x.d2), tol * sine * std::max(1.0, e.Norm())) << why;
      EXPECT_NEAR(pa.DistSquare(pb), sq, 1e-9 * std::max(sq, 1e-30)) << why;
      // The points sit at their parameters.
      SMat at;
      a.GetPoint(t[0], at);
      EXPECT_TRUE(QzTest::NearAbs(at, pa, 0)) << why;
      b.GetPoint(t[1], at);
      EXPECT_TRUE(QzTest::NearAbs(at, pb, 0)) << why;
      ++checked;
    }
  EXPECT_EQ(checked, 900);
}

TEST(LineQueryOracle, LinesAtTheParallelBoundary) {
  // |d x e| just above and below 1e-10: parallel below (origin and its foot, no parameters),
  // the common perpendicular above; both answers within rounding of the exact one.
  QzTest::Rng g(25012);
  for (double s : kScales)
    for (int i = 0; i < 100; ++i) {
      const SMat u = g.Unit(), w = g.Ortho(u);
      double const sine = (i % 2 ? 1.01 : 0.99) * 1e-10;
      const SMat v = std::sqrt(1 - sine * sine) * u + sine * g.Ortho(u);
      const Ray a = RawRay(g.Point(s), u);
      const Ray b = RawRay(a.origin + g.U(-1, 1) * s * u + g.U(0, 1) * s * w, v);
      SMat pa, pb;
      double t[2] = {-7, -7};
      Ray::ELinePosn posn = Ray::ePosnNotSet;
      double const sq = a.SquareDist(b, &pa, &pb, t, &posn);
      const std::string why = "scale " + Full(s) + ": " + Full(a.origin) + " " + Full(u) + " to " +
                              Full(b.origin) + " " + Full(v);
      ASSERT_TRUE(std::isfinite(sq)) << why;
      EXPECT_NEAR(pa.DistSquare(pb), sq, 1e-9 * sq + 1e-30) << why;
      if (posn == Ray::ePosnParallel || posn == Ray::ePosnCoincident) {
        EXPECT_TRUE(QzTest::NearAbs(pa, a.origin, 0)) << why;
        EXPECT_EQ(t[0], -7) << why;
      }
    }
}

TEST(LineQueryOracle, PointToSegmentOnEverySide) {
  QzTest::Rng g(25013);
  for (double s : kScales)
    for (int i = 0; i < 400; ++i) {
      const SMat a0 = g.Point(s), u = g.Unit();
      double const len = i % 10 == 0 ? g.Exp10(-13, -9) : s * g.U(0.1, 2);
      const Segment seg(a0, a0 + len * u);
      // Beyond the start, abeam of the inside, beyond the end, or on the segment.
      double const along = (i % 4 == 3 ? g.U(0, 1) : g.U(-1, 2)) * std::max(len, s);
      double const off = i % 4 == 3 ? 0.0 : s * g.Exp10(-12, 0);
      const SMat p = a0 + along * u + off * g.Ortho(u);
      const SMat qa = seg.length < Qz::kTol ? seg.origin : seg.GetQ();
      const std::string why =
          "scale " + Full(s) + ": " + Full(seg.origin) + " " + Full(qa) + " and " + Full(p);
      double const tol = kRel * Scale({seg.origin, qa, p});
      SMat f;
      SegmentPoint rec;
      double const d = seg.Dist(p, &f, &rec);
      double const want = QzTest::ExactDist(p, seg.origin, qa);
      ASSERT_NEAR(d, want, tol) << why;
      EXPECT_NEAR(f.Dist(p), d, tol) << why << ": the nearest point realises it";
      EXPECT_LE(QzTest::ExactDist(f, seg.origin, qa), tol) << why << ": on the segment";
      EXPECT_EQ(rec.m_dLength, seg.length) << why;
      EXPECT_GE(rec.m_dParam, 0) << why;
      EXPECT_LE(rec.m_dParam, seg.length) << why;
      if (seg.length >= Qz::kTol) {
        EXPECT_LE((seg.origin + rec.m_dParam * seg.direction).Dist(f), tol) << why;
        EXPECT_EQ(rec.m_eLocn, seg.GetPointLocation(rec.m_dParam)) << why;
      }
      EXPECT_EQ(seg.Dist(p), d) << why << ": the same without outputs";
    }
}

TEST(LineQueryOracle, SegmentPairsAroundTheNearlyParallelBound) {
  // Sines from 1e-3 to 1e-1: the squared sine 1e-4 below which the frame of the first
  // segment takes over lies in the middle, so both measures meet the same exact answers.
  QzTest::Rng g(25014);
  for (double s : kScales)
    for (int i = 0; i < 400; ++i) {
      double const sine = g.Exp10(-3, -1);
      const SMat u = g.Unit(), w = g.Ortho(u);
      const SMat v = std::sqrt(1 - sine * sine) * u + sine * g.Ortho(u);
      double const l1 = s * g.U(0.2, 2), l2 = s * g.U(0.2, 2);
      const SMat a0 = g.Point(s);
      const SMat b0 = a0 + g.U(-1, 1.5) * l1 * u + s * g.Exp10(-12, 0) * w;
      const Segment a(a0, a0 + l1 * u), b(b0, b0 + (g.Coin() ? l2 : -l2) * v);
      const SMat pa0 = a.origin, pa1 = a.GetQ(), pb0 = b.origin, pb1 = b.GetQ();
      const std::string why = "scale " + Full(s) + " sine " + Full(sine) + ": " + Full(pa0) + " " +
                              Full(pa1) + " to " + Full(pb0) + " " + Full(pb1);
      double const tol = kRel * Scale({pa0, pa1, pb0, pb1});
      double const want = QzTest::ExactDist(pa0, pa1, pb0, pb1);
      SMat x, y;
      SegmentPoint rec[2];
      double const d = a.DistSegm(b, &x, &y, rec);
      ASSERT_NEAR(d, want, tol) << why;
      EXPECT_NEAR(x.Dist(y), d, tol) << why;
      EXPECT_LE(QzTest::ExactDist(x, pa0, pa1), tol) << why;
      EXPECT_LE(QzTest::ExactDist(y, pb0, pb1), tol) << why;
      EXPECT_EQ(rec[0].m_eLocn, a.GetPointLocation(rec[0].m_dParam)) << why;
      EXPECT_EQ(rec[1].m_eLocn, b.GetPointLocation(rec[1].m_dParam)) << why;
      EXPECT_NEAR(b.DistSegm(a), want, tol) << why << " (the other way round)";
      double const d2 = a.SquareDistSegment(b, &x, &y);
      if (d2 != 0) {
        EXPECT_NEAR(std::sqrt(d2), want, tol) << why;
        EXPECT_LE(QzTest::ExactDist(x, pa0, pa1), tol) << why;
        EXPECT_LE(QzTest::ExactDist(y, pb0, pb1), tol) << why;
      }
    }
}

TEST(LineQueryOracle, OverflowGuardsOfTheDistances) {
  // Starts whose differences overflow, or whose difference is finite while its sum or its
  // product with the direction is not: the distances stay finite where the true one is, and
  // never NaN.
  double const m = std::numeric_limits<double>::max(), big = 0.9 * m;
  struct Row {
    char const* why;
    SMat a0, a1, b0, b1;
  };
  const Row rows[] = {
      {"differences overflow",
       {-big, 0, 0},
       {-big + 1e300, 1e300, 0},
       {big, 0, 0},
       {big, 1e300, 0}},
      {"finite difference, its sum overflows",
       {0.315 * m, 0.315 * m, 0},
       {0.315 * m, 0.315 * m, 1e300},
       {-0.315 * m, -0.315 * m, 0},
       {-0.315 * m, -0.315 * m + 1e300, 0}},
      {"finite difference, its product with the direction overflows",
       {-0.4 * m, -0.4 * m, 0},
       {0.3 * m, 0.3 * m, 0},
       {0.4 * m, 0.4 * m, 1e300},
       {0.4 * m, 0.4 * m, 2e300}},
      {"nearly parallel far apart", {-big, 0, 0}, {0, 0, 0}, {0, 1e300, 0}, {big, 1.0001e300, 0}},
  };
  for (Row const& r : rows) {
    const Segment a(r.a0, r.a1), b(r.b0, r.b1);
    double const unit = 1e300;
    double const want = QzTest::ExactDistIn(unit, a.origin, a.GetQ(), b.origin, b.GetQ());
    SMat x, y;
    SegmentPoint rec[2];
    double const d = a.DistSegm(b, &x, &y, rec);
    ASSERT_FALSE(std::isnan(d)) << r.why;
    if (std::isinf(d)) {
      EXPECT_GT(want, std::numeric_limits<double>::max() / unit) << r.why;
      continue;
    }
    EXPECT_NEAR(d / unit, want, 1e-12 * want + 1e-12) << r.why;
    EXPECT_LE(QzTest::ExactDistIn(unit, x, a.origin, a.GetQ()), 1e-10) << r.why;
    EXPECT_LE(QzTest::ExactDistIn(unit, y, b.origin, b.GetQ()), 1e-10) << r.why;

    // A point against the segment whose difference from the start is finite but whose
    // product with the direction may not be.
    SMat f;
    double const dp = a.Dist(b.origin, &f);
    double const wantP = QzTest::ExactDistIn(unit, b.origin, a.origin, a.GetQ());
    ASSERT_FALSE(std::isnan(dp)) << r.why;
    if (std::isfinite(wantP * unit)) {
      EXPECT_NEAR(dp / unit, wantP, 1e-12 * wantP) << r.why;
    }
  }
}
