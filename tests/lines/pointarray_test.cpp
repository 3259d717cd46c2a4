// PointArray: checked access and copies, the contour measures in closed form on regular
// polygons, the polyline distance against the exact segment oracle and against the plain
// loop over segments, and the searches against their quadratic and list definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <vector>

#include <zumbra/lines.h>
#include <zumbra/module/constants.h>

#include "common/testing.h"
#include "lines/pointarray_testutil.h"
#include "lines/exact_segment_oracle.h"

using pointarray_test::Of;
using pointarray_test::SamePoints;
using Qz::CInvalidArgException;
using Qz::NPair;
using Qz::PointArray;
using Qz::Segment;
using Qz::SMat;
using QzTest::Full;
using QzTest::NearAbs;
using QzTest::NearRel;

namespace {

bool Raises(std::function<void()> const& f) {
  return QzTest::Raises(f, RUNTIME_CLASS(CInvalidArgException));
}

bool Exactly(SMat const& a, SMat const& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::vector<SMat> Points(PointArray const& a) {
  std::vector<SMat> v;
  for (std::int64_t i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

// The distance exactly as the definition reads: every segment through Segment::SetQ and
// Segment::Dist (a degenerate one measured as its first point), the minimum, and the first
// distance below 1e-10 ending the walk.
double PlainDist(PointArray const& a, SMat const& p) {
  double best = Qz::kNoValue;
  for (std::int64_t i = 0; i + 1 < a.GetSize(); ++i) {
    Segment s;
    s.origin = a[i];
    // A degenerate segment is measured from its start P (SMat::Dist would overflow far out).
    s.SetQ(a[i + 1]);
    double const d = s.Dist(p);
    if (d < best) best = d;
    if (best < Qz::kTol) return best;
  }
  return best;
}

// A random walk: steps of a few units, now and then a repeated point or a step below 1e-10.
PointArray Walk(QzTest::Rng& rng, int n, double scale, SMat start = SMat()) {
  PointArray a;
  SMat p = start;
  for (int i = 0; i < n; ++i) {
    a.Add(p);
    int const kind = rng.Pick(20);
    if (kind == 0) continue;  // repeated point
    if (kind == 1)
      p += (rng.U(0.1, 0.9) * Qz::kTol) * rng.Unit();  // sub-tolerance step
    else
      p += (scale * rng.U(0.01, 1)) * rng.Unit();
  }
  return a;
}

}  // namespace

// --- size and access -----------------------------------------------------------------------

TEST(PointArraySize, NewPointsAreZeroAndNegativeSizesRaise) {
  PointArray a(3);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetMaxInd(), 2);
  EXPECT_TRUE(SamePoints(a, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  a[1].Set(1, 2, 3);
  a.SetSize(4);
  EXPECT_TRUE(SamePoints(a, {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}}));
  a.SetSize(2);
  EXPECT_TRUE(SamePoints(a, {{0, 0, 0}, {1, 2, 3}}));
  EXPECT_EQ(PointArray().GetMaxInd(), -1);
  EXPECT_TRUE(Raises([] { PointArray b(-1); }));
  EXPECT_TRUE(Raises([&] { a.SetSize(-1); }));
  EXPECT_EQ(a.GetSize(), 2) << "a refused size changes nothing";
}

TEST(PointArrayAccess, EveryIndexIsChecked) {
  PointArray a = Of({{1, 2, 3}, {4, 5, 6}});
  PointArray const& c = a;
  SMat out(7, 7, 7);
  double data[3] = {7, 7, 7};
  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{2}, std::int64_t{1} << 40}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(Raises([&] { a[bad]; }));
    EXPECT_TRUE(Raises([&] { c[bad]; }));
    EXPECT_TRUE(Raises([&] { a.GetPointDataAt(bad, data); }));
    EXPECT_TRUE(Raises([&] { a.GetPointDataAt(bad, nullptr); })) << "the index comes first";
  }
  for (int bad : {-1, 2}) EXPECT_TRUE(Raises([&] { a.GetAt(bad, out); }));
  EXPECT_TRUE(Exactly(out, SMat(7, 7, 7)));
  EXPECT_EQ(data[0], 7);

  a.GetAt(1, out);
  EXPECT_TRUE(Exactly(out, SMat(4, 5, 6)));
  a.GetPointDataAt(0, data);
  EXPECT_TRUE(Exactly(SMat(data), SMat(1, 2, 3)));
  EXPECT_NO_THROW(a.GetPointDataAt(0, nullptr));

  // Set: beyond the end is ignored, before the start raises.
  a.Set(1, 9, 8, 7);
  a.Set(2, 1, 1, 1);
  a.Set(1000, SMat(1, 1, 1));
  EXPECT_TRUE(Raises([&] { a.Set(-1, 0, 0, 0); }));
  EXPECT_TRUE(Raises([&] { a.Set(-1, SMat()); }));
  EXPECT_TRUE(SamePoints(a, {{1, 2, 3}, {9, 8, 7}}));
}

TEST(PointArrayAccess, AddWidensFloatsExactly) {
  PointArray a;
  float const f[3] = {1.5f, 2.5f, 3.5f};
  a.Add(f);
  float const g[3] = {0.1f, -1e-30f, 3.4e38f};
  a.Add(g);
  a.Add(nullptr);
  a.Add(4, 5, 6);
  a.Add(SMat(7, 8, 9));
  EXPECT_TRUE(SamePoints(
      a, {{1.5, 2.5, 3.5},
          {static_cast<double>(0.1f), static_cast<double>(-1e-30f), static_cast<double>(3.4e38f)},
          {4, 5, 6},
          {7, 8, 9}}));
}

TEST(PointArrayAccess, TranslateFromAnIndex) {
  const std::vector<SMat> start = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  struct Row {
    char const* why;
    SMat d;
    std::int64_t from;
    std::vector<SMat> want;
  };
  const Row rows[] = {
      {"from the middle", {0, 1, 0}, 1, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}}},
      {"from the start", {0, 0, -2}, 0, {{0, 0, -2}, {1, 0, -2}, {2, 0, -2}}},
      {"negative start", {0, 1, 0}, -1, start},
      {"past the end", {0, 1, 0}, 3, start},
      {"a shift within 1e-10", {1e-10, -1e-10, 5e-11}, 0, start},
      {"one component over 1e-10", {0, 0, 2e-10}, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 2e-10}}},
  };
  for (Row const& r : rows) {
    PointArray a = Of(start);
    a.Translate(r.d, r.from);
    EXPECT_TRUE(SamePoints(a, r.want)) << r.why;
  }
}

