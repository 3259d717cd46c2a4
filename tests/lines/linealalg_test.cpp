// Line-plane algebra: the shortest path over a line and a segment against Boost's Brent
// minimiser of the path length, the dihedral angle against atan2 in a frame built on the
// line, the deviation against the height of the unfolded triangle, and the documented cases
// with their degenerate neighbours (points on the line, no line, a plain line as a segment).
#include <gtest/gtest.h>

#include <boost/math/tools/minima.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <zumbra/lines/linealalg.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>

#include "common/testing.h"

using namespace Qz;
using QzTest::Full;
using QzTest::NearAbs;
using QzTest::NearRel;

namespace {

SMat At(Ray const& line, double t) {
  return line.origin + t * line.direction;
}

double PathLength(Ray const& line, SMat const& A, SMat const& B, double t) {
  const SMat x = At(line, t);
  return A.Dist(x) + x.Dist(B);
}

// The least path length over [lo, hi]: Brent's method on the length itself, or an end of
// the interval (Brent's method never evaluates the ends, and closes in on one only to about
// the root of the precision).
double BrentMinimum(Ray const& line, SMat const& A, SMat const& B, double lo, double hi) {
  std::uintmax_t iterations = 200;
  auto const best = boost::math::tools::brent_find_minima(
      [&](double t) { return PathLength(line, A, B, t); }, lo, hi,
      std::numeric_limits<double>::digits / 2, iterations);
  return std::min({best.second, PathLength(line, A, B, lo), PathLength(line, A, B, hi)});
}

// The height at X(t) of the triangle A, X(t), B', B' being B turned about the line into the
// plane of A, on the other side.
double UnfoldedHeight(Ray const& line, SMat const& A, SMat const& B, double t) {
  SMat const& d = line.direction;
  const SMat fA = At(line, d.Prod(A - line.origin)), fB = At(line, d.Prod(B - line.origin));
  SMat uA = A - fA;
  uA.Normalize();
  const SMat B1 = fB - B.Dist(fB) * uA;
  const SMat x = At(line, t);
  SMat c;
  c.CrossProd(A - x, B1 - x);
  return c.Norm() / A.Dist(B1);
}

struct Case {
  Ray line;
  SMat A, B;
};

Case RandomCase(QzTest::Rng& rng) {
  Case c{Ray(rng.Point(), rng.Point() + rng.Unit()), SMat(), SMat()};
  c.A = rng.Point() + rng.U(0.1, 5) * rng.Ortho(c.line.direction);
  c.B = rng.Point() + rng.U(0.1, 5) * rng.Ortho(c.line.direction);
  return c;
}

}  // namespace

TEST(LinealAlgTest, DocumentedCases) {
  Ray x(0, 0, 0, 1, 0, 0);
  LinealAlg alg(&x);
  EXPECT_TRUE(NearAbs(alg.GetShortestPath({0, 1, 0}, {4, 3, 0}), 1, 1e-15));
  EXPECT_EQ(alg.GetShortestPath({2, 0, 0}, {7, 5, -1}), 2);
  EXPECT_EQ(alg.GetShortestPath({7, 5, -1}, {2, 0, 0}), 2);
  EXPECT_EQ(alg.GetShortestPath({2, 0, 0}, {-3, 0, 0}), kNoValue);

  Segment half(SMat(0, 0, 0), SMat(0.5, 0, 0));
  LinealAlg seg(&half);
  Line::ELocn code = Line::eLnNone;
  EXPECT_EQ(seg.GetShortestPathSegment({0, 1, 0}, {4, 3, 0}, &code), 0.5);
  EXPECT_EQ(code, Line::eLnEnd);
  EXPECT_EQ(seg.GetShortestPathSegment({0, 1, 0}, {4, 3, 0}), 0.5);

  unsigned char flag = 9;
  EXPECT_TRUE(NearAbs(alg.GetBiPlaneAngle({0, 1, 0}, {0, 0, 1}, &flag), kHalfPi, 1e-14));
  EXPECT_EQ(flag, 3);
  EXPECT_TRUE(NearAbs(alg.GetBiPlaneAngle({0, 1, 0}, {5, -2, 0}, &flag), kPi, 1e-14));
  // A point on the line has the substituted perpendicular (0, 1, 0).
  EXPECT_TRUE(NearAbs(alg.GetBiPlaneAngle({3, 0, 0}, {0, 0, 1}, &flag), kHalfPi, 1e-14));
  EXPECT_EQ(flag, 3);

  EXPECT_TRUE(NearAbs(alg.GetAngle(0, {-1, 1, 0}), kQuarterPi, 1e-14));
  EXPECT_TRUE(NearAbs(alg.GetAngle(0, {1, 1, 0}), kQuarterPi, 1e-14));
  EXPECT_TRUE(NearAbs(alg.GetTurnAngle(1, {0, 1, 0}, {4, 3, 0}), 0, 1e-15));
  EXPECT_TRUE(NearAbs(alg.GetDeviation(1, {0, 1, 0}, {4, 3, 0}), 0, 1e-14));
}

