// Ray: construction, point queries, line-to-line distances and plane members, checked
// against closed forms and Eigen on fixed-seed random lines.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <cmath>
#include <random>

#include "common/testing.h"
#include <zumbra/lines/ray.h>
#include <zumbra/module/exception.h>

using Qz::Ray;
using Qz::SMat;

namespace {

// Used to fill outputs before a call: a NaN that is left in place fails the later comparisons.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using QzTest::ToEigen;

// A macro rather than a function, so that a failure is reported at the line of the test. Tolerance
// 0 asks for equal components.
#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_TRUE(QzTest::NearAbs((a), (b), (tol)))

// Random lines: origins in a box, unit directions uniform on the sphere.
struct RandomLines {
  // The seed is fixed and each test makes its own RandomLines, so a test gets the same numbers
  // whichever tests ran before it.
  QzTest::Rng gen{20240611};
  std::uniform_real_distribution<double> box{-10, 10};
  // Three independent normal components have no preferred direction, so the normalised vector is
  // uniform on the sphere. Components drawn from a box would favour its corners.
  std::normal_distribution<double> gauss{0, 1};

  SMat Point() { return {box(gen), box(gen), box(gen)}; }
  SMat Direction() {
    SMat d;
    // Draws again while the vector is shorter than 1e-3, so that the normalisation below has a
    // length it can divide by.
    do d.Set(gauss(gen), gauss(gen), gauss(gen));
    while (d.Norm() < 1e-3);
    d.Normalize(0);
    return d;
  }
  Ray Line() {
    Ray r;
    r.origin = Point();
    r.direction = Direction();
    return r;
  }
  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen);
  }
};

// Goes through Normalize, so the direction may be given at any length that can be normalised.
// RawLine below is for tests that need the length kept.
Ray Line(SMat o, SMat d) {
  Ray r;
  r.origin = o;
  r.direction = d;
  r.Normalize();
  return r;
}

// Unnormalised: takes the numbers as they are.
Ray RawLine(SMat o, SMat d) {
  Ray r;
  // The six-number constructor would normalise, so the numbers go in through the suite record,
  // which Copy takes as they are. This also sets the tag to -1.
  r.Copy(Qz::Line_Qz{o.x, o.y, o.z, d.x, d.y, d.z});
  return r;
}

}  // namespace

// --- construction ------------------------------------------------------------------------

TEST(RayConstruction, NormalisesAndTagsAsDocumented) {
  const Ray byDefault;
  EXPECT_VEC_NEAR(byDefault.origin, SMat(0, 0, 0), 0);
  EXPECT_VEC_NEAR(byDefault.direction, SMat(1, 0, 0), 0);
  EXPECT_EQ(byDefault.kind, -1);

  // The direction is second point minus first: (0, 3, 4) divided by its length 5.
  const Ray twoPoints(SMat(1, 1, 1), SMat(1, 4, 5));
  EXPECT_VEC_NEAR(twoPoints.origin, SMat(1, 1, 1), 0);
  EXPECT_VEC_NEAR(twoPoints.direction, SMat(0, 0.6, 0.8), 1e-15);

  const Ray six(1, 2, 3, 0, 0, -7);
  EXPECT_VEC_NEAR(six.origin, SMat(1, 2, 3), 0);
  EXPECT_VEC_NEAR(six.direction, SMat(0, 0, -1), 0);
  EXPECT_TRUE(six.IsValid());

  // Two equal points: nothing to normalise, the zero difference stays and marks it invalid.
  const Ray same(SMat(2, 2, 2), SMat(2, 2, 2));
  EXPECT_VEC_NEAR(same.direction, SMat(0, 0, 0), 0);
  EXPECT_FALSE(same.IsValid());
  // Too short to normalise keeps the given components.
  const Ray tiny(1e-11, 0, 0);
  // Three numbers give the direction. 1e-11 is below the normalising threshold, so the component
  // stays as given and the ray counts as invalid.
  EXPECT_EQ(tiny.direction.x, 1e-11);
  EXPECT_FALSE(tiny.IsValid());
}

TEST(RayConstruction, CopyConstructorDropsTagAssignmentKeepsIt) {
  Ray a(1, 2, 3, 0, 1, 0);
  a.kind = 1;
  // The copy constructor resets the tag to -1, while assignment and Copy carry it over. Passing a
  // named ray by value therefore loses its tag. IsSame does not look at the tag: the copy still
  // compares as the same.
  const Ray copied(a);
  EXPECT_EQ(copied.kind, -1);
  EXPECT_TRUE(copied.IsSame(a));
  Ray assigned;
  assigned = a;
  EXPECT_EQ(assigned.kind, 1);
  Ray viaCopy;
  viaCopy.Copy(a);
  EXPECT_EQ(viaCopy.kind, 1);
  assigned.Reset();
  EXPECT_TRUE(assigned.IsSame(Ray()));
  EXPECT_EQ(assigned.kind, -1);
}

TEST(RayConstruction, SuiteRecordsPassNumbersThrough) {
  Ray r;
  // Set beforehand so that the reset to -1 by Copy from a record can be seen.
  r.kind = 1;
  r.Copy(Qz::Line_Qz{1, 2, 3, 0, 0, 5});
  EXPECT_EQ(r.kind, -1);
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 5), 0);  // not normalised
  Qz::Line_Qz line{};
  r.CopyTo(line);
  EXPECT_EQ(line.x, 1);
  EXPECT_EQ(line.z, 3);
  // Still 5: the length is not normalised on the way out either.
  EXPECT_EQ(line.dz, 5);
  Qz::Plane_Qz plane{};
  // The same six numbers are read here as a plane: the origin is its point and the direction its
  // normal.
  r.CopyTo(plane);
  EXPECT_EQ(plane.y, 2);
  EXPECT_EQ(plane.nz, 5);
}

namespace {

// A line interface whose answers the test sets; a failing part writes garbage first, as a
// careless implementation could.
struct FakeLine : Qz::ILine_Qz {
  SMat p, d;
  bool pointFails = false, directionFails = false;
  Qz::HRESULT QueryInterface(Qz::REFIID, void**) override { return Qz::E_NOINTERFACE; }
  // Fixed counts, since the object lives on the test's stack and must not be deleted by a Release.
  Qz::ULONG AddRef() override { return 1; }
  Qz::ULONG Release() override { return 1; }
  // On failure x is NaN but y and z hold good values. A Copy that passed the ray's own fields to
  // this call would be left with a half-written vector, which the test below would notice.
  Qz::HRESULT GetPoint(double* x, double* y, double* z) override {
    *x = pointFails ? kNaN : p.x, *y = p.y, *z = p.z;
    return pointFails ? Qz::E_FAIL : Qz::S_OK;
  }
  Qz::HRESULT GetDirection(double* x, double* y, double* z) override {
    *x = directionFails ? kNaN : d.x, *y = d.y, *z = d.z;
    return directionFails ? Qz::E_FAIL : Qz::S_OK;
  }
};

}  // namespace