// --- copies --------------------------------------------------------------------------------

TEST(PointArrayCopy, RangesIntoAnotherArray) {
  const PointArray src = Of({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  const std::vector<SMat> before = {{9, 9, 9}, {8, 8, 8}, {7, 7, 7}, {6, 6, 6}};
  const SMat z(0, 0, 0), a(1, 1, 1), b(2, 2, 2), c(3, 3, 3);
  const SMat p9(9, 9, 9), p8(8, 8, 8);
  struct Row {
    char const* why;
    std::int64_t at, from, to;
    std::vector<SMat> start, want;
  };
  const Row rows[] = {
      {"whole source past the start of an empty array", 2, 0, -1, {}, {z, z, a, b, c}},
      {"one point shortens the array", 1, 1, 1, before, {p9, b}},
      {"to < 0 is the last point", 0, 1, -1, before, {b, c}},
      {"grows past the end", 3, 0, 2, before, {p9, p8, {7, 7, 7}, a, b, c}},
      {"from < 0", 0, -1, 2, before, before},
      {"to < from", 0, 2, 1, before, before},
      {"to past the source", 0, 0, 3, before, before},
      {"at < 0", -1, 0, 2, before, before},
      {"at < 0 with to < 0", -2, 0, -1, before, before},
  };
  for (Row const& r : rows) {
    PointArray dst = Of(r.start);
    dst.Copy(src, r.at, r.from, r.to);
    EXPECT_TRUE(SamePoints(dst, r.want)) << r.why;
    Qz::CArray<SMat, SMat> carr;
    src.CopyTo(carr);
    PointArray viaC = Of(r.start);
    viaC.Copy(carr, r.at, r.from, r.to);
    EXPECT_TRUE(SamePoints(viaC, r.want)) << r.why << " (from a CArray)";
  }
}

TEST(PointArrayCopy, FromItselfReadsTheRangeFirst) {
  // Every range of a five-point array copied into itself at every place gives what copying
  // from a separate copy gives: nothing overwritten before it is read, nothing dropped by
  // the resize before the copy.
  const PointArray start = Of({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  for (std::int64_t at = 0; at < 7; ++at)
    for (std::int64_t from = 0; from < 5; ++from)
      for (std::int64_t to = from; to < 5; ++to) {
        PointArray self = start, other = start;
        const PointArray copy = start;
        self.Copy(self, at, from, to);
        other.Copy(copy, at, from, to);
        EXPECT_TRUE(SamePoints(self, Points(other))) << at << " " << from << " " << to;
      }
}

TEST(PointArrayCopy, WholeArraysAndSizesBeyondAnyArray) {
  Qz::CAISimpArr<SMat> simp(2);
  simp[0].Set(1, 2, 3);
  simp[1].Set(4, 5, 6);
  PointArray a = Of({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
  a.Copy(simp);
  EXPECT_TRUE(SamePoints(a, {{1, 2, 3}, {4, 5, 6}}));
  a.Copy(Qz::CAISimpArr<SMat>());
  EXPECT_EQ(a.GetSize(), 0);

  Qz::CArray<SMat, SMat> out;
  out.Add(SMat(7, 7, 7));
  Of({{1, 1, 1}, {2, 2, 2}}).CopyTo(out);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_TRUE(Exactly(out[1], SMat(2, 2, 2)));

  PointArray b = Of({{1, 1, 1}});
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max() - 1;
  EXPECT_TRUE(Raises([&] { b.Copy(b, huge, 0, 0); }));
  EXPECT_TRUE(SamePoints(b, {{1, 1, 1}}));
}

// --- segments and contour measures ---------------------------------------------------------

TEST(PointArrayGeometry, TheUnitSquare) {
  const PointArray sq = Of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(sq.GetLength(), 4) << "the closing side counts";
  const std::unique_ptr<double[]> a(sq.GetAngleParams());
  double const want[5] = {-Qz::kPi, -Qz::kHalfPi, 0, Qz::kHalfPi, Qz::kPi};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(NearAbs(a[i], want[i], 1e-15)) << i;
  SMat c;
  sq.GetCenter(c);
  EXPECT_TRUE(Exactly(c, SMat(0.5, 0.5, 0)));
  EXPECT_EQ(sq.Dist(SMat(0.5, -1, 0)), 1);
  EXPECT_TRUE(NearAbs(sq.Dist(SMat(-1, 0.5, 0)), std::sqrt(1.25), 1e-15))
      << "the closing side is not part of the polyline";
  EXPECT_EQ(sq.GetSegmentLength(3), 1) << "the closing segment";
}

TEST(PointArrayGeometry, SegmentsAndTheirIndexErrors) {
  const PointArray a = Of({{0, 0, 0}, {3, 4, 0}, {3, 4, 0}});
  Segment s;
  ASSERT_TRUE(a.GetSegment(0, s));
  EXPECT_TRUE(Exactly(s.origin, SMat(0, 0, 0)));
  EXPECT_EQ(s.length, 5);
  EXPECT_TRUE(NearAbs(s.direction, SMat(0.6, 0.8, 0), 1e-16));
  EXPECT_FALSE(a.GetSegment(1, s)) << "a zero-length segment: SetQ's answer";
  EXPECT_TRUE(Exactly(s.origin, SMat(3, 4, 0)));
  Segment keep(SMat(1, 1, 1), SMat(2, 2, 2));
  for (int bad : {-1, 2, 3}) {
    EXPECT_FALSE(a.GetSegment(bad, keep));
    EXPECT_TRUE(Exactly(keep.origin, SMat(1, 1, 1))) << "untouched for index " << bad;
  }

  SMat v;
  a.GetSegmentVector(0, v);
  EXPECT_TRUE(Exactly(v, SMat(3, 4, 0)));
  for (int bad : {-1, 2, std::numeric_limits<int>::max()})
    EXPECT_TRUE(Raises([&] { a.GetSegmentVector(bad, v); })) << bad;

  EXPECT_EQ(a.GetSegmentLength(0), 5);
  EXPECT_EQ(a.GetSegmentLength(1), 0);
  EXPECT_EQ(a.GetSegmentLength(2), 5) << "closing back to the first point";
  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{3}})
    EXPECT_TRUE(Raises([&] { a.GetSegmentLength(bad); })) << bad;
  EXPECT_EQ(Of({{1, 2, 3}}).GetSegmentLength(0), 0);
}

TEST(PointArrayGeometry, RegularPolygonsInClosedForm) {
  QzTest::Rng rng(5601);
  for (int trial = 0; trial < 40; ++trial) {
    int const n = 3 + rng.Pick(60);
    double const r = rng.Exp10(-3, 4);
    const SMat centre = rng.Point(r * 10), u = rng.Unit(), w = rng.Ortho(u);
    double const phase = rng.U(0, 6);
    PointArray poly;
    for (int k = 0; k < n; ++k) {
      double const t = phase + 2 * M_PI * k / n;
      poly.Add(centre + (r * std::cos(t)) * u + (r * std::sin(t)) * w);
    }
    SCOPED_TRACE(::testing::Message() << "n " << n << " r " << Full(r));
    double const side = 2 * r * std::sin(M_PI / n);
    EXPECT_TRUE(NearRel(poly.GetLength(), n * side, 1e-13 * n));
    for (int k = 0; k < n; ++k) EXPECT_TRUE(NearRel(poly.GetSegmentLength(k), side, 1e-12 * r));
    SMat c;
    poly.GetCenter(c);
    EXPECT_TRUE(NearAbs(c, centre, 1e-13 * (r + centre.GetMaxAbsCoord())));
    // Equal sides: the parameters step by 2 pi / n, from the library's -pi to its +pi.
    const std::unique_ptr<double[]> a(poly.GetAngleParams());
    EXPECT_EQ(a[0], -Qz::kPi);
    EXPECT_EQ(a[n], Qz::kPi);
    for (int k = 1; k < n; ++k) EXPECT_TRUE(NearAbs(a[k], -Qz::kPi + Qz::kTwoPi * k / n, 1e-12));
    // The point at the centre lies the apothem away from every side.
    if (n > 3) {
      EXPECT_TRUE(NearRel(poly.Dist(centre), r * std::cos(M_PI / n), 1e-12));
    }
    // Every side the same distance away: rounding alone picks the nearest, as the plain loop.
    EXPECT_EQ(poly.Dist(centre), PlainDist(poly, centre));
  }
}

TEST(PointArrayGeometry, AngleParamsFollowTheArcLength) {
  QzTest::Rng rng(5602);
  const PointArray a = Walk(rng, 50, 3);
  const std::unique_ptr<double[]> t(a.GetAngleParams());
  double const length = a.GetLength();
  double arc = 0;
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(NearAbs(t[i], -Qz::kPi + Qz::kTwoPi * arc / length, 1e-12)) << i;
    arc += a.GetSegmentLength(i);
  }
  EXPECT_EQ(t[50], Qz::kPi);
}

TEST(PointArrayGeometry, DegenerateContours) {
  // No length to share out: the points are spread evenly, never NaN.
  struct Row {
    char const* why;
    PointArray a;
    std::vector<double> want;
  };
  double const pi = Qz::kPi;
  const Row rows[] = {
      {"empty", PointArray(), {pi}},
      {"one point", Of({{1, 2, 3}}), {-pi, pi}},
      {"four equal points",
       Of({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}),
       {-pi, -pi + Qz::kTwoPi / 4, -pi + Qz::kTwoPi / 2, -pi + 3 * Qz::kTwoPi / 4, pi}},
      {"an infinite side", Of({{0, 0, 0}, {HUGE_VAL, 0, 0}}), {-pi, 0, pi}},
      {"finite sides summing beyond double",
       Of({{0, 0, 0}, {1e308, 0, 0}, {1e308, 1e308, 0}, {0, 1e308, 0}}),
       {-pi, -Qz::kHalfPi, 0, Qz::kHalfPi, pi}},
  };
  for (Row const& r : rows) {
    const std::unique_ptr<double[]> a(r.a.GetAngleParams());
    for (size_t i = 0; i < r.want.size(); ++i)
      EXPECT_TRUE(NearAbs(a[i], r.want[i], 1e-15)) << r.why << " " << i;
  }
  SMat c(5, 5, 5);
  PointArray().GetCenter(c);
  EXPECT_TRUE(Exactly(c, SMat()));
  EXPECT_EQ(PointArray().GetLength(), 0);
  EXPECT_EQ(Of({{4, 4, 4}}).GetLength(), 0);
  // Valid coordinates near their largest: no overflow in the lengths or the centre.
  const PointArray far = Of({{-1e306, 0, 0}, {1e306, 0, 0}, {1e306, 1e306, 1e306}});
  EXPECT_TRUE(
      NearRel(far.GetLength(), 2e306 + 1e306 * std::sqrt(2.0) + 1e306 * std::sqrt(6.0), 1e-15));
  far.GetCenter(c);
  EXPECT_TRUE(NearRel(c, SMat(1e306 / 3, 1e306 / 3, 1e306 / 3), 1e-15));
}

// --- the polyline distance -----------------------------------------------------------------

TEST(PointArrayDist, FewerThanTwoPointsHaveNoDistance) {
  EXPECT_EQ(PointArray().Dist(SMat()), Qz::kNoValue);
  EXPECT_EQ(Of({{1, 1, 1}}).Dist(SMat()), Qz::kNoValue);
  EXPECT_EQ(Of({{3, 4, 0}, {3, 4, 0}}).Dist(SMat()), 5) << "a degenerate segment is its point";
}

TEST(PointArrayDist, MatchesTheExactOracleAndThePlainLoop) {
  QzTest::Rng rng(5603);
  for (int trial = 0; trial < 150; ++trial) {
    // Scales across the valid range; walks of every length, points near and far.
    double const scale = rng.Exp10(-6, 6) * (trial % 50 == 0 ? 1e290 : 1);
    int const n = 2 + rng.Pick(trial % 7 == 0 ? 200 : 30);
    const PointArray a = Walk(rng, n, scale, rng.Point(scale * 5));
    SMat p = rng.Point(scale * 5);
    if (trial % 3 == 0) {
      // Near a vertex or inside a segment, where the screen of the segments is tightest.
      const std::int64_t k = rng.Pick(static_cast<int>(n - 1));
      p = a[k] + rng.U(0, 1) * (a[k + 1] - a[k]) + (scale * rng.Exp10(-9, -1)) * rng.Unit();
    }
    double exact = std::numeric_limits<double>::infinity();
    for (std::int64_t i = 0; i + 1 < n; ++i) {
      // A segment shorter than 1e-10 is its first point.
      SMat const& b = (a[i + 1] - a[i]).Norm() < Qz::kTol ? a[i] : a[i + 1];
      exact = std::fmin(exact, QzTest::ExactDistIn(scale, p, a[i], b) * scale);
    }
    double const got = a.Dist(p);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " p " << Full(p));
    EXPECT_EQ(got, PlainDist(a, p)) << "the very value of the segment loop";
    if (exact >= Qz::kTol) {
      EXPECT_TRUE(NearAbs(got, exact, 1e-9 * scale));
    }
  }
}

TEST(PointArrayDist, EquidistantSidesFarFromTheOrigin) {
  // Hundreds of sides at one distance, far out: the screen's margins are at their tightest
  // and only rounding tells the sides apart.
  QzTest::Rng rng(5607);
  for (int trial = 0; trial < 20; ++trial) {
    int const n = 100 + rng.Pick(900);
    double const r = rng.Exp10(-3, 3);
    const SMat centre = rng.Point(r * rng.Exp10(3, 9)), u = rng.Unit(), w = rng.Ortho(u);
    PointArray poly;
    for (int k = 0; k <= n; ++k) {
      double const t = 2 * M_PI * k / n;
      poly.Add(centre + (r * std::cos(t)) * u + (r * std::sin(t)) * w);
    }
    SMat normal;
    normal.CrossProd(u, w);
    const SMat p = centre + (r * rng.U(0, 1e-3)) * normal;
    EXPECT_EQ(poly.Dist(p), PlainDist(poly, p)) << "trial " << trial;
  }
}

TEST(PointArrayDist, TheFirstDistanceBelowTheToleranceEndsTheWalk) {
  // The point lies off the first segment by s and on the last one: under 1e-10 the first
  // segment's distance is the answer, above it the walk goes on to the 0.
  for (double s : {5e-11, 2e-10}) {
    const PointArray a = Of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, s, -5}, {1, s, 5}});
    EXPECT_EQ(a.Dist(SMat(1, s, 0)), s < Qz::kTol ? s : 0) << s;
  }
}

