// Nearly parallel segments against the exact rational distance: angles from 1e-13 to 1e-3,
// lengths from 1e-3 to 1e4, offsets across down to 1e-15 of the scale (and none). A closed
// form of the nearest parameters loses about eps L / angle here; the distance must stay right
// to the rounding of the coordinates, with points on both segments that realise it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <zumbra/lines.h>

#include "lines/exact_segment_oracle.h"
#include "common/testing.h"

using Qz::Segment;
using Qz::SegmentPoint;
using Qz::SMat;

namespace {

double Scale(std::initializer_list<SMat> pts) {
  double s = 0;
  for (SMat const& p : pts) s = std::max(s, p.GetMaxAbsCoord());
  return s;
}

// The segment as the library holds it: its start and GetQ().
struct Ends {
  SMat p, q;
  explicit Ends(Segment const& s) : p(s.origin), q(s.GetQ()) {}
};

}  // namespace

TEST(SegmentNearlyParallel, DistanceAndPointsAgainstExactOracle) {
  QzTest::Rng g(6091);
  double worst = 0;  // relative to scale, over every distance checked
  for (int i = 0; i < 3000; ++i) {
    const double la = g.Exp10(-3, 4), lb = i % 4 == 0 ? la * g.U(0.2, 1) : g.Exp10(-3, 4);
    const double ext = std::max(la, lb);
    // Near the coordinate origin, or off it by a hundred extents.
    const SMat base = (i % 3 == 0 ? 100 * ext : ext) * g.Unit();
    const SMat u = g.Unit(), w = g.Ortho(u);
    const double angle = g.Exp10(-13, -3);
    const SMat v = std::cos(angle) * u + std::sin(angle) * g.Ortho(u);
    const double across = i % 5 == 0 ? 0.0 : ext * g.Exp10(-15, 0);
    const double along = g.U(-1.2, 1.2) * ext;
    const double sign = g.Pick(2) ? 1.0 : -1.0;
    const SMat a0 = base, b0 = base + along * u + across * w;
    const Segment a(a0, a0 + la * u), b(b0, b0 + (sign * lb) * v);
    const Ends ea(a), eb(b);

    const double scale = Scale({ea.p, ea.q, eb.p, eb.q});
    const double tol = 1e-12 * scale;  // the requirement is 1e-9; rounding gives ~1e-15
    const double want = QzTest::ExactDist(ea.p, ea.q, eb.p, eb.q);
    const std::string why = "case " + std::to_string(i) + " angle " + std::to_string(angle) + ": " +
                            QzTest::Full(ea.p) + " " + QzTest::Full(ea.q) + " to " +
                            QzTest::Full(eb.p) + " " + QzTest::Full(eb.q);
    auto onA = [&](SMat const& x) { return QzTest::ExactDist(x, ea.p, ea.q); };
    auto onB = [&](SMat const& x) { return QzTest::ExactDist(x, eb.p, eb.q); };

    SMat pa, pb;
    SegmentPoint rec[2];
    const double d = a.DistSegm(b, &pa, &pb, rec);
    ASSERT_NEAR(d, want, tol) << why;
    EXPECT_LE(onA(pa), tol) << why;
    EXPECT_LE(onB(pb), tol) << why;
    EXPECT_NEAR(pa.Dist(pb), want, tol) << why;
    EXPECT_LE((a.origin + rec[0].m_dParam * a.direction).Dist(pa), tol) << why;
    EXPECT_LE((b.origin + rec[1].m_dParam * b.direction).Dist(pb), tol) << why;
    worst = std::max(worst, std::fabs(d - want) / scale);

    const double back = b.DistSegm(a, &pb, &pa);
    EXPECT_NEAR(back, want, tol) << why << " (the other way round)";
    EXPECT_LE(onA(pa), tol) << why;
    EXPECT_LE(onB(pb), tol) << why;
    worst = std::max(worst, std::fabs(back - want) / scale);

    const double d2 = a.SquareDistSegment(b, &pa, &pb);
    if (d2 == 0 && pa.Dist(b.origin) == 0 && pb.Dist(b.origin) == 0) {
      // The other segment lies on this one within the containment tolerance.
      EXPECT_LE(want, 2 * Qz::kTol) << why;
      continue;
    }
    EXPECT_NEAR(std::sqrt(d2), want, tol) << why;
    EXPECT_LE(onA(pa), tol) << why;
    EXPECT_LE(onB(pb), tol) << why;
    EXPECT_NEAR(pa.Dist(pb), want, tol) << why;
  }
  // Kept in the log: how close to the rounding of the coordinates the distances are.
  RecordProperty("worst_relative_error", std::to_string(worst));
  std::printf("worst relative error %.3g\n", worst);
  EXPECT_LT(worst, 1e-13);
}