TEST(LinealAlgTest, ShortestPathIsBrentsMinimum) {
  QzTest::Rng rng(1503);
  for (int i = 0; i < 300; ++i) {
    const Case c = RandomCase(rng);
    SCOPED_TRACE("A " + Full(c.A) + " B " + Full(c.B) + " line " + Full(c.line.origin) + " " +
                 Full(c.line.direction));
    LinealAlg alg(const_cast<Ray*>(&c.line));
    double const t = alg.GetShortestPath(c.A, c.B);
    double const tA = c.line.direction.Prod(c.A - c.line.origin);
    double const tB = c.line.direction.Prod(c.B - c.line.origin);
    double const lo = std::min(tA, tB) - 1, hi = std::max(tA, tB) + 1;
    double const best = BrentMinimum(c.line, c.A, c.B, lo, hi);
    EXPECT_TRUE(NearRel(PathLength(c.line, c.A, c.B, t), best, 1e-12));
    EXPECT_LE(PathLength(c.line, c.A, c.B, t), best * (1 + 1e-15));
    // The unfolded path goes straight through: it arrives and leaves at one angle.
    EXPECT_TRUE(NearAbs(alg.GetTurnAngle(t, c.A, c.B), 0, 1e-9));
    EXPECT_TRUE(NearAbs(alg.GetDeviation(t, c.A, c.B), 0, 1e-9));
  }
}

TEST(LinealAlgTest, ShortestPathOnASegmentIsBrentsMinimum) {
  QzTest::Rng rng(1504);
  for (int i = 0; i < 300; ++i) {
    const Case c = RandomCase(rng);
    Segment s(c.line.origin, c.line.origin + rng.U(0.1, 20) * c.line.direction);
    SCOPED_TRACE("A " + Full(c.A) + " B " + Full(c.B) + " length " + Full(s.length));
    LinealAlg alg(&s);
    Line::ELocn code = Line::eLnNone;
    double const t = alg.GetShortestPathSegment(c.A, c.B, &code);
    EXPECT_EQ(alg.GetShortestPathSegment(c.A, c.B), t);
    ASSERT_GE(t, 0);
    ASSERT_LE(t, s.length);
    EXPECT_EQ(code, t == 0 ? Line::eLnStart : t == s.length ? Line::eLnEnd : Line::eLnInner);
    double const best = BrentMinimum(s, c.A, c.B, 0, s.length);
    EXPECT_TRUE(NearRel(PathLength(s, c.A, c.B, t), best, 1e-12));
    EXPECT_LE(PathLength(s, c.A, c.B, t), best * (1 + 1e-15));
  }
}