TEST(PointArrayDist, NaNSegmentsArePassedOver) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  const PointArray a = Of({{0, 0, 0}, {nan, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  EXPECT_EQ(a.Dist(SMat(4, 1, 1)), 1);
  EXPECT_EQ(a.Dist(SMat(4, 1, 1)), PlainDist(a, SMat(4, 1, 1)));
  EXPECT_EQ(Of({{0, 0, 0}, {1, 0, 0}}).Dist(SMat(nan, 0, 0)), Qz::kNoValue);
}

// --- searches ------------------------------------------------------------------------------

TEST(PointArraySearch, FindPoint) {
  const PointArray a = Of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}});
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    char const* why;
    SMat p;
    double tol;
    std::int64_t want;
  };
  const Row rows[] = {
      {"the last point", {2, 0, 0}, 1e-6, 2},
      {"an earlier copy wins", {1, 0, 0}, 1e-6, 1},
      {"within the tolerance", {2, 1e-7, 0}, 1e-6, 2},
      {"just outside", {2, 1e-6, 0}, 1e-6, -1},
      {"the first of several within reach", {1.5, 0, 0}, 0.6, 1},
      {"zero tolerance", {1, 0, 0}, 0, -1},
      {"a negative tolerance matches nothing", {1, 0, 0}, -1e-6, -1},
      {"NaN tolerance", {1, 0, 0}, nan, -1},
      {"a tolerance whose square vanishes", {1, 0, 0}, 1e-200, 1},
      {"a tolerance whose square overflows", {1e200, 0, 0}, 1e201, 0},
  };
  for (Row const& r : rows) EXPECT_EQ(a.FindPoint(r.p, r.tol), r.want) << r.why;
  EXPECT_EQ(PointArray().FindPoint(SMat(), 1), -1);
  EXPECT_EQ(Of({{0, 0, 0}, {1e-200, 0, 0}}).FindPoint(SMat(1e-200, 0, 0), 1e-201), 1);
}