TEST(SegmentNearlyParallel, ThinTriangleSideAtAShallowAngle) {
  // A segment crossing a side at a shallow angle: the closed form gave 1.15e-8 for 6.6e-17.
  const Segment side(SMat(0, 0, 0), SMat(10, 1e-9, 0));
  const Segment s(SMat(-1, 3e-10, 1e-16), SMat(11, -3e-10, 1e-16));
  SMat pa, pb;
  const double d = side.DistSegm(s, &pa, &pb);
  const double want = QzTest::ExactDist(side.origin, side.GetQ(), s.origin, s.GetQ());
  EXPECT_NEAR(d, want, 1e-15);
  EXPECT_LE(QzTest::ExactDist(pa, side.origin, side.GetQ()), 1e-15);
  EXPECT_LE(QzTest::ExactDist(pb, s.origin, s.GetQ()), 1e-15);
}

TEST(SegmentExtremeScale, HugeCoordinatesAgainstExactOracle) {
  // Coordinates up to the largest valid one (1e306): the squared distances overflow double
  // there, so the library must neither answer inf nor NaN nor pick points off the segments.
  // Everything is compared in units of the scale, against the exact rational distance.
  QzTest::Rng g(3301);
  const double units[] = {1e120, 1e160, 1e200, 1e250, 1e290, 1e305};
  const char* families[] = {"general", "parallel", "nearly parallel", "crossing", "point-like"};
  for (int i = 0; i < 600; ++i) {
    const double unit = units[i % 6];
    const int fam = (i / 6) % 5;
    const SMat u = g.Unit(), w = g.Ortho(u);
    SMat a0(g.U(-1, 1), g.U(-1, 1), g.U(-1, 1)), a1 = a0 + g.U(0.1, 2) * u;
    SMat b0(g.U(-1, 1), g.U(-1, 1), g.U(-1, 1)), b1(g.U(-1, 1), g.U(-1, 1), g.U(-1, 1));
    switch (fam) {
      case 1:
        b0 = a0 + g.U(-2, 2) * u + g.U(0, 1) * w;
        b1 = b0 + (g.Pick(2) ? 1.0 : -1.0) * g.U(0.1, 2) * u;
        break;
      case 2: {
        const double angle = g.Exp10(-12, -4);
        b0 = a0 + g.U(-2, 2) * u + g.U(0, 1) * w;
        b1 = b0 + g.U(0.1, 2) * (std::cos(angle) * u + std::sin(angle) * g.Ortho(u));
        break;
      }
      case 3:
        b0 = a0 + g.U(0, 1) * (a1 - a0) - g.U(0, 1) * w;
        b1 = b0 + g.U(0.5, 2) * w;
        break;
      case 4:
        b1 = b0;
        break;
      default:
        break;
    }
    const Segment a(unit * a0, unit * a1), b(unit * b0, unit * b1);
    const Ends ea(a), eb(b);
    const std::string why = std::string(families[fam]) + " #" + std::to_string(i) + " at " +
                            std::to_string(std::log10(unit)) + ": " + QzTest::Full(a.origin) + " " +
                            QzTest::Full(a.GetQ()) + " to " + QzTest::Full(b.origin) + " " +
                            QzTest::Full(b.GetQ());
    ASSERT_NEAR(a.length / unit, (a1 - a0).Norm(), 1e-12) << why << ": the length itself";
    ASSERT_LE(std::fabs(a.direction.Norm() - 1), 1e-15) << why;
    const SMat qb = b.length < Qz::kTol ? b.origin : eb.q;
    const double want = QzTest::ExactDistIn(unit, ea.p, ea.q, eb.p, qb);
    const double tol = 1e-12 * Scale({ea.p, ea.q, eb.p, qb}) / unit;

    SMat pa, pb;
    SegmentPoint rec[2];
    const double d = a.DistSegm(b, &pa, &pb, rec);
    ASSERT_TRUE(std::isfinite(d)) << why;
    EXPECT_NEAR(d / unit, want, tol) << why;
    EXPECT_LE(QzTest::ExactDistIn(unit, pa, ea.p, ea.q), tol) << why;
    EXPECT_LE(QzTest::ExactDistIn(unit, pb, eb.p, qb), tol) << why;
    EXPECT_NEAR(((pa - pb) / unit).Norm(), want, tol) << why;
    EXPECT_GE(rec[0].m_dParam, 0) << why;
    EXPECT_LE(rec[0].m_dParam, a.length) << why;
    EXPECT_GE(rec[1].m_dParam, 0) << why;
    EXPECT_LE(rec[1].m_dParam, b.length) << why;

    // The squared form cannot hold these squares: it answers +inf or the true square, never
    // NaN, with the same kind of points.
    const double d2 = a.SquareDistSegment(b, &pa, &pb);
    EXPECT_FALSE(std::isnan(d2)) << why;
    if (std::isfinite(d2)) {
      EXPECT_NEAR(std::sqrt(d2) / unit, want, tol) << why;
    }
    EXPECT_LE(QzTest::ExactDistIn(unit, pa, ea.p, ea.q), tol) << why;
    EXPECT_LE(QzTest::ExactDistIn(unit, pb, eb.p, qb), tol) << why;
    EXPECT_NEAR(((pa - pb) / unit).Norm(), want, tol) << why;

    if (fam != 4) {
      // Against the other's carrier line: the answer at unit scale, scaled (the inputs differ
      // from the scaled unit ones by rounding only).
      const Qz::Ray line(b.origin, eb.q), unitLine(b0, b1);
      const double wantL = Segment(a0, a1).Dist(unitLine);
      SMat onLine;
      const double dl = a.Dist(line, &pa, &onLine);
      ASSERT_TRUE(std::isfinite(dl)) << why;
      EXPECT_NEAR(dl / unit, wantL, 1e-9) << why << " (line)";
      EXPECT_LE(QzTest::ExactDistIn(unit, pa, ea.p, ea.q), tol) << why << " (line)";
      EXPECT_NEAR(((pa - onLine) / unit).Norm(), dl / unit, tol) << why << " (line)";
    }

    // A point against the segment: the other's start.
    SMat near;
    double dn = -1;
    const double dp = a.Dist(b.origin, &near);
    const double wantP = QzTest::ExactDistIn(unit, eb.p, ea.p, ea.q);
    EXPECT_NEAR(dp / unit, wantP, tol) << why;
    EXPECT_LE(QzTest::ExactDistIn(unit, near, ea.p, ea.q), tol) << why;
    a.FindNearestPoint(b.origin, &near, &dn);
    EXPECT_NEAR(dn / unit, wantP, tol) << why;
  }
}