TEST(RayConstruction, CopyFromLineInterface) {
  Ray r(1, 1, 1, 0, 1, 0);
  r.kind = 3;
  // The cast selects the interface overload of Copy. A null pointer leaves the numbers and also
  // the tag, which stays 3.
  r.Copy(static_cast<Qz::ILine_Qz*>(nullptr));
  EXPECT_TRUE(r.IsSame(Ray(1, 1, 1, 0, 1, 0)));
  EXPECT_EQ(r.kind, 3);

  FakeLine fake;
  fake.p = SMat(4, 5, 6);
  fake.d = SMat(0, 0, 3);
  r.Copy(&fake);
  EXPECT_VEC_NEAR(r.origin, SMat(4, 5, 6), 0);
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 3), 0);  // as it comes
  EXPECT_EQ(r.kind, -1);

  fake.p = SMat(7, 7, 7);
  // Point and direction are taken independently: the new point (7, 7, 7) arrives although the
  // direction fails, and the direction keeps (0, 0, 3) from the copy before.
  fake.directionFails = true;
  r.Copy(&fake);
  EXPECT_VEC_NEAR(r.origin, SMat(7, 7, 7), 0);
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 3), 0);
}

// --- point queries -----------------------------------------------------------------------

TEST(RayPointLocation, CodesTable) {
  const Ray r(1, 0, 0, 0, 0, 1);  // the line x = 1, y = 0 along z
  struct Row {
    const char* why;
    SMat p;
    double tol;
    Ray::ELocation want;
  };
  // Three questions decide the code: is the point within the tolerance of the origin, is it within
  // the tolerance of the line, and what sign has its parameter. For example, (3, 0, -1) is 2 away
  // from the line at parameter -1, so it is off the line and behind. (1.01, 0, 3) is 0.01 away,
  // less than the tolerance 0.1, so it counts as on the line, ahead.
  const Row rows[] = {
      {"the origin", {1, 0, 0}, 1e-10, Ray::eLocOrigin},
      {"origin within the tolerance", {1 + 5e-11, 0, -5e-11}, 1e-10, Ray::eLocOrigin},
      {"on the line at parameter -3", {1, 0, -3}, 1e-10, Ray::eLocLineBack},
      {"on the line ahead", {1, 0, 2}, 1e-10, Ray::eLocLineFront},
      {"exactly abeam, off the line", {1, 4, 0}, 1e-10, Ray::eLocAbeam},
      {"off the line, behind", {3, 0, -1}, 1e-10, Ray::eLocBehind},
      {"off the line, ahead", {3, 0, 1}, 1e-10, Ray::eLocAhead},
      {"a wide tolerance takes a near point onto the line", {1.01, 0, 3}, 0.1, Ray::eLocLineFront},
  };
  for (const Row& row : rows) EXPECT_EQ(r.GetPointLocation(row.p, row.tol), row.want) << row.why;
}

TEST(RayPointQueries, FootOfPerpendicularOnRandomPoints) {
  RandomLines rnd;
  for (int i = 0; i < 200; ++i) {
    const Ray r = rnd.Line();
    const SMat p = rnd.Point();
    SCOPED_TRACE("p " + QzTest::Full(p));
    SMat foot, footEx;
    double t = 0;
    // The projection returns the parameter along the unit direction and writes the foot. DistEx
    // must give the same parameter and foot beside its distance.
    const double tFoot = r.FindPtToLineProjection(p, &foot);
    const double d = r.Dist(p, nullptr);
    EXPECT_NEAR(r.DistEx(p, &footEx, &t), d, 1e-12);
    EXPECT_DOUBLE_EQ(t, tFoot);
    EXPECT_VEC_NEAR(footEx, foot, 1e-12);
    // The foot is on the line at tFoot, p - foot is normal to the line, and the distance is
    // the Eigen cross-product form |(p - o) x d|.
    SMat onLine;
    r.GetPoint(tFoot, onLine);
    EXPECT_VEC_NEAR(onLine, foot, 1e-12);
    EXPECT_NEAR((p - foot).Prod(r.direction), 0, 1e-12);
    const double want = (ToEigen(p) - ToEigen(r.origin)).cross(ToEigen(r.direction)).norm();
    EXPECT_NEAR(d, want, 1e-11);
    // Points and origins lie in a box of side 20, so the distance can reach about 34.6 and its
    // square 1200. Rounding grows with it, hence a wider tolerance than for the distance.
    EXPECT_NEAR(r.SquareDist(p, nullptr), want * want, 1e-9);
    EXPECT_TRUE(r.Contains(foot, 1e-9));
    // Homothety by k keeps the foot and scales the distance by |k|.
    SMat h = p;
    // Moves h in place to foot + k * (h - foot). With k = -2.5 the point lands on the opposite
    // side of the line, 2.5 times as far away.
    r.Homothety(-2.5, h);
    EXPECT_NEAR(r.Dist(h), 2.5 * d, 1e-10);
    SMat hFoot;
    r.FindPtToLineProjection(h, &hFoot);
    EXPECT_VEC_NEAR(hFoot, foot, 1e-10);
  }
}

TEST(RayPointQueries, PlaneReadingProjectsOntoThePlane) {
  const Ray plane(0, 0, 2, 0, 0, 1);  // z = 2
  SMat p(3, 4, -1);
  EXPECT_FALSE(plane.PlaneIncident(p));
  // Returns how far the point was from the plane, 2 - (-1) = 3, and moves it there in place,
  // keeping x and y.
  EXPECT_DOUBLE_EQ(plane.ProjectToPlane(p), 3);
  EXPECT_VEC_NEAR(p, SMat(3, 4, 2), 0);
  EXPECT_TRUE(plane.PlaneIncident(p));
  // Off by 5e-11, which is within the default tolerance. Where the point lies along the plane does
  // not matter.
  EXPECT_TRUE(plane.PlaneIncident(SMat(100, -7, 2 + 5e-11)));
}

TEST(RayPointQueries, AngleToAPoint) {
  const Ray r(1, 1, 1, 1, 0, 0);
  // The angle is taken at the ray's origin between its direction and the way to the point: (0, 2,
  // 0) against the x axis gives a right angle, and (-5, 0, 0) below gives pi.
  EXPECT_NEAR(r.GetAngle(SMat(1, 3, 1)), Qz::kHalfPi, 1e-14);
  EXPECT_NEAR(r.GetAngle(SMat(-4, 1, 1)), Qz::kPi, 1e-14);
  // A point 1e-11 from the origin is too near to define a way to it, so a marker comes back. A ray
  // without a direction throws instead, as the next check shows.
  EXPECT_EQ(r.GetAngle(SMat(1, 1, 1 + 1e-11)), Qz::kNoValue);
  // A line without a direction has no angle: the vector's exception comes through.
  Ray zero = r;
  zero.Invalidate();
  EXPECT_EQ(QzTest::MatrMessage([&] { zero.GetAngle(SMat(5, 5, 5)); }),
            Qz::MatrErr::kAngleZeroLength);
}