// The definition: every pair in order, squared distance below tol^2.
NPair QuadraticDuplicates(PointArray const& a, double tol) {
  for (std::int64_t i = 0; i < a.GetSize(); ++i)
    for (std::int64_t j = i + 1; j < a.GetSize(); ++j)
      if ((a[j] - a[i]).SquareNorm() < tol * tol)
        return NPair(static_cast<int>(i), static_cast<int>(j));
  return NPair(-1, -1);
}

TEST(PointArraySearch, DuplicatesSmallCases) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  struct Row {
    char const* why;
    std::vector<SMat> pts;
    double tol;
    int i, j;
  };
  const Row rows[] = {
      {"first and last", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 1e-6, 0, 2},
      {"the smaller first index wins", {{5, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}}, 1e-6, 0, 3},
      {"then the smaller second", {{0, 0, 0}, {3, 0, 0}, {0, 0, 1e-7}, {0, 0, 0}}, 1e-6, 0, 2},
      {"none", {{0, 0, 0}, {1, 0, 0}}, 0.5, -1, -1},
      {"a negative tolerance", {{0, 0, 0}, {0, 0, 0}}, -1, -1, -1},
      {"NaN tolerance", {{0, 0, 0}, {0, 0, 0}}, nan, -1, -1},
      {"infinite points are near nothing", {{inf, 0, 0}, {inf, 0, 0}, {nan, 0, 0}}, 1, -1, -1},
      {"one point", {{0, 0, 0}}, 1, -1, -1},
  };
  for (Row const& r : rows) {
    // Padded past the size where the grid takes over, with far points that match nothing.
    PointArray small = Of(r.pts), padded = Of(r.pts);
    for (int k = 0; k < 40; ++k) padded.Add(SMat(1000 + 10 * k, -500, 77));
    EXPECT_EQ(small.FindGeomDuplicates(r.tol), NPair(r.i, r.j)) << r.why;
    EXPECT_EQ(padded.FindGeomDuplicates(r.tol), NPair(r.i, r.j)) << r.why << " (on the grid)";
  }
}