TEST(SegmentExtremeScale, OffsetsTooSmallToSquare) {
  // Offsets whose squares underflow: the distance is still the offset, not 0.
  struct Row {
    const char* why;
    SMat a0, a1, b0, b1;
    double want;
  };
  const Row rows[] = {
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1e-200, 0}, {1, 1e-200, 0}, 1e-200},
      {"skew above the middle", {0, 0, 0}, {1, 0, 0}, {0.5, -1, 1e-200}, {0.5, 1, 1e-200}, 1e-200},
      {"point-like other", {0, 0, 0}, {1, 0, 0}, {0.5, 0, 3e-170}, {0.5, 0, 3e-170}, 3e-170},
  };
  for (Row const& r : rows) {
    const Segment a(r.a0, r.a1), b(r.b0, r.b1);
    SMat pa, pb;
    EXPECT_NEAR(a.DistSegm(b, &pa, &pb), r.want, 1e-12 * r.want) << r.why;
    EXPECT_NEAR(((pb - pa) / r.want).Norm(), 1, 1e-12) << r.why << ": the points realise it";
  }
  const Segment x(SMat(0, 0, 0), SMat(1, 0, 0));
  EXPECT_NEAR(x.Dist(SMat(0.3, 0, 1e-200)), 1e-200, 1e-212) << "point abeam";
  EXPECT_NEAR(x.Dist(SMat(1, 2e-180, 0)), 2e-180, 1e-192) << "point at the end";
}