TEST(RayPointQueries, IsNormalComparesTheAbsoluteProjection) {
  const Ray r(0, 0, 0, 1, 0, 0);
  struct Row {
    const char* why;
    SMat p1, p2;
    bool want;
  };
  // Two conditions must hold: the first point lies on the line, and the segment's projection on
  // the direction is within the tolerance. From (2, 0, 0) to (-3, 3, 1) the projection is -5,
  // which passes a bare "less than" test but not one on the absolute value 5.
  const Row rows[] = {
      {"normal segment from the line", {2, 0, 0}, {2, 3, 1}, true},
      {"leaning forwards", {2, 0, 0}, {7, 3, 1}, false},
      // Without the absolute value a segment leaning backwards counted as normal.
      {"leaning backwards", {2, 0, 0}, {-3, 3, 1}, false},
      {"starting off the line", {2, 1, 0}, {2, 3, 1}, false},
  };
  // Each row is copied so that IsNormal gets pointers to points that are not const.
  for (Row row : rows) EXPECT_EQ(r.IsNormal(&row.p1, &row.p2, 1e-10), row.want) << row.why;
  SMat p(5, 5, 5);
  // A missing end makes the answer true whichever end it is, even though the given point (5, 5, 5)
  // is not on the line.
  EXPECT_TRUE(r.IsNormal(nullptr, &p, 1e-10));
  EXPECT_TRUE(r.IsNormal(&p, nullptr, 1e-10));
}

TEST(RayPointQueries, PointAtCoordinate) {
  const Ray r(1, 2, 3, 1, 2, 0);  // direction (1, 2, 0)/sqrt 5
  SMat out(9, 9, 9);
  // The index selects the coordinate to be met. The line starts at y = 2 and gains 2 in y for each
  // 1 in x, so y = 4 comes at x = 2 while z stays 3.
  ASSERT_TRUE(r.GetPoint(4.0, 1, out));  // y = 4 is reached at x = 2
  EXPECT_VEC_NEAR(out, SMat(2, 4, 3), 1e-14);
  ASSERT_TRUE(r.GetPoint(-1.0, 0, out));
  EXPECT_VEC_NEAR(out, SMat(-1, -2, 3), 1e-14);
  out.Set(9, 9, 9);
  EXPECT_FALSE(r.GetPoint(5.0, 2, out)) << "the line never changes z";
  EXPECT_FALSE(r.GetPoint(5.0, 3, out)) << "no fourth coordinate";
  EXPECT_FALSE(r.GetPoint(5.0, -1, out));
  // A component just above the threshold puts the point beyond the representable range.
  EXPECT_FALSE(RawLine({0, 0, 0}, {1, 0, 2e-10}).GetPoint(1e300, 2, out));
  // One check covers the refused calls since the last Set: none of them may write the output. In
  // the last one 1e300 / 2e-10 = 5e309, above the largest double, about 1.8e308.
  EXPECT_VEC_NEAR(out, SMat(9, 9, 9), 0);
}

// --- line to line -------------------------------------------------------------------------

TEST(RayLineDistance, MatchesClosedFormOnRandomLines) {
  RandomLines rnd;
  for (int i = 0; i < 500; ++i) {
    const Ray a = rnd.Line(), b = rnd.Line();
    SMat pa, pb;
    // Filled with NaN so that a parameter left unwritten fails the comparisons below.
    double t[2] = {kNaN, kNaN};
    Ray::ELinePosn posn = Ray::ePosnNotSet;
    const double sq = a.SquareDist(b, &pa, &pb, t, &posn);

    // Closed form: the distance of skew lines is |(o2 - o1) . (d x e)| / |d x e|.
    const Eigen::Vector3d n = ToEigen(a.direction).cross(ToEigen(b.direction));
    const double want = std::fabs((ToEigen(b.origin) - ToEigen(a.origin)).dot(n)) / n.norm();
    EXPECT_NEAR(std::sqrt(sq), want, 1e-9) << i;
    EXPECT_NEAR(a.Dist(b), want, 1e-9);
    EXPECT_EQ(posn, want * want > 1e-10 ? Ray::ePosnSkew : Ray::ePosnIntersect);

    // The nearest points realise the distance, sit at their parameters and span the common
    // perpendicular; Eigen's 2 x 2 normal equations give the same parameters.
    EXPECT_NEAR(pa.DistSquare(pb), sq, 1e-12);
    SMat at;
    a.GetPoint(t[0], at);
    EXPECT_VEC_NEAR(at, pa, 1e-9);
    b.GetPoint(t[1], at);
    EXPECT_VEC_NEAR(at, pb, 1e-9);
    EXPECT_NEAR((pb - pa).Prod(a.direction), 0, 1e-9);
    EXPECT_NEAR((pb - pa).Prod(b.direction), 0, 1e-9);
    Eigen::Matrix2d m;
    const Eigen::Vector3d d = ToEigen(a.direction), e = ToEigen(b.direction),
                          w = ToEigen(a.origin) - ToEigen(b.origin);
    // Making |w + s d - t e|^2 smallest requires w + s d - t e to be normal to both directions.
    // That gives the two rows: s d.d - t d.e = -w.d and s d.e - t e.e = -w.e.
    m << d.dot(d), -d.dot(e), d.dot(e), -e.dot(e);
    const Eigen::Vector2d st = m.fullPivLu().solve(Eigen::Vector2d(-w.dot(d), -w.dot(e)));
    // Nearly parallel lines have nearest points far out, where the parameters are large and less
    // accurate, so the tolerance grows with the parameter.
    EXPECT_NEAR(t[0], st[0], 1e-7 * (1 + std::fabs(st[0])));
    EXPECT_NEAR(t[1], st[1], 1e-7 * (1 + std::fabs(st[1])));

    // A line through a point of `a` meets it.
    SMat common;
    a.GetPoint(rnd.Uniform(-5, 5), common);
    // The line has b's direction and passes through the common point, but its origin is put 3
    // before that point, so that the meeting does not fall on an origin.
    const Ray c = Line(common - 3 * b.direction, b.direction);
    // The point and parameter outputs are optional; null leaves them out while the position is
    // still reported.
    EXPECT_NEAR(a.Dist(c, nullptr, nullptr, nullptr, &posn), 0, 1e-9);
    EXPECT_EQ(posn, Ray::ePosnIntersect);
    EXPECT_EQ(a.GetLineOrientation(c), Ray::ePosnIntersect);
  }
}

TEST(RayLineDistance, ParallelLinesLeaveTheParametersAlone) {
  const Ray a(0, 0, 0, 1, 0, 0);
  // Opposite direction and shifted by 5 along the line, neither of which may matter: the distance
  // is 2 and its square 4. The nearest points are a's origin and its foot on b, (0, 2, 0).
  const Ray b(5, 2, 0, -1, 0, 0);
  SMat pa, pb;
  // The value -7 marks the parameters as untouched. Parallel lines have no single nearest pair, so
  // callers cannot rely on these outputs unless the position is skew or intersecting.
  double t[2] = {-7, -7};
  Ray::ELinePosn posn = Ray::ePosnNotSet;
  EXPECT_DOUBLE_EQ(a.SquareDist(b, &pa, &pb, t, &posn), 4);
  EXPECT_EQ(posn, Ray::ePosnParallel);
  EXPECT_VEC_NEAR(pa, a.origin, 0);
  EXPECT_VEC_NEAR(pb, SMat(0, 2, 0), 0);
  EXPECT_EQ(t[0], -7);
  EXPECT_EQ(t[1], -7);

  const Ray along(3, 0, 0, -1, 0, 0);
  EXPECT_DOUBLE_EQ(a.SquareDist(along, &pa, &pb, t, &posn), 0);
  EXPECT_EQ(posn, Ray::ePosnCoincident);
}

