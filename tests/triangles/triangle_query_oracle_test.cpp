// The distance queries of the hot path (point and segment to triangle, segment to segment,
// point to segment) against the exact oracle on fixed-seed random cases at the scales 1e-3,
// 1 and 1e4: general pairs, nearly parallel segments and segments nearly coplanar with the
// triangle. Distances agree within 1e-12 of the larger of the distance and the scale (the
// rounding of the inputs is 1e-16 of the scale), and the nearest points realise them and lie
// on their primitives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/testing.h"
#include <zumbra/zumbra.h>

#include "triangles/exact_oracle.h"

using namespace Qz;
using QzTest::ExactDist;
using QzTest::ExactTriangle;
using QzTest::Full;

namespace {

constexpr double kRel = 1e-12;

struct Case {
  std::string family;
  double scale;
  SMat a, b, c;  // the triangle (also: the second segment a b for segment pairs)
  SMat p, q;     // the segment, or the point p
};

std::string Describe(Case const& k) {
  return k.family + " at " + Full(k.scale) + ": a " + Full(k.a) + " b " + Full(k.b) + " c " +
         Full(k.c) + " p " + Full(k.p) + " q " + Full(k.q);
}

// A tilt of 10^-U(3, 12) radians-worth.
double Tilt(QzTest::Rng& r) {
  return (r.Coin() ? 1 : -1) * r.Exp10(-12, -3);
}

std::vector<Case> Cases(QzTest::Rng& r, int count) {
  std::vector<Case> out;
  for (double s : {1e-3, 1.0, 1e4})
    for (int k = 0; k < count; ++k) {
      Case g{"general", s, r.Point(s), r.Point(s), r.Point(s), r.Point(s), r.Point(s)};
      out.push_back(g);
      // Nearly parallel to the triangle's plane, at a height from 1e-12 s to s, crossing
      // or not: the segment's direction leaves the plane by a tilt.
      Case c{"nearly-coplanar", s, r.Point(s), r.Point(s), r.Point(s), {}, {}};
      SMat n;
      n.CrossProd(c.a, c.b, c.c);
      if (!n.Normalize()) continue;
      const SMat u = r.Ortho(n);
      double const h = (r.Coin() ? 1 : -1) * s * r.Exp10(-12, 0);
      const SMat mid = (c.a + c.b + c.c) / 3 + r.U(-0.5, 0.5) * s * r.Ortho(n) + h * n;
      double const len = s * r.U(0.2, 2);
      SMat d = u + Tilt(r) * n;
      d.Normalize();
      c.p = mid - 0.5 * len * d, c.q = mid + 0.5 * len * d;
      out.push_back(c);
      // Nearly parallel segments: the second segment a b along the first's direction, tilted,
      // offset across by 1e-12 s to s and shifted along so that they overlap or not.
      Case pp{"nearly-parallel", s, {}, {}, {}, r.Point(s), {}};
      const SMat e = r.Unit();
      double const l1 = s * r.U(0.2, 2), l2 = s * r.U(0.2, 2);
      pp.q = pp.p + l1 * e;
      SMat f = e + Tilt(r) * r.Ortho(e);
      f.Normalize();
      pp.a = pp.p + r.U(-1, 1.5) * l1 * e + s * r.Exp10(-12, 0) * r.Ortho(e);
      pp.b = pp.a + (r.Coin() ? l2 : -l2) * f;
      pp.c = pp.a;
      out.push_back(pp);
    }
  return out;
}

// |got - want| within kRel of the larger of want and the scale.
::testing::AssertionResult Agrees(double got, double want, double scale) {
  return QzTest::NearAbs(got, want, kRel * std::max(want, scale));
}

}  // namespace