TEST(LinealAlgTest, BothPointsOnTheSegmentLine) {
  struct Row {
    char const* why;
    double a, b;  // the points' parameters on the segment [0, 4]
    double want;
    Line::ELocn code;
  };
  const Row rows[] = {
      {"both inside", 1, 3, 1, Line::eLnInner},
      {"reversed", 3, 1, 3, Line::eLnInner},
      {"around the segment", -2, 9, 0, Line::eLnStart},
      {"A before, B inside", -2, 2, 0, Line::eLnStart},
      {"both before the start", -3, -1, 0, Line::eLnStart},
      {"both beyond the end", 6, 5, 4, Line::eLnEnd},
  };
  Segment s(SMat(1, 1, 1), SMat(1, 1, 5));
  LinealAlg alg(&s);
  for (Row const& r : rows) {
    const SMat A = At(s, r.a), B = At(s, r.b);
    Line::ELocn code = Line::eLnNone;
    double const t = alg.GetShortestPathSegment(A, B, &code);
    EXPECT_EQ(t, r.want) << r.why;
    EXPECT_EQ(code, r.code) << r.why;
    EXPECT_EQ(alg.GetShortestPathSegment(A, B), r.want) << r.why;
    // No point of the segment gives a shorter path.
    EXPECT_TRUE(NearRel(PathLength(s, A, B, t), BrentMinimum(s, A, B, 0, 4), 1e-12)) << r.why;
  }
}

TEST(LinealAlgTest, DihedralAngleIsAtan2InAFrameOnTheLine) {
  QzTest::Rng rng(1505);
  for (int i = 0; i < 300; ++i) {
    const Case c = RandomCase(rng);
    SMat const& d = c.line.direction;
    const SMat e1 = rng.Ortho(d);
    SMat e2;
    e2.CrossProd(d, e1);
    auto polar = [&](SMat const& p) {
      const SMat v = p - c.line.origin;
      return std::atan2(v.Prod(e2), v.Prod(e1));
    };
    double want = std::fabs(polar(c.A) - polar(c.B));
    if (want > M_PI) want = 2 * M_PI - want;
    LinealAlg alg(const_cast<Ray*>(&c.line));
    unsigned char flag = 0;
    SCOPED_TRACE("A " + Full(c.A) + " B " + Full(c.B));
    EXPECT_TRUE(NearAbs(alg.GetBiPlaneAngle(c.A, c.B, &flag), want, 1e-12));
    EXPECT_EQ(flag, 3);
  }
}

TEST(LinealAlgTest, DeviationIsTheUnfoldedTrianglesHeight) {
  QzTest::Rng rng(1506);
  for (int i = 0; i < 300; ++i) {
    const Case c = RandomCase(rng);
    LinealAlg alg(const_cast<Ray*>(&c.line));
    double const t = rng.U(-15, 15);
    SCOPED_TRACE("A " + Full(c.A) + " B " + Full(c.B) + " t " + Full(t));
    EXPECT_TRUE(NearRel(alg.GetDeviation(t, c.A, c.B), UnfoldedHeight(c.line, c.A, c.B, t), 1e-9));
    EXPECT_EQ(alg.GetTurnAngleAbs(t, c.A, c.B), std::fabs(alg.GetTurnAngle(t, c.A, c.B)));
  }
}

TEST(LinealAlgTest, MethodByDihedralAngle) {
  Segment s(SMat(0, 0, 0), SMat(10, 0, 0));
  LinealAlg alg(&s);
  Line::ELocn code = Line::eLnNone;
  unsigned char flag = 0;
  // Opposite sides (pi): the shortest path's touch point.
  const SMat A(0, 1, 0), B(4, -3, 0);
  EXPECT_EQ(alg.GetShortestPathSegment2(A, B, &code, &flag),
            alg.GetShortestPathSegment(A, B, nullptr));
  EXPECT_EQ(flag, 3);
  EXPECT_EQ(code, Line::eLnInner);
  // Within a right angle: B's nearest point, clamped to the segment.
  EXPECT_EQ(alg.GetShortestPathSegment2({0, 1, 0}, {4, 3, 0}, &code, &flag), 4);
  EXPECT_EQ(code, Line::eLnInner);
  EXPECT_EQ(alg.GetShortestPathSegment2({0, 1, 0}, {14, 1, 3}, &code, &flag), 10);
  EXPECT_EQ(code, Line::eLnEnd);
  // A segment without a direction: the dihedral angle fails at A.
  Segment point(SMat(1, 2, 3), SMat(1, 2, 3));
  LinealAlg at(&point);
  EXPECT_TRUE(NearAbs(at.GetShortestPathSegment2({1, 2, 5}, {0, 0, 0}, &code, &flag), 2, 0));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(code, Line::eLnOffLine);
}