TEST(RayLineDistance, MeetingLinesGiveTheirParameters) {
  // The first line is x = 1 and the second y = 5, so they meet at (1, 5, 0): 5 along the first
  // from y = 0 and 1 along the second from x = 0.
  const Ray a(1, 0, 0, 0, 1, 0);
  const Ray b(0, 5, 0, 1, 0, 0);
  SMat pa, pb;
  double t[2];
  Ray::ELinePosn posn;
  EXPECT_NEAR(a.Dist(b, &pa, &pb, t, &posn), 0, 1e-15);
  EXPECT_EQ(posn, Ray::ePosnIntersect);
  EXPECT_VEC_NEAR(pa, SMat(1, 5, 0), 1e-15);
  EXPECT_NEAR(t[0], 5, 1e-15);
  EXPECT_NEAR(t[1], 1, 1e-15);
}

TEST(RayLineDistance, RefusedPlaneFallsBackToTheParallelAnswer) {
  // The cross product passes (|d x e| = 1e-8) while the common-perpendicular plane is met at
  // n . d = 1e-12, below the tolerance: the nearest points must still be written.
  const double s = 1e-12, c = std::sqrt(1 - s * s);
  const Ray a(1, 1, 1, 1, 0, 0);
  // The length 1e4 magnifies the cross product: an angle of 1e-12 rad gives 1e4 * 1e-12 = 1e-8,
  // where a unit direction would give 1e-12. RawLine is needed to keep that length.
  const Ray b = RawLine({1, 4, 1}, {1e4 * c, 1e4 * s, 0});
  SMat pa(kNaN, kNaN, kNaN), pb(kNaN, kNaN, kNaN);
  double t[2] = {-7, -7};
  Ray::ELinePosn posn = Ray::ePosnNotSet;
  const double sq = a.SquareDist(b, &pa, &pb, t, &posn);
  EXPECT_TRUE(std::isfinite(sq));
  EXPECT_EQ(posn, Ray::ePosnParallel);
  EXPECT_VEC_NEAR(pa, a.origin, 0);
  EXPECT_TRUE(pb.IsFinite());
  // The returned number and the returned points must describe the same pair, also on the fallback
  // path.
  EXPECT_NEAR(sq, pa.DistSquare(pb), 1e-12);
}

TEST(RayLineDistance, HugeCoordinatesNeverGiveNaN) {
  // Nearly parallel lines far apart: the common perpendicular would be met beyond the
  // representable range. The answer falls back to the parallel one instead of carrying
  // inf * 0 into the nearest points.
  const Ray a(0, 0, 0, 1, 0, 0);
  // The lines would meet at x of size 1e300 / 2e-10 = 5e309, beyond the largest double.
  const Ray b = RawLine({0, 1e300, 0}, {1, 2e-10, 0});
  SMat pa, pb;
  double t[2] = {0, 0};
  Ray::ELinePosn posn = Ray::ePosnNotSet;
  const double sq = a.SquareDist(b, &pa, &pb, t, &posn);
  // Infinity is allowed here, because the square of 1e300 does not fit a double. The points
  // themselves must still be finite.
  EXPECT_FALSE(std::isnan(sq));
  EXPECT_TRUE(pa.IsFinite());
  EXPECT_TRUE(pb.IsFinite());
  EXPECT_EQ(posn, Ray::ePosnParallel);
  // The allowance 1e290 is 1e-10 of the expected value.
  EXPECT_NEAR(pb.y, 1e300, 1e290);
}

TEST(RayLineDistance, ZeroDirectionsAreAnsweredAsParallel) {
  const Ray a(0, 0, 0, 1, 0, 0);
  Ray zero(3, 4, 0, 1, 0, 0);
  zero.Invalidate();
  SMat pa, pb;
  Ray::ELinePosn posn = Ray::ePosnNotSet;
  // A line with a zero direction acts as its origin point. From (3, 4, 0) the foot on the x axis
  // is (3, 0, 0), at distance 4, square 16.
  EXPECT_DOUBLE_EQ(zero.SquareDist(a, &pa, &pb, nullptr, &posn), 16);
  EXPECT_EQ(posn, Ray::ePosnParallel);
  EXPECT_VEC_NEAR(pb, SMat(3, 0, 0), 0);
  // Swapping the operands changes the answer: now a's own origin is measured against the point (3,
  // 4, 0), which gives 3 * 3 + 4 * 4 = 25. The parallel answer starts from the origin of the line
  // it is called on.
  EXPECT_DOUBLE_EQ(a.SquareDist(zero, &pa, &pb, nullptr, &posn), 25);
  EXPECT_VEC_NEAR(pb, SMat(3, 4, 0), 0);
}

TEST(RayLinePosition, OrientationAndIntersectTable) {
  const Ray x(0, 0, 0, 1, 0, 0);
  struct Row {
    const char* why;
    Ray other;
    double tol;
    Ray::ELinePosn orientation, intesect;
  };
  // The two methods differ for lines that coincide: GetLineOrientation also tells whether the
  // origins agree within the tolerance, whereas Intesect reports such lines as coincident either
  // way. With tolerance 2, origins 1 apart count as the same.
  const Row rows[] = {
      {"same line, origins 1e-12 apart", Ray(1e-12, 0, 0, -1, 0, 0), 1e-10, Ray::ePosnSameOrigin,
       Ray::ePosnCoincident},
      {"same line, origins 1 apart", Ray(1, 0, 0, 1, 0, 0), 1e-10, Ray::ePosnCoincident,
       Ray::ePosnCoincident},
      {"origins 1 apart with a tolerance of 2", Ray(1, 0, 0, 1, 0, 0), 2, Ray::ePosnSameOrigin,
       Ray::ePosnCoincident},
      {"parallel", Ray(0, 1, 0, 1, 0, 0), 1e-10, Ray::ePosnParallel, Ray::ePosnParallel},
      {"meeting", Ray(4, -1, 0, 0, 1, 0), 1e-10, Ray::ePosnIntersect, Ray::ePosnIntersect},
      {"skew", Ray(4, -1, 1, 0, 1, 0), 1e-10, Ray::ePosnSkew, Ray::ePosnSkew},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(x.GetLineOrientation(row.other, row.tol), row.orientation) << row.why;
    SMat onThis(-9, -9, -9);
    // The value -9 marks outputs that were not written.
    double t[2] = {-9, -9}, dist = -9;
    EXPECT_EQ(x.Intesect(row.other, onThis, t, &dist), row.intesect) << row.why;
    if (row.intesect == Ray::ePosnSkew || row.intesect == Ray::ePosnIntersect) {
      // The point returned lies on the line the method is called on, also for skew lines: (4, 0,
      // 0), parameter 4. The other line starts at y = -1 and reaches y = 0 at parameter 1, at
      // height z = 0 or 1, which is the distance.
      EXPECT_VEC_NEAR(onThis, SMat(4, 0, 0), 1e-14) << row.why;
      EXPECT_NEAR(dist, row.intesect == Ray::ePosnSkew ? 1 : 0, 1e-14) << row.why;
      EXPECT_NEAR(t[0], 4, 1e-14);
      EXPECT_NEAR(t[1], 1, 1e-14);
    } else {
      EXPECT_EQ(dist, -9) << row.why << ": nothing written for parallel lines";
      EXPECT_EQ(onThis.x, -9) << row.why;
    }
  }
}