TEST(QueryOracle, PointAndSegmentToTriangle) {
  QzTest::Rng r(20261225u);
  auto const cases = Cases(r, 60);
  int n = 0;
  for (auto const& k : cases) {
    if (k.family == "nearly-parallel") continue;
    SCOPED_TRACE(Describe(k));
    const Triangle3D t(k.a, k.b, k.c);
    const ExactTriangle et(k.a, k.b, k.c);
    double const tol = kRel * k.scale;
    // The point query with and without a record (the record takes the located path).
    for (SMat const& p : {k.p, k.q}) {
      SMat f, g;
      SimplPoint rec;
      double const want = ExactDist(p, et);
      double const d = t.Dist(p, &f);
      ASSERT_TRUE(Agrees(d, want, k.scale));
      ASSERT_TRUE(Agrees(t.Dist(p, &g, &rec), want, k.scale));
      ASSERT_TRUE(Agrees(f.Dist(p), d, k.scale)) << "the nearest point realises it";
      ASSERT_LE(ExactDist(f, et), tol) << "the nearest point is on the triangle";
      ASSERT_LE(ExactDist(g, et), tol);
    }
    Segment s(k.p, k.q);
    DistContext ctx(true, true);
    double const want = ExactDist(k.p, k.q, et);
    double const d = t.Dist(s, ctx);
    ASSERT_TRUE(Agrees(d, want, k.scale));
    const SMat onTri = *ctx.Pt(true), onSeg = *ctx.Pt(false);
    ASSERT_TRUE(Agrees(onTri.Dist(onSeg), d, k.scale)) << "the pair realises it";
    ASSERT_LE(ExactDist(onTri, et), tol) << "on the triangle";
    ASSERT_LE(ExactDist(onSeg, k.p, k.q), tol) << "on the segment";
    ++n;
  }
  EXPECT_GT(n, 300);
}

TEST(QueryOracle, SegmentToSegmentAndPoint) {
  QzTest::Rng r(7771u);
  auto const cases = Cases(r, 60);
  int n = 0;
  for (auto const& k : cases) {
    if (k.family == "nearly-coplanar") continue;
    SCOPED_TRACE(Describe(k));
    const Segment s1(k.p, k.q), s2(k.a, k.b);
    double const tol = kRel * k.scale;
    double const want = QzTest::Root(
        QzTest::SqDist(QzTest::QVec(k.p), QzTest::QVec(k.q), QzTest::QVec(k.a), QzTest::QVec(k.b)));
    SMat x, y;
    SegmentPoint rec[2];
    double const d = s1.DistSegm(s2, &x, &y, rec);
    ASSERT_TRUE(Agrees(d, want, k.scale));
    ASSERT_TRUE(Agrees(x.Dist(y), d, k.scale)) << "the pair realises it";
    ASSERT_LE(ExactDist(x, k.p, k.q), tol) << "on the first";
    ASSERT_LE(ExactDist(y, k.a, k.b), tol) << "on the second";
    ASSERT_TRUE(QzTest::NearAbs(rec[0].m_dParam, x.Dist(k.p), tol)) << "the first's parameter";
    SMat x2, y2;
    double const d2 = s1.SquareDistSegment(s2, &x2, &y2);
    // A segment lying on the other within 1e-10 (both ends) is answered 0 on purpose.
    if (d2 == 0)
      ASSERT_LE(want, 2 * kTol);
    else
      ASSERT_TRUE(Agrees(std::sqrt(d2), want, k.scale));
    // The point distance, from the second segment's start.
    SMat f;
    double const dp = s1.Dist(k.a, &f);
    ASSERT_TRUE(Agrees(dp, ExactDist(k.a, k.p, k.q), k.scale));
    ASSERT_TRUE(Agrees(f.Dist(k.a), dp, k.scale));
    ++n;
  }
  EXPECT_GT(n, 300);
}

TEST(QueryOracle, PierceCountWithoutARecordIsTheFullCount) {
  // Without a record the count is reached by a shortcut where the answer is plain; it must
  // be the count of the full computation on a record with the segment flag.
  QzTest::Rng r(5150u);
  auto const cases = Cases(r, 80);
  int hits = 0;
  for (auto const& k : cases) {
    if (k.family == "nearly-parallel") continue;
    SCOPED_TRACE(Describe(k));
    const Triangle3D t(k.a, k.b, k.c);
    // The segment as drawn, and one through the centroid that crosses the plane.
    SMat n;
    n.CrossProd(k.a, k.b, k.c);
    const SMat g = (k.a + k.b + k.c) / 3;
    for (Segment s : {Segment(k.p, k.q), Segment(g - k.scale * n, g + 0.5 * k.scale * n)}) {
      SimplIntersInfo info;
      info.m_bSegment = true;
      int const full = t.CalcIntersectionSeg(s, &info);
      ASSERT_EQ(t.CalcIntersectionSeg(s, nullptr), full);
      hits += full > 0;
    }
  }
  EXPECT_GT(hits, 100);
}