TEST(PointArraySearch, GridDuplicatesMatchTheQuadraticDefinition) {
  QzTest::Rng rng(5604);
  for (int trial = 0; trial < 60; ++trial) {
    double const tol = rng.Exp10(-8, 3);
    int const n = 30 + rng.Pick(1500);
    // Clouds from sparse to crowded around the tolerance, with offsets so large that the
    // cells are set by the coordinates rather than by tol.
    double const spread = tol * rng.Exp10(0, 4) * std::cbrt(static_cast<double>(n));
    const SMat offset = trial % 10 == 0 ? rng.Point(tol * 1e15) : rng.Point(spread);
    PointArray a;
    for (int k = 0; k < n; ++k) a.Add(offset + rng.Point(spread));
    // Planted pairs a hair under and over the tolerance, late in the array.
    int const plants = rng.Pick(3);
    for (int k = 0; k < plants; ++k) {
      const std::int64_t src = rng.Pick(n);
      double const d = tol * (rng.Coin() ? 1 - 1e-9 : 1 + 1e-9);
      a.Add(a[src] + d * rng.Unit());
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " n " << n << " tol " << Full(tol));
    EXPECT_EQ(a.FindGeomDuplicates(tol), QuadraticDuplicates(a, tol));
  }
}

TEST(PointArraySearch, GridDuplicatesAtTheEndsOfTheRange) {
  QzTest::Rng rng(5605);
  for (double scale : {1e-300, 1e-150, 1e150, 1e300}) {
    PointArray a;
    for (int k = 0; k < 200; ++k) a.Add(scale * rng.Point(1));
    a.Add(a[17] + (scale * 1e-3) * rng.Unit());
    double const tol = 2e-3 * scale;
    SCOPED_TRACE(Full(scale));
    // At the outer scales the squares of these distances do not exist in double: the planted
    // pair must still be found (the only one: random pairs this close are a 1e-4 chance).
    EXPECT_EQ(a.FindGeomDuplicates(tol), NPair(17, 200));
    EXPECT_EQ(a.FindPoint(a[200], tol), 17);
  }
}