TEST(RayLinePosition, PredicatesTable) {
  const Ray x(0, 0, 0, 1, 0, 0);
  struct Row {
    const char* why;
    Ray other;
    bool collinear, coinside, complanar, incident, same;
  };
  const Row rows[] = {
      {"itself", x, true, true, true, false, true},
      {"reversed on the same line", Ray(2, 0, 0, -1, 0, 0), true, true, true, false, false},
      {"parallel beside", Ray(0, 3, 0, 1, 0, 0), true, false, true, false, false},
      {"perpendicular through the origin", Ray(0, 0, 0, 0, 1, 0), false, false, true, true, false},
      {"perpendicular, skew, origins apart along z", Ray(0, 0, 2, 0, 1, 0), false, false, false,
       true, false},
      {"perpendicular, skew, offset along both", Ray(1, 3, 2, 0, 1, 0), false, false, false, false,
       false},
      {"oblique in the same plane", Ray(5, 1, 0, 1, 1, 0), false, false, true, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(x.IsCollinear(row.other), row.collinear) << row.why;
    EXPECT_EQ(x.IsCoinside(row.other), row.coinside) << row.why;
    EXPECT_EQ(x.IsComplanar(row.other), row.complanar) << row.why;
    EXPECT_EQ(x.IsIncident(row.other), row.incident) << row.why;
    EXPECT_EQ(x.IsSame(row.other), row.same) << row.why;
    EXPECT_EQ(x == row.other, row.same) << row.why;
  }
  // Both origin and direction are off by 5e-11, within the default tolerance.
  EXPECT_TRUE(x.IsSame(Ray(5e-11, 0, 0, 1, 5e-11, 0)));
}

// --- conical distances -------------------------------------------------------------------

TEST(RayConical, MarkersForDegenerateAngles) {
  const Ray x(0, 0, 0, 1, 0, 0);
  struct Row {
    const char* why;
    Ray other;
    double angle, want;
  };
  const double deg = Qz::kPi / 180;
  // Two markers are told apart. 1e307 stands for parallel, perpendicular or zero directions. -1
  // means that no segment has the asked angle: a segment normal to a line at theta to this one
  // makes an angle between 90 - theta and 90 + theta degrees with it. At 30 degrees that is 60 to
  // 120, so 45 and 150 fail, and so does 60, since the limits do not count.
  const Row rows[] = {
      {"perpendicular", Ray(0, 0, 1, 0, 1, 0), 0.3, 1e307},
      {"parallel", Ray(0, 0, 1, 1, 0, 0), 0.3, 1e307},
      // Antiparallel lines divided by sin(pi) and gave NaN.
      {"antiparallel", Ray(0, 0, 1, -1, 0, 0), 0.3, 1e307},
      {"antiparallel within 1e-11", RawLine({0, 0, 1}, {-1, 1e-11, 0}), 0.3, 1e307},
      {"a zero direction", RawLine({0, 0, 1}, {0, 0, 0}), 0.3, 1e307},
      {"30 degrees asked 45", Ray(0, 0, 1, std::cos(30 * deg), std::sin(30 * deg), 0), 45 * deg,
       -1},
      // An obtuse angle past pi/2 + theta took the square root of a negative number.
      {"30 degrees asked 150", Ray(0, 0, 1, std::cos(30 * deg), std::sin(30 * deg), 0), 150 * deg,
       -1},
      {"150 degrees asked 45", Ray(0, 0, 1, -std::cos(30 * deg), std::sin(30 * deg), 0), 45 * deg,
       -1},
      {"150 degrees asked 150", Ray(0, 0, 1, -std::cos(30 * deg), std::sin(30 * deg), 0), 150 * deg,
       -1},
      {"30 degrees asked exactly 60", Ray(0, 0, 1, std::cos(30 * deg), std::sin(30 * deg), 0),
       60 * deg, -1},
  };
  for (const Row& row : rows) {
    SMat p(-9, -9, -9), q(-9, -9, -9);
    double t[2] = {-9, -9};
    const double got = x.DistConical(row.other, row.angle, &p, &q, t);
    // The markers are returned as exact values, so a caller can compare with ==.
    EXPECT_EQ(got, row.want) << row.why;
    EXPECT_EQ(p.x, -9) << row.why << ": nothing written for a marker";
    EXPECT_EQ(t[0], -9) << row.why;
    Ray::ELinePosn posn = Ray::ePosnNotSet;
    // Both markers become a plain false here, so the caller cannot tell from the result which case
    // it was.
    EXPECT_FALSE(x.GetSegmentAtAngle(row.other, row.angle, &p, &q, posn)) << row.why;
  }
}

TEST(RayConical, SegmentIsNormalToTheOtherLineAtTheAngle) {
  RandomLines rnd;
  int found = 0;
  for (int i = 0; i < 300; ++i) {
    const Ray a = rnd.Line(), b = rnd.Line();
    // Stays 0.05 away from 0 and pi but still asks for many angles that cannot be reached, so both
    // branches below are exercised.
    const double angle = rnd.Uniform(0.05, Qz::kPi - 0.05);
    SMat p, q;
    double t[2];
    const double len = a.DistConical(b, angle, &p, &q, t);
    ASSERT_FALSE(std::isnan(len));
    const double theta = a.direction.GetAngleLines(b.direction);
    // The limit from the marker table in one formula: the angle can be reached when |cos(angle)| <
    // sin(theta). It holds for obtuse angles too, because the cosine is taken without its sign.
    if (std::fabs(std::cos(angle)) >= std::sin(theta)) {
      EXPECT_EQ(len, -1) << i;
      continue;
    }
    ASSERT_GT(len, 0) << i;
    ++found;
    EXPECT_NEAR(p.Dist(q), len, 1e-9);
    EXPECT_NEAR(a.Dist(p), 0, 1e-8);
    EXPECT_NEAR(b.Dist(q), 0, 1e-8);
    SMat at;
    a.GetPoint(t[0], at);
    EXPECT_VEC_NEAR(at, p, 1e-8);
    b.GetPoint(t[1], at);
    EXPECT_VEC_NEAR(at, q, 1e-8);
    // Perpendicular to the other line, at the asked angle (as a line angle) to this one.
    const SMat pq = q - p;
    EXPECT_NEAR(pq.Prod(b.direction) / len, 0, 1e-8) << i;
    // The sign is dropped because the segment may lean either way along this line; the angle and
    // pi minus the angle are the same between lines.
    EXPECT_NEAR(std::fabs(pq.Prod(a.direction)) / len, std::fabs(std::cos(angle)), 1e-8) << i;

    Ray::ELinePosn posn = Ray::ePosnNotSet;
    SMat p2, q2;
    // Passing the position as not set makes the method work it out and write it back, here as
    // skew.
    EXPECT_TRUE(a.GetSegmentAtAngle(b, angle, &p2, &q2, posn));
    EXPECT_EQ(posn, Ray::ePosnSkew);
    EXPECT_VEC_NEAR(p2, p, 1e-12);
  }
  // Guards the loop itself: if nearly all draws took the branch for unreachable angles, the
  // geometric checks above would hardly run.
  EXPECT_GT(found, 50);
}

TEST(RayConical, SegmentAtAngleTrustsAGivenPosition) {
  const Ray a(0, 0, 0, 1, 0, 0);
  const Ray b(0, 0, 1, 1, 1, 0);  // 45 degrees, skew at distance 1
  // A position other than not set is believed without a check: the lines are skew, yet the stated
  // parallel gives false and stays. With skew stated below, the same call succeeds, as cos 1.2 =
  // 0.36 is less than sin 45 degrees = 0.71.
  Ray::ELinePosn posn = Ray::ePosnParallel;
  SMat p, q;
  EXPECT_FALSE(a.GetSegmentAtAngle(b, 1.2, &p, &q, posn));
  EXPECT_EQ(posn, Ray::ePosnParallel);
  posn = Ray::ePosnSkew;
  EXPECT_TRUE(a.GetSegmentAtAngle(b, 1.2, &p, &q, posn));
}

TEST(RayConical, FromAPoint) {
  const Ray r(0, 0, 0, 0, 0, 1);
  const SMat p(3, 0, 5);
  SMat apex;
  // At angle 0 or pi no point on the line would do for a point 3 away from it, so the answer is
  // length 0 with the point itself as apex.
  EXPECT_EQ(r.DistConical(p, 0.0, &apex), 0);
  EXPECT_VEC_NEAR(apex, p, 0);
  EXPECT_EQ(r.DistConical(p, Qz::kPi, &apex), 0);
  EXPECT_NEAR(r.DistConical(p, Qz::kHalfPi, &apex), 3, 1e-15);
  EXPECT_VEC_NEAR(apex, SMat(0, 0, 5), 1e-15);
  // The apex lies on the line where the way to p makes the asked angle, so the length is 3 /
  // sin(angle). For 0.3 the apex is at z = 5 - 3 / tan(0.3) = -4.7; angles above pi/2 put it past
  // the foot, at z > 5.
  for (double angle : {0.3, 0.9, 2.0, 2.9}) {
    const double len = r.DistConical(p, angle, &apex);
    EXPECT_NEAR(apex.x, 0, 1e-15);
    EXPECT_NEAR(apex.y, 0, 1e-15);
    EXPECT_NEAR(apex.Dist(p), len, 1e-12) << angle;
    EXPECT_NEAR((p - apex).Angle(r.direction, 1e-10), angle, 1e-12) << angle;
  }
}

// --- plane members ------------------------------------------------------------------------

TEST(RayPlane, IntersectPlane) {
  const Ray r(1, 2, 3, 0, 0, -1);
  SMat out(9, 9, 9);
  double t = 0;
  // The ray goes down from z = 3 to the plane z = -1, so t = 4. The normal has length 2, which
  // must not change the parameter.
  ASSERT_TRUE(r.IntersectPlane(SMat(0, 0, -1), SMat(0, 0, 2), out, &t));
  EXPECT_VEC_NEAR(out, SMat(1, 2, -1), 1e-15);
  EXPECT_DOUBLE_EQ(t, 4);
  const Ray plane(5, 5, 0, 0, 0, 1);
  ASSERT_TRUE(r.IntersectPlane(plane, out, &t));
  EXPECT_VEC_NEAR(out, SMat(1, 2, 0), 1e-15);

  out.Set(9, 9, 9);
  t = 9;
  EXPECT_FALSE(r.IntersectPlane(SMat(0, 0, 0), SMat(1, 0, 0), out, &t)) << "parallel";
  // Here |n . d| is 0.3, enough for the default tolerance but not for the 0.5 passed in.
  EXPECT_FALSE(r.IntersectPlane(SMat(0, 0, 0), SMat(1, 0, 0.3), out, &t, 0.5)) << "tolerance";
  EXPECT_FALSE(r.IntersectPlane(SMat(0, 0, 0), SMat(0, 0, 0), out, &t)) << "zero normal";
  // Barely crossing far away: the parameter would overflow.
  EXPECT_FALSE(r.IntersectPlane(SMat(1e306, 0, 0), SMat(1, 0, 2e-10), out, &t));
  // None of the refused calls above may write the point or the parameter.
  EXPECT_VEC_NEAR(out, SMat(9, 9, 9), 0);
  EXPECT_EQ(t, 9);
}

TEST(RayPlane, IntersectPlanesRejectsNearlyParallelNormals) {
  struct Row {
    const char* why;
    Ray a, b;
  };
  // The test for parallel planes looks at 1 - |c|, with c the cosine between the normals. Normals
  // 1e-6 rad apart give 5e-13 and are refused. At 1e-4 rad it passes, but the line would lie about
  // 2e306 / 1e-4 = 2e310 out, which no double can hold.
  const Row rows[] = {
      {"opposite normals", Ray(0, 0, 0, 0, 0, 1), Ray(0, 0, 5, 0, 0, -1)},
      // Equal normals divided by 1 - c^2 = 0 and wrote infinities into the origin.
      {"equal normals", Ray(0, 0, 0, 0, 0, 1), Ray(0, 0, 5, 0, 0, 1)},
      {"normals 1e-6 rad apart", Ray(0, 0, 0, 0, 0, 1), Ray(0, 0, 5, 0, 1e-6, 1)},
      {"a zero normal", Ray(0, 0, 0, 0, 0, 1), RawLine({1, 1, 1}, {0, 0, 0})},
      // 1 - c = 5e-9 passes, but the line of planes this far out is beyond the range.
      {"far apart, nearly parallel", Ray(0, 0, 1e306, 0, 0, 1), Ray(0, 0, -1e306, 0, 1e-4, 1)},
  };
  for (const Row& row : rows) {
    Ray r(7, 8, 9, 0, 1, 0);
    r.kind = 4;
    // This copy has lost the tag, as the copy constructor resets it, so the tag is checked
    // separately against 4 below.
    const Ray before = r;
    EXPECT_FALSE(r.IntersectPlanes(row.a, row.b)) << row.why;
    EXPECT_TRUE(r.IsSame(before)) << row.why;
    EXPECT_EQ(r.kind, 4) << row.why;
  }
}

TEST(RayPlane, IntersectPlanesLiesInBoth) {
  Ray r;
  // The planes z = 0 and x = 1 meet in a line along y. The origin is the point of that line
  // nearest to the coordinate origin, (1, 0, 0).
  ASSERT_TRUE(r.IntersectPlanes(Ray(0, 0, 0, 0, 0, 1), Ray(1, 0, 0, 1, 0, 0)));
  EXPECT_VEC_NEAR(r.origin, SMat(1, 0, 0), 1e-15);
  EXPECT_VEC_NEAR(r.direction, SMat(0, 1, 0), 1e-15);

  RandomLines rnd;
  for (int i = 0; i < 200; ++i) {
    const Ray a = rnd.Line(), b = rnd.Line();
    ASSERT_TRUE(r.IntersectPlanes(a, b)) << i;
    EXPECT_TRUE(r.IsValid());
    // Two distinct points in both planes already fix the line; the origin is checked as a third.
    for (double t : {-10.0, 0.0, 10.0}) {
      SMat p;
      r.GetPoint(t, p);
      EXPECT_NEAR(a.direction.Prod(p - a.origin), 0, 1e-8) << i;
      EXPECT_NEAR(b.direction.Prod(p - b.origin), 0, 1e-8) << i;
    }
    // The origin is the point of the line nearest to the coordinate origin.
    EXPECT_NEAR(r.origin.Prod(r.direction), 0, 1e-8 * (1 + r.origin.Norm()));
    // The direction is first normal cross second, so swapping the planes turns the line round.
    const Eigen::Vector3d want = ToEigen(a.direction).cross(ToEigen(b.direction)).normalized();
    EXPECT_VEC_NEAR(r.direction, SMat(want.x(), want.y(), want.z()), 1e-12);
  }
}

TEST(RayPlane, PassPlane) {
  Ray r;
  // The normal is (second - first) x (third - first) = (0, 2, 0) x (0, 0, 3) = (6, 0, 0),
  // normalised. The first point becomes the origin.
  ASSERT_TRUE(r.PassPlane(SMat(1, 0, 0), SMat(1, 2, 0), SMat(1, 0, 3)));
  EXPECT_VEC_NEAR(r.origin, SMat(1, 0, 0), 0);
  EXPECT_VEC_NEAR(r.direction, SMat(1, 0, 0), 1e-15);
  // Points on one line give no normal. Unlike IntersectPlanes, this failure does write: the
  // direction is left zero, so the ray's old plane is lost.
  EXPECT_FALSE(r.PassPlane(SMat(0, 0, 0), SMat(1, 1, 1), SMat(2, 2, 2)));
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 0), 0);
  // Tolerance 0: a minute but nonzero cross product still makes a plane.
  EXPECT_TRUE(r.PassPlane(SMat(0, 0, 0), SMat(1e-9, 0, 0), SMat(0, 1e-9, 0)));
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 1), 1e-15);

  const Ray line(0, 0, 2, 1, 0, 0);
  // The plane holds the line and the point: (1, 0, 0) x (5, 3, 0) = (0, 0, 3), normalised, with
  // the line's origin kept.
  ASSERT_TRUE(r.PassPlane(line, SMat(5, 3, 2)));
  EXPECT_VEC_NEAR(r.origin, SMat(0, 0, 2), 0);
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 1), 1e-15);
}