TEST(QueryOracle, TrianglesAroundTheThinnessOfTheFastPath) {
  // The common queries take a fast path for triangles whose squared area is above 1e-4 of
  // (|P1 - P0|^2 + |P2 - P0|^2)^2 and the general code below it: triangles on both sides of
  // that bound, their sharp corner at any vertex, with points and segments near the plane,
  // the sides and the corner, must answer as the oracle does on either path.
  QzTest::Rng r(9090u);
  int thin = 0, plain = 0, n = 0;
  for (double s : {1e-3, 1.0, 1e4})
    for (int k = 0; k < 120; ++k) {
      // c off the line a b by w, chosen for a ratio of 10^U(-5.5, -2.5).
      const SMat o = r.Point(3 * s), a = o + r.Point(s), b = o + r.Point(s);
      const SMat e = b - a;
      double const u = r.U(-0.5, 1.5), ratio = r.Exp10(-5.5, -2.5);
      const SMat w = r.Ortho(e);
      const SMat c = a + u * e + (std::sqrt(ratio) * e.Norm() * (1 + u * u)) * w;
      // The vertices in a random order, so that the sharp corner is any of P0, P1, P2.
      SMat v[3] = {a, b, c};
      int const shift = r.Pick(3);
      const Case k3{"near-thin", s, v[shift], v[(shift + 1) % 3], v[(shift + 2) % 3], {}, {}};
      SMat ab = k3.b - k3.a, ac = k3.c - k3.a, nrm;
      double const lab = ab.SquareNorm(), lac = ac.SquareNorm();
      nrm.CrossProd(ab, ac);
      (nrm.SquareNorm() > 1e-4 * (lab + lac) * (lab + lac) ? plain : thin)++;
      const Triangle3D t(k3.a, k3.b, k3.c);
      const ExactTriangle et(k3.a, k3.b, k3.c);
      if (!nrm.Normalize()) continue;
      double const size = std::max({k3.a.Dist(k3.b), k3.b.Dist(k3.c), k3.c.Dist(k3.a)});
      double const tol = kRel * s;
      // In the plane (and a hair off it) around the triangle, and near its corners.
      auto near = [&]() {
        double const x = r.U(-0.3, 1.3), y = r.U(-0.3, 1.3);
        const SMat in = k3.a + x * (k3.b - k3.a) + y * (k3.c - k3.a);
        SMat const& corner = r.Coin() ? k3.a : (r.Coin() ? k3.b : k3.c);
        const SMat at = r.Coin() ? in : corner + (size * r.Exp10(-9, -1)) * r.Unit();
        return at + ((r.Coin() ? 1 : -1) * size * r.Exp10(-12, 0)) * nrm;
      };
      for (int j = 0; j < 4; ++j) {
        Case q = k3;
        q.p = near();
        // A segment through p: steep, nearly in the plane, or to another point near it.
        int const kind = r.Pick(3);
        SMat dir = kind == 0 ? r.Unit() : r.Ortho(nrm) + Tilt(r) * nrm;
        if (!dir.Normalize()) continue;
        q.q = kind == 2 ? near() : q.p + (size * r.U(0.2, 2)) * dir;
        if (kind == 0) q.p = q.p - (size * r.U(0, 1)) * dir;
        // A segment shorter than 1e-10 is measured as its start point, on purpose.
        if (q.p.Dist(q.q) < 1e-6 * size) continue;
        SCOPED_TRACE(Describe(q));
        SMat f;
        double const wantP = ExactDist(q.p, et);
        double const dp = t.Dist(q.p, &f);
        ASSERT_TRUE(Agrees(dp, wantP, s));
        ASSERT_TRUE(Agrees(f.Dist(q.p), dp, s)) << "the nearest point realises it";
        ASSERT_LE(ExactDist(f, et), tol) << "the nearest point is on the triangle";
        Segment seg(q.p, q.q);
        DistContext ctx(true, true);
        double const want = ExactDist(q.p, q.q, et);
        double const d = t.Dist(seg, ctx);
        ASSERT_TRUE(Agrees(d, want, s));
        const SMat onTri = *ctx.Pt(true), onSeg = *ctx.Pt(false);
        ASSERT_TRUE(Agrees(onTri.Dist(onSeg), d, s)) << "the pair realises it";
        ASSERT_LE(ExactDist(onTri, et), tol) << "on the triangle";
        ASSERT_LE(ExactDist(onSeg, q.p, q.q), tol) << "on the segment";
        SimplIntersInfo info;
        info.m_bSegment = true;
        int const full = t.CalcIntersectionSeg(seg, &info);
        ASSERT_EQ(t.CalcIntersectionSeg(seg, nullptr), full) << "the pierce count";
        ++n;
      }
    }
  EXPECT_GT(thin, 50);
  EXPECT_GT(plain, 50);
  EXPECT_GT(n, 1000);
}