// The definition as a list: point j + 1 is erased while it lies closer than tol to point j.
std::vector<SMat> ListRewrite(std::vector<SMat> const& pts, double tol) {
  std::list<SMat> l(pts.begin(), pts.end());
  for (auto j = l.begin(); j != l.end(); ++j) {
    for (auto next = std::next(j); next != l.end() && (*next - *j).SquareNorm() < tol * tol;
         next = std::next(j))
      l.erase(next);
  }
  return {l.begin(), l.end()};
}

TEST(PointArraySearch, RemoveConsecutiveDuplicates) {
  const SMat A(0, 0, 0), B(1, 0, 0), near(0, 5e-7, 0);
  struct Row {
    char const* why;
    std::vector<SMat> pts;
    double tol;
    std::vector<SMat> want;
  };
  const Row rows[] = {
      {"runs collapse, later repeats stay", {A, A, A, B, A}, 1e-6, {A, B, A}},
      {"each is compared with the kept point",
       {A, near, 2.0 * near, 3.0 * near},
       1e-6,
       {A, 2.0 * near}},
      {"a negative tolerance removes nothing", {A, A}, -1, {A, A}},
      {"one point", {A}, 1, {A}},
      {"all the same", {B, B, B, B}, 1e-6, {B}},
  };
  for (Row const& r : rows) {
    PointArray a = Of(r.pts);
    a.RemoveConsequtiveDuplicates(r.tol);
    EXPECT_TRUE(SamePoints(a, r.want)) << r.why;
  }
  PointArray empty;
  empty.RemoveConsequtiveDuplicates(1);
  EXPECT_EQ(empty.GetSize(), 0);

  QzTest::Rng rng(5606);
  for (int trial = 0; trial < 200; ++trial) {
    double const tol = rng.Exp10(-3, 0);
    std::vector<SMat> pts;
    int const n = rng.Pick(60);
    for (int k = 0; k < n; ++k) {
      if (!pts.empty() && rng.Pick(3) > 0)
        pts.push_back(pts.back() + (tol * rng.U(0, 1.5)) * rng.Unit());
      else
        pts.push_back(rng.Point(1));
    }
    PointArray a = Of(pts);
    a.RemoveConsequtiveDuplicates(tol);
    EXPECT_TRUE(SamePoints(a, ListRewrite(pts, tol))) << "trial " << trial;
  }
}