TEST(RayPlane, PlaneFromEquation) {
  Ray r(7, 7, 7, 0, 1, 0);
  // In this overload the constant stands on the other side, n . p = d, so 2z = 4 gives z = 2. The
  // PlaneEqn form needs -4 for the same plane.
  ASSERT_TRUE(r.PlaneFromEquation(SMat(0, 0, 2), 4));
  EXPECT_VEC_NEAR(r.origin, SMat(0, 0, 2), 0);
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 1), 0);
  // The origin goes on the first axis whose normal component is large enough, not on the one with
  // the largest: y is taken, at 10 / 3, although z has the bigger component.
  ASSERT_TRUE(r.PlaneFromEquation(SMat(5e-11, 3, 4), 10));  // x is skipped as too small
  EXPECT_VEC_NEAR(r.origin, SMat(0, 10.0 / 3, 0), 1e-15);
  EXPECT_NEAR(r.direction.y, 0.6, 1e-12);

  const Ray before = r;
  EXPECT_FALSE(r.PlaneFromEquation(SMat(0, 0, 0), 4));
  EXPECT_TRUE(r.IsSame(before));
  // 1e306 / 2e-10 = 5e315 does not fit a double, so the ray must stay as it was.
  EXPECT_FALSE(r.PlaneFromEquation(SMat(2e-10, 0, 0), 1e306)) << "origin out of range";
  EXPECT_TRUE(r.IsSame(before));
}