TEST(LinealAlgTest, NoLineAndPlainLines) {
  const SMat A(0, 1, 0), B(4, 3, 0);
  Line::ELocn code = Line::eLnInner;
  unsigned char flag = 7;
  SMat out(1, 2, 3);
  LinealAlg none;
  EXPECT_EQ(none.GetShortestPath(A, B), 0);
  EXPECT_EQ(none.GetShortestPathSegment(A, B, &code), kNoValue);
  EXPECT_EQ(code, Line::eLnNone);
  EXPECT_EQ(none.GetShortestPathSegment2(A, B, &code, &flag), kNoValue);
  EXPECT_EQ(none.GetBiPlaneAngle(A, B, &flag), kNoAngle);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(none.GetAngle(0, A), kNoAngle);
  EXPECT_EQ(none.GetTurnAngle(0, A, B), kNoAngle);
  EXPECT_EQ(none.GetTurnAngleAbs(0, A, B), kNoAngle);
  EXPECT_EQ(none.GetDeviation(0, A, B), kNoValue);
  EXPECT_FALSE(none.GetNormalTowards(A, out, 1e-10));
  EXPECT_TRUE(NearAbs(out, SMat(1, 2, 3), 0));

  // A line that is not a segment has no length to clamp to.
  Ray line(0, 0, 0, 1, 0, 0);
  LinealAlg plain(&line);
  code = Line::eLnInner;
  EXPECT_EQ(plain.GetShortestPathSegment(A, B, &code), kNoValue);
  EXPECT_EQ(code, Line::eLnNone);
  EXPECT_EQ(plain.GetShortestPathSegment(A, B), kNoValue);
  code = Line::eLnInner;
  EXPECT_EQ(plain.GetShortestPathSegment2(A, B, &code, &flag), kNoValue);
  EXPECT_EQ(code, Line::eLnNone);

  // A point at X(t) has no angle with the line; the path through it does not deviate.
  EXPECT_EQ(plain.GetAngle(2, SMat(2, 0, 0)), kNoAngle);
  EXPECT_EQ(plain.GetTurnAngle(2, SMat(2, 0, 0), B), kNoAngle);
  EXPECT_EQ(plain.GetTurnAngle(2, A, SMat(2, 0, 0)), kNoAngle);
  EXPECT_EQ(plain.GetDeviation(2, SMat(2, 0, 0), B), 0);

  // A line without a direction.
  Ray flat(line);
  flat.direction.Set(0, 0, 0);
  LinealAlg nodir(&flat);
  EXPECT_EQ(nodir.GetBiPlaneAngle(A, B, &flag), kNoAngle);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(nodir.GetAngle(0, A), kNoAngle);
  EXPECT_EQ(nodir.GetDeviation(0, A, B), kNoValue);
  EXPECT_FALSE(nodir.GetNormalTowards(A, out, 1e-10));
}

TEST(LinealAlgTest, NormalTowardsAPoint) {
  Ray line(1, 1, 1, 0, 0, 1);
  LinealAlg alg(&line);
  SMat n;
  EXPECT_TRUE(alg.GetNormalTowards({4, 5, 9}, n, 1e-10));
  EXPECT_TRUE(NearAbs(n, SMat(3, 4, 0), 1e-15));
  // On the line: the perpendicular SMat::MakeOrtho substitutes, a unit one.
  EXPECT_TRUE(alg.GetNormalTowards({1, 1, 7}, n, 1e-10));
  EXPECT_TRUE(NearAbs(n.Norm(), 1, 1e-15));
  EXPECT_TRUE(NearAbs(n.Prod(line.direction), 0, 1e-15));
  LinealAlg copy;
  copy = alg;
  EXPECT_EQ(copy.GetLine(), &line);
}