// --- motions and arithmetic ---------------------------------------------------------------

TEST(RayMotion, RotatePointMatchesEigenAngleAxis) {
  RandomLines rnd;
  for (int i = 0; i < 200; ++i) {
    Ray r = rnd.Line();
    r.direction *= rnd.Uniform(0.1, 10);  // any length: a unit copy is used
    const SMat p = rnd.Point();
    SCOPED_TRACE("p " + QzTest::Full(p));
    const double angle = rnd.Uniform(-7, 7);
    SMat q = p;
    r.RotatePoint(q, angle);
    // Eigen's angle-axis expects a unit axis, so the scaled direction is normalised for the
    // reference.
    const Eigen::AngleAxisd rot(angle, ToEigen(r.direction).normalized());
    // Turning about a line that misses the coordinate origin: shift the line's origin to zero,
    // turn, shift back. The direction of a line, checked further down, is turned without the
    // shift.
    const Eigen::Vector3d want = rot * (ToEigen(p) - ToEigen(r.origin)) + ToEigen(r.origin);
    EXPECT_VEC_NEAR(q, SMat(want.x(), want.y(), want.z()), 1e-11);

    // Rotating the whole line about r moves its origin as RotatePoint does and turns its
    // direction about r's direction.
    Ray l = rnd.Line();
    const Ray l0 = l;
    l.Rotate(r, angle);
    SMat o = l0.origin;
    r.RotatePoint(o, angle);
    EXPECT_VEC_NEAR(l.origin, o, 1e-11);
    const Eigen::Vector3d dir = rot * ToEigen(l0.direction);
    EXPECT_VEC_NEAR(l.direction, SMat(dir.x(), dir.y(), dir.z()), 1e-12);
  }
  Ray zero(1, 1, 1, 1, 0, 0);
  zero.direction.Set(1e-11, 0, 0);
  SMat p(3, 4, 5);
  // A direction of length 1e-11 gives no usable axis, so the point stays where it is.
  zero.RotatePoint(p, 1.0);
  EXPECT_VEC_NEAR(p, SMat(3, 4, 5), 0);
}

TEST(RayMotion, RotateAboutVectorAndCoordinateAxis) {
  Ray r(1, 0, 0, 1, 0, 0);
  // Turning about a vector changes the direction alone; the origin stays.
  r.Rotate(SMat(0, 0, 5), Qz::kHalfPi);
  EXPECT_VEC_NEAR(r.origin, SMat(1, 0, 0), 0);
  EXPECT_VEC_NEAR(r.direction, SMat(0, 1, 0), 1e-14);
  // The overload with the angle first turns about a coordinate axis, 2 being z, and moves the
  // origin as well: (1, 0, 0) goes to (0, 1, 0).
  r.Rotate(Qz::kHalfPi, 2);
  EXPECT_VEC_NEAR(r.origin, SMat(0, 1, 0), 1e-14);
  EXPECT_VEC_NEAR(r.direction, SMat(-1, 0, 0), 1e-14);
  r.Translate(1, 2, 3);
  // Slides along the current direction (-1, 0, 0), so from (1, 3, 3) the origin moves back to x =
  // -1.
  r.Slide(2);
  EXPECT_VEC_NEAR(r.origin, SMat(-1, 3, 3), 1e-14);
}

TEST(RayMotion, Arithmetic) {
  const Ray a(1, 2, 3, 1, 0, 0), b(1, 1, 1, 0, 1, 0);
  // Origins and directions are added separately, then the direction (1, 1, 0) is normalised.
  const Ray sum = a + b;
  EXPECT_VEC_NEAR(sum.origin, SMat(2, 3, 4), 0);
  EXPECT_VEC_NEAR(sum.direction, SMat(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-15);
  const Ray diff = a - b;
  EXPECT_VEC_NEAR(diff.origin, SMat(0, 1, 2), 0);
  EXPECT_VEC_NEAR(diff.direction, SMat(std::sqrt(0.5), -std::sqrt(0.5), 0), 1e-15);
  const Ray none = a - a;
  EXPECT_VEC_NEAR(none.direction, SMat(0, 0, 0), 0);
  EXPECT_FALSE(none.IsValid());
  Ray c = a;
  c += b;
  EXPECT_TRUE(c.IsSame(sum));
  c -= b;
  // Only the origin is compared, because += has already normalised: subtracting b from the
  // direction (0.71, 0.71, 0) gives (0.71, -0.29, 0), which does not lead back to a's direction.
  EXPECT_VEC_NEAR(c.origin, a.origin, 0);
  // The factor applies to origin and direction alike, so the direction ends with length 2.
  c *= -2;
  EXPECT_VEC_NEAR(c.origin, SMat(-2, -4, -6), 0);
  EXPECT_NEAR(c.direction.Norm(), 2, 1e-15);  // not normalised
}

TEST(RayConversions, DirectTowardsAndCodes) {
  Ray r(1, 1, 1, 1, 0, 0);
  EXPECT_TRUE(r.DirectTowards(1, 4, 5));
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0.6, 0.8), 1e-15);
  // Returns false, yet the direction has been overwritten. A caller that needs the old one has to
  // save it first.
  EXPECT_FALSE(r.DirectTowards(SMat(1, 1, 1 + 1e-11)));
  EXPECT_VEC_NEAR(r.direction, SMat(0, 0, 1e-11), 1e-17);  // the raw difference

  // The loop runs past both ends of the enumeration: codes 1 to 5 pass through unchanged and
  // others become 0.
  for (int v = -1; v <= 7; ++v)
    EXPECT_EQ(Ray::ELinePosnToLineVsLineLocation_Qz(static_cast<Ray::ELinePosn>(v)),
              v >= 1 && v <= 5 ? v : 0)
        << v;
  // Here 0 is a real code, so values outside 0 to 6 map to 7 instead.
  for (int v = -1; v <= 9; ++v)
    EXPECT_EQ(Ray::ELocationToPointVsLineLocation_Qz(static_cast<Ray::ELocation>(v)),
              v >= 0 && v <= 6 ? v : 7)
        << v;
}

TEST(RayHugeCoordinates, DirectionsStayUnitAndFinite) {
  const SMat unitX(1, 0, 0), diag(std::sqrt(0.5), std::sqrt(0.5), 0);
  // The components fit a double but their squares, 1e612, do not. A length taken as the plain root
  // of the sum of squares would be infinite and the direction zero.
  EXPECT_VEC_NEAR(Ray(SMat(-1e306, 0, 0), SMat(1e306, 0, 0)).direction, unitX, 1e-15);
  EXPECT_VEC_NEAR(Ray(0, 0, 0, 1e300, 1e300, 0).direction, diag, 1e-15);
  EXPECT_VEC_NEAR(Ray(1e300, 1e300, 0).direction, diag, 1e-15);
  Ray r;
  r.SetDirection(-1e300, 0, 0);
  EXPECT_VEC_NEAR(r.direction, -unitX, 1e-15);
  // Writes the field directly, bypassing the normalising setter, so that Normalize itself meets
  // the large numbers.
  r.direction.Set(1e300, 1e300, 0);
  EXPECT_TRUE(r.Normalize());
  EXPECT_VEC_NEAR(r.direction, diag, 1e-15);
  r.origin.Set(-1e306, 0, 0);
  EXPECT_TRUE(r.DirectTowards(1e306, 0, 0));
  EXPECT_VEC_NEAR(r.direction, unitX, 1e-15);

  // The three-point plane of far-apart points: the normal of the same triangle scaled down.
  Ray plane, small;
  // The products in the cross product would be 1e612, so the edges have to be scaled before
  // multiplying. Both triangles have the same shape, so their normals must agree.
  ASSERT_TRUE(plane.PassPlane(SMat(0, 0, 0), SMat(1e306, 1e306, 0), SMat(1e306, 0, 1e306)));
  ASSERT_TRUE(small.PassPlane(SMat(0, 0, 0), SMat(1, 1, 0), SMat(1, 0, 1)));
  EXPECT_VEC_NEAR(plane.direction, small.direction, 1e-15);

  // Rotations about a direction too long to square.
  Ray axis(0, 0, 0, 0, 0, 1);
  // RawLine keeps the length 1e300, which a constructor would have normalised away before the
  // rotation saw it.
  const Ray longAxis = RawLine({0, 0, 0}, {0, 0, 1e300});
  SMat p(1, 0, 0), q(1, 0, 0);
  axis.RotatePoint(p, 1.0);
  longAxis.RotatePoint(q, 1.0);
  EXPECT_VEC_NEAR(q, p, 1e-15);
  Ray line(1, 0, 0, 1, 0, 0), line2 = line;
  line.Rotate(axis, 1.0);
  line2.Rotate(longAxis, 1.0);
  EXPECT_VEC_NEAR(line2.origin, line.origin, 1e-15);
  EXPECT_VEC_NEAR(line2.direction, line.direction, 1e-15);
  // A turn by 1 about -z undoes the turn by 1 about z made above, so the direction returns to the
  // x axis.
  line2.Rotate(SMat(0, 0, -1e300), 1.0);
  EXPECT_VEC_NEAR(line2.direction, unitX, 1e-15);
}
