/*
 * Exercises the SMat vector from its memory layout and products through angles, rotations and
 * matrix conversions to XML text and the debug dump. Numeric results are checked against Eigen or
 * an algebraic identity on vectors from RandomVectors, and loops over such vectors record what was
 * drawn through SCOPED_TRACE, so a failure shows its operands. Edge cases use small hand-made
 * vectors or tables whose rows carry a reason. Is with tolerance 0 asks for exact values, often to
 * prove that a refused call left its target alone. The dump test also reads the shared
 * theStatePlanix and expects its push depth back at zero.
 */
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cinttypes>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <type_traits>
#include "common/testing.h"
#include <zumbra/linalg.h>
#include <zumbra/module.h>
#include <zumbra/platform/platform.h>
#include <zumbra/suite/base/base.h>
#include <zumbra/suite/planix/planix.h>

using namespace Qz;

namespace {

using QzTest::ToEigen;

// Fixed-seed random vectors with components in [-10, 10].
struct RandomVectors {
  // A test that creates its own RandomVectors starts the same sequence again, so its draws do not
  // depend on which tests ran before.
  QzTest::Rng gen{20240611};
  std::uniform_real_distribution<double> d{-10, 10};
  // C++ does not fix the order in which the three arguments are evaluated, so the component that
  // gets the first draw may differ between compilers. Tests should check relations between
  // vectors, not particular drawn values.
  SMat Next() { return SMat(d(gen), d(gen), d(gen)); }
};

// Error text expected when an angle or an orthogonal vector is requested for a vector without
// length.
constexpr char const* kZeroLength = MatrErr::kAngleZeroLength;

}  // namespace

TEST(SMatLayout, IsThreePlainDoubles) {
  // These hold at compile time. Code that views an SMat array as a flat run of doubles depends on
  // them: a virtual function or an extra member would change the size and break that view.
  static_assert(sizeof(SMat) == 3 * sizeof(double));
  static_assert(std::is_standard_layout_v<SMat>);
  static_assert(std::is_trivially_copyable_v<SMat>);
  static_assert(!std::is_polymorphic_v<SMat>);
  SMat arr[2] = {SMat(1, 2, 3), SMat(4, 5, 6)};
  double const* p = arr[0].GetBuffer();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], i + 1);  // n vectors are 3n contiguous doubles
  EXPECT_EQ(SMat().Norm(), 0);
}

TEST(SMatAccess, ZeroAndOneBasedConventions) {
  SMat v(1, 2, 3);
  // Square brackets, GetElem and SetCoord count from 0, while parentheses, GetElement and Element
  // count from 1. Thus v[2] and GetElement(3) are the same component, z.
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v.GetElem(0), 1);
  EXPECT_EQ(v(1), 1);
  EXPECT_EQ(v.GetElement(3), 3);
  v.Element(2, 99) = 7;  // the column argument is ignored
  EXPECT_EQ(v.y, 7);
  v.SetCoord(0, -1);
  EXPECT_EQ(v.x, -1);
  double out[3] = {9, 9, 9};
  v.GetDataCopy(out);
  EXPECT_EQ(out[1], 7);
  v.Initze(nullptr);  // a null pointer does nothing
  v.GetDataCopy(nullptr);
  EXPECT_TRUE(v.Is(-1, 7, 3, 0));
  // A scalar fills all three components; the 4 left in z is what the Copy2D check below finds
  // again.
  v = 4.0;
  EXPECT_TRUE(v.Is(4, 4, 4, 0));
  Point2D p;
  SMat(5, 6, 7).CopyTo(p);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], 6);
  v.Copy2D(Point2D(-2, -3));
  EXPECT_TRUE(v.Is(-2, -3, 4, 0));  // z kept
}

TEST(SMatProducts, MatchEigenOnRandomVectors) {
  RandomVectors r;
  for (int k = 0; k < 200; ++k) {
    const SMat a = r.Next(), b = r.Next(), c = r.Next();
    SCOPED_TRACE("a " + QzTest::Full(a) + " " + "b " + QzTest::Full(b) + " " + "c " +
                 QzTest::Full(c));
    const Eigen::Vector3d ea = ToEigen(a), eb = ToEigen(b), ec = ToEigen(c);
    // Tolerances follow the size of the result: with components up to 10, a dot product stays
    // within 300, but a triple product can reach about 5200, so it gets a wider bound.
    EXPECT_NEAR(a.Prod(b), ea.dot(eb), 1e-12);
    SMat x;
    x.CrossProd(a, b);
    EXPECT_NEAR((ToEigen(x) - ea.cross(eb)).norm(), 0, 1e-12);
    EXPECT_NEAR(a.MixProd(b, c), ea.dot(eb.cross(ec)), 1e-10);
    EXPECT_NEAR(a.Area(b), ea.cross(eb).norm(), 1e-11);
    EXPECT_NEAR(a.Dist(b), (ea - eb).norm(), 1e-12);
    // Both sides subtract the same doubles and pick the largest magnitude, so no rounding
    // difference is allowed.
    EXPECT_NEAR(a.DistMax(b), (ea - eb).cwiseAbs().maxCoeff(), 0);
    // With two arguments, the vector itself is the common origin: the product is taken of b - a
    // and c - a. The three-argument CrossProd below uses its first argument in the same way.
    EXPECT_NEAR(a.ProdScalar(b, c), (eb - ea).dot(ec - ea), 1e-10);
    SMat t;
    t.CrossProd(a, b, c);
    EXPECT_NEAR((ToEigen(t) - (eb - ea).cross(ec - ea)).norm(), 0, 1e-10);
    // Aliasing: the cross product may be taken into one of its operands.
    SMat self = a;
    self.CrossProd(self, b);
    // x still holds the cross product of a and b here; CrossProdNormalized overwrites it later, so
    // this comparison has to come first.
    EXPECT_TRUE(self == x);
    SMat comb;
    // The parameter is the weight of the second vector: 0.25 gives 0.75 a + 0.25 b.
    comb.Combine(a, b, 0.25);
    EXPECT_NEAR((ToEigen(comb) - (0.75 * ea + 0.25 * eb)).norm(), 0, 1e-12);
    SMat n = a;
    ASSERT_TRUE(n.Normalize(kTol));
    EXPECT_NEAR((ToEigen(n) - ea.normalized()).norm(), 0, 1e-15);
    ASSERT_TRUE(x.CrossProdNormalized(a, b));
    EXPECT_NEAR((ToEigen(x) - ea.cross(eb).normalized()).norm(), 0, 1e-14);
  }
}

TEST(SMatArithmetic, ScalarOperationsAndDivisionByZero) {
  SMat v(1, -2, 4);
  EXPECT_TRUE((2.0 * v).Is(2, -4, 8, 0));
  EXPECT_TRUE((v * 2.0).Is(2, -4, 8, 0));
  EXPECT_TRUE((-v).Is(-1, 2, -4, 0));
  v /= 0.0;  // ignored
  EXPECT_TRUE(v.Is(1, -2, 4, 0));
  // Unlike the compound form, the binary operator follows floating-point division. All three
  // components are non-zero, so each gives an infinity and none a NaN.
  const SMat inf = v / 0.0;
  EXPECT_TRUE(std::isinf(inf.x) && std::isinf(inf.y) && std::isinf(inf.z));
  v.SwapDirection();
  EXPECT_TRUE(v.Is(-1, 2, -4, 0));
}

TEST(SMatNormalize, ToleranceAndLength) {
  SMat tiny(1e-11, 0, 0);
  // A norm of 1e-11 is below the tolerance, so the call reports failure and must not scale the
  // vector.
  EXPECT_FALSE(tiny.Normalize(1e-10));
  EXPECT_EQ(tiny.x, 1e-11);
  SMat v(3, 0, 4);
  EXPECT_TRUE(v.Normalize(1e-10));
  EXPECT_TRUE(v.Is(0.6, 0, 0.8, 1e-15));
  SMat w(3, 0, 4);
  EXPECT_EQ(w.NormalizeReturnNorm(), 5);
  EXPECT_TRUE(w.Is(0.6, 0, 0.8, 1e-15));
  SMat s(5e-11, 0, 0);
  // The norm is returned even when it is too small to divide by. A caller cannot take a non-zero
  // result as a sign that the vector is now of unit length.
  EXPECT_EQ(s.NormalizeReturnNorm(), 5e-11);
  EXPECT_EQ(s.x, 5e-11);
  SMat l(0, 2, 0);
  EXPECT_TRUE(l.SetLength(7));
  EXPECT_TRUE(l.Is(0, 7, 0, 1e-15));
  // tiny still holds 1e-11 from the failed Normalize above, too short to have a direction that
  // could be stretched to 7.
  EXPECT_FALSE(tiny.SetLength(7));
  // Valid coordinates up to 1e306 still normalise: the squared norm must not overflow.
  SMat huge(-1e306, 1e306, 0);
  // The square of 1e306 would be 1e612, far beyond the double limit near 1.8e308, so a plain sum
  // of squares would give infinity and a zero result.
  EXPECT_TRUE(huge.Normalize(1e-10));
  EXPECT_TRUE(huge.Is(-std::sqrt(0.5), std::sqrt(0.5), 0, 1e-15));
  SMat d;
  // False means that the stored vector is not a unit one, not that the arguments were refused.
  EXPECT_FALSE(d.SetDirection(1e-12, 0, 0));
  EXPECT_EQ(d.x, 1e-12);  // kept as given
}

// One division by the norm leaves the squared norm within a few ulps of 1 at every scale
// from just above the tolerance to beyond the overflow of the squares, so that any tol of
// the rounding band or more never asks for the second pass; a tighter tol gets it and
// gives the same direction.
TEST(SMatNormalize, OnePassIsUnitToRoundingAtEveryScale) {
  QzTest::Rng rng(3);
  double worst = 0;
  for (int k = 0; k < 20000; ++k) {
    SMat v(rng.U(-1, 1), rng.U(-1, 1), rng.U(-1, 1));
    // Components of mixed magnitudes, some far below the others.
    for (int c = 0; c < 3; ++c)
      if (rng.Pick(4) == 0) v[c] *= rng.Exp10(-200, -5);
    v *= rng.Exp10(-12, 306);
    // Both ASSERTs below need a vector that Normalize accepts, so norms of 1e-10 or less are
    // skipped. Writing the comparison negated makes a NaN norm skip as well.
    if (!(v.Norm() > 1e-10) && !std::isinf(v.Norm())) continue;
    SCOPED_TRACE(QzTest::Full(v));
    SMat one = v, two = v;
    ASSERT_TRUE(one.Normalize(kTol));
    ASSERT_TRUE(two.Normalize(0));
    // Only the largest deviation is kept and checked once after the loop, so a regression reports
    // its true size instead of thousands of single failures.
    worst = std::max(worst, std::fabs(one.SquareNorm() - 1));
    ASSERT_TRUE(QzTest::NearAbs(one, two, 1e-15));
  }
  EXPECT_LE(worst, 2e-15);
}

TEST(SMatTests, LengthComparisonTable) {
  struct Row {
    char const* why;
    SMat v;
    double len;
    bool eq;
  };
  // In the fourth row the norm is sqrt(25 + 1e-8), about 5 + 1e-9, which already counts as
  // different. In the last row, norm and length differ by about 5e-8, yet they match because both
  // are treated as zero.
  const Row rows[] = {
      {"norm 5e-11 is zero", {5e-11, 0, 0}, 0.0, true},
      {"norm 2e-10 is not zero", {2e-10, 0, 0}, 0.0, false},
      {"(3, 4, 0) has length 5", {3, 4, 0}, 5.0, true},
      {"off by 1e-9", {3, 4, 1e-4}, 5.0, false},
      {"len below 1e-7 counts as zero", {5e-11, 0, 0}, 5e-8, true},
  };
  for (Row const& r : rows) {
    EXPECT_EQ(r.v == r.len, r.eq) << r.why;
    // Inequality is checked on the same rows, so the two operators cannot drift apart at the
    // tolerance.
    EXPECT_EQ(r.v != r.len, !r.eq) << r.why;
  }
  EXPECT_TRUE(SMat(1, 2, 3) == SMat(1 + 1e-11, 2, 3 - 1e-11));
  EXPECT_TRUE(SMat(1, 2, 3) != SMat(1, 2, 3 + 1e-9));
  // The last argument decides whether the exactly opposite vector is accepted as the same.
  EXPECT_TRUE(SMat(1, 2, 3).IsSame(SMat(-1, -2, -3), 1e-10, true));
  EXPECT_FALSE(SMat(1, 2, 3).IsSame(SMat(-1, -2, -3), 1e-10, false));
  // The vector (0, 0, 1) lies in the plane of x and z, but not in that of x and y.
  EXPECT_TRUE(SMat(0, 0, 1).IsComplanar(SMat(1, 0, 0), SMat(0, 0, 1)));
  EXPECT_FALSE(SMat(0, 0, 1).IsComplanar(SMat(1, 0, 0), SMat(0, 1, 0)));
  // Validity is a magnitude limit, not just finiteness: 1e307 is still a finite double, but is
  // rejected. The sign does not matter, and NaN fails.
  EXPECT_TRUE(SMat(1e306, 0, 0).IsValid());
  EXPECT_FALSE(SMat(0, -1e307, 0).IsValid());
  EXPECT_FALSE(SMat(0, 0, NAN).IsValid());
}

TEST(SMatTests, AbsCoordinatesAndAxis) {
  // The start value 9 is no component index, so the first check also proves that the call wrote
  // the index.
  unsigned char k = 9;
  EXPECT_EQ(SMat(1, -1, 0).GetMaxAbsCoord(&k), 1);
  EXPECT_EQ(k, 0);  // tie to the lower index
  EXPECT_EQ(SMat(0, 2, -2).GetMaxAbsCoord(&k), 2);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(SMat(1, 2, -3).GetMaxAbsCoord(&k), 3);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(SMat(4, -1, 1).GetMinAbsCoord(&k), 1);
  EXPECT_EQ(k, 1);  // tie between y and z goes to y
  EXPECT_EQ(SMat(4, 3, -0.5).GetMinAbsCoord(&k), 0.5);
  EXPECT_EQ(k, 2);
  // An axis is reported only when one component stands out from zero: 1e-11 counts as zero, while
  // two equal components or none give -1.
  EXPECT_EQ(SMat(0, 5, 1e-11).GetAxis(), 1);
  EXPECT_EQ(SMat(1, 1, 0).GetAxis(), -1);
  EXPECT_EQ(SMat(0, 0, 0).GetAxis(), -1);
}

TEST(SMatCollinear, AbsoluteAndRatioTests) {
  struct Row {
    char const* why;
    SMat a, b;
    double tol;
    bool want;
    double dev;  // expected deviation, or NAN when not written
  };
  // The first two rows expect the bare cross norm, 1e-3. The ratio rows divide by the lengths: a
  // cross norm of 1e-5 over 1 * 2 gives 5e-6. The deviation is written even when the answer is
  // false, but not for an unusable tolerance or a near-zero vector.
  const Row rows[] = {
      {"cross norm 1e-3 within 0.01", {1, 0, 0}, {1, 0.001, 0}, 0.01, true, 0.001},
      {"cross norm 1e-3 beyond 1e-5", {1, 0, 0}, {1, 0.001, 0}, 1e-5, false, 0.001},
      {"ratio test, deviation 5e-6 within 1e-5", {1, 0, 0}, {2, 1e-5, 0}, 1e-5, true, 5e-6},
      {"ratio test, deviation 5e-6 beyond 1e-6", {1, 0, 0}, {2, 1e-5, 0}, 1e-6, false, 5e-6},
      {"negative tolerance", {1, 0, 0}, {1, 0, 0}, -1, false, NAN},
      {"NaN tolerance", {1, 0, 0}, {1, 0, 0}, NAN, false, NAN},
      {"near-zero vector is collinear with anything", {1e-12, 0, 0}, {0, 1, 0}, 1e-10, true, NAN},
      {"opposite long vectors", {0, 3, 0}, {0, -6, 0}, 1e-10, true, 0},
  };
  for (Row const& r : rows) {
    // Starting from NAN makes an unwritten output visible. NaN compares unequal to itself, so the
    // check below needs isnan rather than an equality.
    double dev = NAN;
    EXPECT_EQ(r.a.IsCollinear(r.b, r.tol, &dev), r.want) << r.why;
    if (std::isnan(r.dev))
      EXPECT_TRUE(std::isnan(dev)) << r.why;
    else
      EXPECT_NEAR(dev, r.dev, 1e-15) << r.why;
  }
  // Collinearity accepts both senses; these two tests split them. Length plays no part, as (1, 1,
  // 0) and (2, 2, 0) show.
  EXPECT_TRUE(SMat(1, 1, 0).IsSameDirection(SMat(2, 2, 0)));
  EXPECT_FALSE(SMat(1, 1, 0).IsSameDirection(SMat(-2, -2, 0)));
  EXPECT_TRUE(SMat(1, 1, 0).IsOpposite(SMat(-2, -2, 0)));
  EXPECT_FALSE(SMat(0, 0, 0).IsSameDirection(SMat(0, 0, 0)));  // no component above tol
  EXPECT_FALSE(SMat(1, 0, 0).IsOpposite(SMat(0, 1, 0)));
}

TEST(SMatAngle, BranchesAndZeroLength) {
  const SMat x(1, 0, 0);
  // The cosine here is about 1 - 5e-11, and recovering the angle from it would lose roughly half
  // the digits. The sine keeps them, so a 1e-15 bound is possible.
  EXPECT_NEAR(x.Angle(SMat(1, 1e-5, 0), kTol), 1e-5, 1e-15);  // asin branch
  EXPECT_EQ(x.Angle(SMat(-1, 0, 0), kTol), kPi);
  EXPECT_NEAR(x.Angle(SMat(0, 3, 0), kTol), kHalfPi, 1e-14);
  EXPECT_NEAR(x.Angle(SMat(-1, -1e-6, 0), kTol), kPi - 1e-6, 1e-15);
  // The obtuse branch follows the sign of the cosine, whatever the tolerance: with tol >= 1
  // opposite vectors are still at pi, not 0.
  EXPECT_EQ(SMat(2, 0, 0).Angle(SMat(-3, 0, 0), 1.0), kPi);
  EXPECT_EQ(SMat(2, 0, 0).Angle(SMat(-3, 0, 0), 1.5), kPi);
  // MatrMessage runs the call and hands back its error text, so the test pins which error is
  // raised, not merely that one is.
  EXPECT_EQ(QzTest::MatrMessage([&] { x.Angle(SMat(0, 0, 0), kTol); }), kZeroLength);
  EXPECT_EQ(QzTest::MatrMessage([&] { x.GetAngleLines(SMat()); }), kZeroLength);
  SMat out;
  EXPECT_EQ(QzTest::MatrMessage([&] { SMat().GetAnyOrthoVect(out); }), kZeroLength);
  // The angle at a point between two others.
  EXPECT_NEAR(SMat(1, 1, 0).Angle(SMat(2, 1, 0), SMat(1, 5, 0)), kHalfPi, 1e-14);
  // The vectors are 135 degrees apart, but lines have no sense, so the smaller angle of 45 degrees
  // is the answer.
  EXPECT_NEAR(x.GetAngleLines(SMat(-1, 1, 0)), kQuarterPi, 1e-12);
}

TEST(SMatAngle, MatchesAtan2OnRandomVectors) {
  RandomVectors r;
  for (int k = 0; k < 500; ++k) {
    const SMat a = r.Next(), b = r.Next();
    SCOPED_TRACE("a " + QzTest::Full(a) + " " + "b " + QzTest::Full(b));
    // atan2 of the cross norm and the dot product stays accurate at every angle, including near 0
    // and pi, which makes it a fair reference for the branches in Angle.
    double const want = std::atan2(ToEigen(a).cross(ToEigen(b)).norm(), ToEigen(a).dot(ToEigen(b)));
    EXPECT_NEAR(a.Angle(b, kTol), want, 1e-12);
    // Nearly parallel and antiparallel pairs go through the sine.
    const SMat c = a + 1e-7 * b;
    EXPECT_NEAR(a.Angle(c, kTol),
                std::atan2(ToEigen(a).cross(ToEigen(c)).norm(), ToEigen(a).dot(ToEigen(c))), 1e-12);
    EXPECT_NEAR(a.Angle(-c, kTol),
                std::atan2(ToEigen(a).cross(-ToEigen(c)).norm(), ToEigen(a).dot(-ToEigen(c))),
                1e-12);
  }
}

TEST(SMatAngle, OrientedAboutAnAxis) {
  const SMat x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Positive means counterclockwise when seen from the tip of the axis, so reversing the axis
  // flips the sign of the same quarter turn.
  EXPECT_NEAR(x.GetAngleOriented(y, z), kHalfPi, 1e-14);
  EXPECT_NEAR(x.GetAngleOriented(y, -z), -kHalfPi, 1e-14);
  EXPECT_EQ(x.GetAngleOriented(y, x), kNoAngle);  // axis in the plane of the vectors
  EXPECT_EQ(x.GetAngleOriented(-x, z), kPi);      // parallel vectors: pi or 0
  EXPECT_EQ(x.GetAngleOriented(2 * x, z), 0);
  // About +y, a quarter turn takes x to -z, hence the positive sign. The lengths 2, 5 and 3 do not
  // affect the angle.
  EXPECT_NEAR(SMat(2, 0, 0).GetAngleOrient(SMat(0, 0, -5), SMat(0, 3, 0)), kHalfPi, 1e-14);
  EXPECT_EQ(QzTest::MatrMessage([&] { x.GetAngleOriented(SMat(), z); }), kZeroLength);
}

TEST(SMatOrientation, SignOfTripleProduct) {
  const SMat x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // The vector is the third of the triple: x, y, z is right-handed, swapping two of them reverses
  // it, and a vector in their plane leaves it undefined. GetOrientation reports the same three
  // cases as 1, -1 and 0.
  EXPECT_EQ(z.GetOrient(x, y), eTriYes);
  EXPECT_EQ(z.GetOrient(y, x), eTriNo);
  EXPECT_EQ(x.GetOrient(x, y), eTriUndefined);
  EXPECT_EQ(z.GetOrientation(x, y), 1.0);
  EXPECT_EQ(z.GetOrientation(y, x), -1.0);
  EXPECT_EQ(x.GetOrientation(x, y), 0.0);
}

TEST(SMatCoordinates, PolarCylindricalEulerRatio) {
  SMat p;
  p.SetPolar(2, 0);
  EXPECT_TRUE(p.Is(2, 0, 1, 0));  // homogeneous: z = 1
  RandomVectors r;
  for (int k = 0; k < 50; ++k) {
    const SMat v = r.Next();
    SCOPED_TRACE("v " + QzTest::Full(v));
    double c[3] = {0, 0, 0};
    // The three outputs feed SetCylindrical in the same order, so the pair is tested as inverses
    // without fixing the angle's range.
    v.GetCylindrical(c);
    SMat back;
    back.SetCylindrical(c[0], c[1], c[2]);
    EXPECT_TRUE(back.IsSame(v, 1e-12));
  }
  // On the axis the angle is undefined and kept; the height is still the point's.
  double c[3] = {-1, 0.5, -1};
  // The cylinder axis is x: for (7, 0, 0) the radius c[0] is 0 and the height c[2] is 7. The
  // starting values differ from both, so the writes are visible.
  SMat(7, 0, 0).GetCylindrical(c);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 0.5);
  EXPECT_EQ(c[2], 7);
  SMat e;
  // The first angle turns within the xy plane and the second lifts towards z. At a lift of pi/2
  // the first no longer matters, which is why 0.3 still gives the z axis.
  e.SetEulerAngles(kHalfPi, 0);
  EXPECT_TRUE(e.Is(0, 1, 0, 1e-14));
  e.SetEulerAngles(0.3, kHalfPi);
  EXPECT_TRUE(e.Is(0, 0, 1, 1e-14));
  // The point is projected onto the line through the two arguments: (3 - 1) / (5 - 1) = 0.5, and
  // for -3 it is -4 / 4 = -1. Values outside 0..1 are not clamped, and coinciding ends give
  // kNoValue.
  EXPECT_NEAR(SMat(3, 5, 0).GetRatio(SMat(1, 0, 0), SMat(5, 0, 0)), 0.5, 1e-15);
  EXPECT_NEAR(SMat(-3, 5, 0).GetRatio(SMat(1, 0, 0), SMat(5, 0, 0)), -1, 1e-15);
  EXPECT_EQ(SMat(3, 5, 0).GetRatio(SMat(1, 0, 0), SMat(1, 0, 0)), kNoValue);
}

TEST(SMatRotate, AboutAnAxisMatchesEigen) {
  RandomVectors r;
  // The range exceeds a full turn both ways, so angles need not be reduced by the caller.
  std::uniform_real_distribution<double> ang(-7, 7);
  for (int k = 0; k < 200; ++k) {
    const SMat v = r.Next(), axis = r.Next();
    SCOPED_TRACE("v " + QzTest::Full(v) + " " + "axis " + QzTest::Full(axis));
    double const phi = ang(r.gen);
    // AngleAxisd requires a unit axis, whereas Rotate is given the raw one and has to handle its
    // length itself.
    const Eigen::Vector3d want = Eigen::AngleAxisd(phi, ToEigen(axis).normalized()) * ToEigen(v);
    SMat a = v;
    ASSERT_TRUE(a.Rotate(axis, phi));
    EXPECT_NEAR((ToEigen(a) - want).norm(), 0, 1e-12);
    SMat b = v;
    b.RotateEx(axis, phi);
    EXPECT_TRUE(b == a);
  }
  SMat v(1, 2, 3);
  EXPECT_FALSE(v.Rotate(SMat(1e-11, 0, 0), 1.0));
  EXPECT_TRUE(v.Is(1, 2, 3, 0));
  // RotateEx also keeps the vector for an axis without length, but this call shows no status;
  // callers that must know should use Rotate.
  v.RotateEx(SMat(), 1.0);
  EXPECT_TRUE(v.Is(1, 2, 3, 0));
}

TEST(SMatRotate, AboutCoordinateAxes) {
  RandomVectors r;
  const SMat v = r.Next();
  double const phi = 0.7;
  // Axis 1 turns the pair (x, z) as a plane rotation: that is -phi about y.
  const Eigen::Vector3d want[3] = {Eigen::AngleAxisd(phi, Eigen::Vector3d::UnitX()) * ToEigen(v),
                                   Eigen::AngleAxisd(-phi, Eigen::Vector3d::UnitY()) * ToEigen(v),
                                   Eigen::AngleAxisd(phi, Eigen::Vector3d::UnitZ()) * ToEigen(v)};
  for (int axis = 0; axis < 3; ++axis) {
    SMat a = v;
    a.Rotate(phi, axis);
    EXPECT_NEAR((ToEigen(a) - want[axis]).norm(), 0, 1e-12) << axis;
  }
  SMat a = v;
  // Index 7 names no axis, and the vector comes back as zero. This differs from the zero-length
  // axis above, which keeps the vector.
  a.Rotate(phi, 7);
  EXPECT_TRUE(a.Is(0, 0, 0, 0));
}

TEST(SMatOrtho, MakeOrthoAndAnyOrthoVector) {
  RandomVectors r;
  for (int k = 0; k < 200; ++k) {
    const SMat v = r.Next();
    SCOPED_TRACE("v " + QzTest::Full(v));
    SMat o;
    v.GetAnyOrthoVect(o);
    EXPECT_NEAR(o.Norm(), 1, 1e-14);
    EXPECT_NEAR(o.Prod(v), 0, 1e-12);
    SMat w = r.Next();
    // MakeOrtho changes w in place, so the original is saved to check how much was removed.
    const SMat w0 = w;
    ASSERT_TRUE(w.MakeOrtho(v, kTol));
    EXPECT_NEAR(w.Prod(v), 0, 1e-10);
    // One Gram-Schmidt step: w0 = w + (w0.v / v.v) v.
    EXPECT_TRUE((w + (w0.Prod(v) / v.SquareNorm()) * v).IsSame(w0, 1e-12));
  }
  // A zero or parallel vector leaves nothing after the projection, so MakeOrtho supplies a unit
  // vector orthogonal to the argument instead of failing. Comparing with 1.0 tests the length.
  SMat zero;
  ASSERT_TRUE(zero.MakeOrtho(SMat(0, 0, 2), kTol));
  EXPECT_TRUE(zero == 1.0);
  EXPECT_NEAR(zero.z, 0, 1e-15);
  SMat par(0, 0, -3);
  ASSERT_TRUE(par.MakeOrtho(SMat(0, 0, 2), kTol));
  EXPECT_TRUE(par == 1.0);
  EXPECT_NEAR(par.z, 0, 1e-15);
  SMat ortho(1, 0, 0);
  // An already orthogonal vector must come back bit for bit, without being normalised or replaced.
  ASSERT_TRUE(ortho.MakeOrtho(SMat(0, 1, 0), kTol));
  EXPECT_TRUE(ortho.Is(1, 0, 0, 0));
  // The axis most nearly orthogonal wins: for a vector close to x it is y.
  SMat o;
  SMat(1, 0.01, 0.3).GetAnyOrthoVect(o);
  EXPECT_GT(std::fabs(o.y), 0.9);
  // Into itself.
  SMat self(0, 0, 5);
  self.GetAnyOrthoVect(self);
  EXPECT_NEAR(self.z, 0, 1e-15);
  EXPECT_NEAR(self.Norm(), 1, 1e-15);
}

TEST(SMatProject, RemovesTheNormalComponent) {
  RandomVectors r;
  for (int k = 0; k < 100; ++k) {
    const SMat v = r.Next(), a = r.Next(), b = r.Next();
    SCOPED_TRACE("v " + QzTest::Full(v) + " " + "a " + QzTest::Full(a) + " " + "b " +
                 QzTest::Full(b));
    SMat n;
    n.CrossProd(a, b);
    SMat p = v;
    p.ProjectToPlane(n);
    // n is not normalised and its length can reach 300, which scales the rounding error, so this
    // bound is wider than the one on the vectors themselves.
    EXPECT_NEAR(p.Prod(n), 0, 1e-9);
    SMat q = v;
    // This overload takes two vectors that span the plane instead of its normal; with n = a x b
    // both must give the same projection.
    q.ProjectToPlane(a, b);
    EXPECT_TRUE(q.IsSame(p, 1e-12));
    EXPECT_TRUE((v - p).IsCollinear(n, 1e-9));
  }
  SMat v(1, 2, 3);
  // Without a normal there is no plane, and the vector is kept.
  v.ProjectToPlane(SMat());
  EXPECT_TRUE(v.Is(1, 2, 3, 0));
}

TEST(SMatMatrix, ConversionsReadOnlyWhatTheMatrixHolds) {
  Mat m(2, 2);
  m[0] = 1, m[1] = 2, m[2] = 3, m[3] = 4;
  EXPECT_TRUE(SMat(m).Is(1, 2, 3, 0));  // the first three stored elements
  Mat one(1, 1);
  one[0] = 5;
  EXPECT_TRUE(SMat(one).Is(5, 0, 0, 0));  // missing components read as 0
  // The nines show that all three components are assigned: a 2 x 1 matrix supplies two zeros, and
  // the third must be cleared, not kept.
  SMat v(9, 9, 9);
  v = Mat(2, 1);
  EXPECT_TRUE(v.Is(0, 0, 0, 0));
  v.Set(9, 9, 9);
  v.Replicate(Mat(3, 1, false));  // no buffer: no elements
  EXPECT_TRUE(v.Is(0, 0, 0, 0));

  // Into a matrix built without a buffer, and into one of another shape.
  Mat col(3, 1, false);
  // True asks for a 3 x 1 column and false for a 1 x 3 row. The target is given that shape
  // whatever it had before, as the 5 x 5 one shows.
  SMat(1, 2, 3).ToMat(col, true);
  ASSERT_NE(col.GetStore(), nullptr);
  EXPECT_EQ(col(3, 1), 3);
  Mat row(5, 5);
  SMat(1, 2, 3).ToMat(row, false);
  EXPECT_EQ(row.NRows(), 1);
  EXPECT_EQ(row.NCols(), 3);
  EXPECT_EQ(row(1, 2), 2);
}

TEST(SMatMatrix, ProductsWithMatrices) {
  RandomVectors r;
  Mat m(4, 4);
  Eigen::Matrix4d em;
  // Mat is indexed from 1 here and Eigen from 0; the chained assignment puts the same draw into
  // both.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) em(i, j) = m(i + 1, j + 1) = r.d(r.gen);
  const SMat v = r.Next();
  SMat w;
  w.Mult(m, v);  // the upper-left 3 x 3 block
  EXPECT_NEAR((ToEigen(w) - em.topLeftCorner<3, 3>() * ToEigen(v)).norm(), 0, 1e-12);
  // MultLeft replaces u by m times u, and Mult accepts its own target as the operand. Both must
  // read all of the vector before they store a component.
  SMat u = v;
  u.MultLeft(m);
  EXPECT_TRUE(u == w);
  u = v;
  u.Mult(m, u);
  EXPECT_TRUE(u == w);

  // Rows 0..2 of a times the second column of b; a one-column b gives its only column.
  Mat b2(4, 2), b1(4, 1);
  Eigen::Vector4d c2, c1;
  for (int i = 0; i < 4; ++i) {
    b2(i + 1, 1) = r.d(r.gen);
    c2(i) = b2(i + 1, 2) = r.d(r.gen);
    c1(i) = b1(i + 1, 1) = r.d(r.gen);
  }
  // Here the fourth row of b takes part through the fourth column of m. The product with an SMat
  // above has no such term.
  w.Mult(m, b2);
  EXPECT_NEAR((ToEigen(w) - em.topRows<3>() * c2).norm(), 0, 1e-12);
  w.Mult(m, b1);
  EXPECT_NEAR((ToEigen(w) - em.topRows<3>() * c1).norm(), 0, 1e-12);
}

TEST(SMatText, FixedPointComponents) {
  const SMat v(1, 2.5, -3);
  // Each component follows a space; the text then ends with two spaces, or with a line break when
  // the flag is true. ToStdString below has neither the leading space nor an ending.
  EXPECT_STREQ(v.ToString(3, false), " 1.000 2.500 -3.000  ");
  EXPECT_STREQ(v.ToString(1, true), " 1.0 2.5 -3.0\n");
  EXPECT_STREQ(v.ToString(0, false), " 1 2 -3  ");  // %.0f rounds half to even
  EXPECT_EQ(v.ToStdString(2, true), "1.00 2.50 -3.00");
}

TEST(SMatXML, RoundTripThroughAFile) {
  RandomVectors r;
  // One third has no exact decimal form, and the other values add a tiny exponent and a long
  // mantissa, so a text format with too few digits would fail the bit-exact check.
  const SMat a = r.Next(), b(1.0 / 3, -2e-300, 123456789.125);
  PCExBase out(PCExBase::eStoring);
  // PersistXML both stores and loads, as the context's mode decides. Loading changes the object,
  // so the const vectors are stored through temporary copies.
  SMat(a).PersistXML(out, "A", false);
  SMat(b).PersistXML(out, nullptr, false);  // default name
  const std::string path =
      (std::filesystem::temp_directory_path() / "zumbra_smat_xml.xml").string();
  ASSERT_TRUE(out.SaveFile(path.c_str()));

  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadFile(path.c_str()));
  // The document is already in memory, so the file can go at once and a later failing check does
  // not leave it behind.
  std::filesystem::remove(path);
  // The vector stored without a name went under D3, and exactly one such element is expected.
  EXPECT_EQ(in.GetChildCount("D3"), 1);
  SMat ra, rb;
  ra.PersistXML(in, "A", false);
  rb.PersistXML(in, nullptr, true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ra[i], a[i]);  // bit-exact
    EXPECT_EQ(rb[i], b[i]);
  }
  // A missing element: zeroed with the flag, kept without it.
  SMat keep(1, 2, 3), zero(1, 2, 3);
  keep.PersistXML(in, "Missing", false);
  zero.PersistXML(in, "Missing", true);
  EXPECT_TRUE(keep.Is(1, 2, 3, 0));
  EXPECT_TRUE(zero.Is(0, 0, 0, 0));
  // Neither storing nor loading: nothing.
  PCExBase none(PCExBase::eNone);
  SMat n(4, 5, 6);
  n.PersistXML(none, "A", true);
  EXPECT_TRUE(n.Is(4, 5, 6, 0));
}

TEST(SMatXML, MalformedInputLeavesValues) {
  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadString("<Zumbra><P>1 2</P><Q>1 x 3</Q><R>7 8 9</R></Zumbra>"));
  SMat v(4, 5, 6);
  // The flag clears the vector only when the element is missing. P exists but is malformed, so the
  // values stay even with the flag set.
  v.PersistXML(in, "P", true);  // two values only
  EXPECT_TRUE(v.Is(4, 5, 6, 0));
  // The leading 1 can be read before the x stops the parse; it must not reach v.x, so a failed
  // read changes no component.
  v.PersistXML(in, "Q", false);
  EXPECT_TRUE(v.Is(4, 5, 6, 0));
  v.PersistXML(in, "R", false);
  EXPECT_TRUE(v.Is(7, 8, 9, 0));
  PCExBase bad(PCExBase::eLoading);
  EXPECT_FALSE(bad.LoadString("<Zumbra><R>7 8 9</R>"));
  v.PersistXML(bad, "R", false);
  EXPECT_TRUE(v.Is(7, 8, 9, 0));
  v.PersistXML(bad, "R", true);  // the refused text left an empty document: nothing to find
  EXPECT_TRUE(v.Is(0, 0, 0, 0));
}

TEST(SMatXML, ReadArrayStopsAtCount) {
  PCExBase in(PCExBase::eLoading);
  ASSERT_TRUE(in.LoadString(
      "<Zumbra><Pt>1 1 1</Pt><Other>9 9 9</Other><Pt>2 2 2</Pt><Pt>3 3 3</Pt><Pt>bad</Pt>"
      "<Pt>5 5 5</Pt></Zumbra>"));
  SMat two[3] = {SMat(-1, -1, -1), SMat(-1, -1, -1), SMat(-1, -1, -1)};
  SMat::Read3DArrayXML(in, "Pt", two, 2);
  EXPECT_TRUE(two[0].Is(1, 1, 1, 0));
  EXPECT_TRUE(two[1].Is(2, 2, 2, 0));
  EXPECT_TRUE(two[2].Is(-1, -1, -1, 0));  // beyond count: untouched

  SMat all[6];
  for (SMat& p : all) p.Set(-1, -1, -1);
  // The elements named Pt are counted past Other. The malformed one uses up slot 3, so 5 5 5 lands
  // in slot 4 rather than moving up.
  SMat::Read3DArrayXML(in, "Pt", all, 6);
  EXPECT_TRUE(all[2].Is(3, 3, 3, 0));
  EXPECT_TRUE(all[3].Is(-1, -1, -1, 0));  // a malformed element keeps its slot
  EXPECT_TRUE(all[4].Is(5, 5, 5, 0));
  EXPECT_TRUE(all[5].Is(-1, -1, -1, 0));  // only five matches

  // A null array, a zero count and an unknown name each have nothing to fill; the check on all[0]
  // shows that earlier results survive.
  SMat::Read3DArrayXML(in, "Pt", nullptr, 3);
  SMat::Read3DArrayXML(in, "Pt", all, 0);
  SMat::Read3DArrayXML(in, "None", all, 6);
  EXPECT_TRUE(all[0].Is(1, 1, 1, 0));
  // The child index of the context is left as it was for the next reader.
  EXPECT_EQ(in.GetChildIndex(), 0);
}

TEST(SMatDump, RecordsOnePoint) {
  const SMat v(1.5, -2, 3);
  {
    // The inner block bounds the viewer's lifetime, so the Dp call after it runs with no viewer
    // present.
    RecordingViewer viewer;
    v.Dump(true, false, "tip", false);
    RecordingSection* s = viewer.LastShown();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Kind(), kSectionPoints);
    ASSERT_EQ(s->Points().size(), 1u);
    EXPECT_EQ(s->Points()[0], (RecordingSection::Vec3{1.5, -2, 3}));
    EXPECT_EQ(s->Style(), 1);
    EXPECT_EQ(s->Size(), 6.0);
    ASSERT_EQ(s->Colors().size(), 1u);
    EXPECT_EQ(s->Colors()[0], (RecordingSection::Vec3{0.8, 0, 1.0}));
    char want[64];
    // Name and owner both come from the address of v, so the expected text must be built from this
    // very object; an equal copy would give another name.
    std::snprintf(want, sizeof want, "SMat %016" PRIxPTR " tip",
                  reinterpret_cast<std::uintptr_t>(&v));
    EXPECT_EQ(s->Name(), want);  // the full address, pointer-sized
    ASSERT_EQ(viewer.Shows().size(), 1u);
    auto const& show = viewer.Shows()[0];
    EXPECT_EQ(show.owner, reinterpret_cast<std::uint64_t>(&v));
    EXPECT_EQ(show.flag, -1);
    EXPECT_EQ(show.mode, 0);
    EXPECT_TRUE(show.push3D);
    EXPECT_EQ(show.stream, "Dump");
    EXPECT_EQ(theStatePlanix.GetPushDepth(), 0);  // popped again
    EXPECT_EQ(s->RefCount(), 0u);                 // the dump released what it created

    // With all three flags turned round, the name is the bare text, the show flag is 0 and the
    // mode -1, against the address form, -1 and 0 of the first call.
    v.Dump(false, true, "named", true);
    EXPECT_EQ(viewer.LastShown()->Name(), "named");
    EXPECT_EQ(viewer.Shows().back().flag, 0);
    EXPECT_EQ(viewer.Shows().back().mode, -1);
    // Dp uses the address form with an empty tip, which is why the expected name ends in a space.
    v.Dp();
    std::snprintf(want, sizeof want, "SMat %016" PRIxPTR " ", reinterpret_cast<std::uintptr_t>(&v));
    EXPECT_EQ(viewer.LastShown()->Name(), want);
    EXPECT_EQ(viewer.Shows().back().flag, -1);

    // A section without colours is not shown.
    viewer.HideInterface(IID_IVertexColors);
    v.Dp();
    EXPECT_EQ(viewer.Shows().size(), 3u);
    viewer.SetCreateFails(true);
    v.Dp();
    EXPECT_EQ(viewer.Shows().size(), 3u);
  }
  v.Dp();  // no viewer: nothing happens
  EXPECT_EQ(theStatePlanix.GetPushDepth(), 0);
}

TEST(SMatCombineS2, AsksTheSphereServices) {
  const SMat x(2, 0, 0), y(0, 3, 0);
  SMat v;
  // Only the directions count: inputs of length 2 and 3 give unit results. The parameter runs from
  // the first direction at 0 to the second at 1, and 0.5 gives the bisector.
  v.CombineS2(x, y, 0);
  EXPECT_TRUE(v.IsSame(SMat(1, 0, 0), 1e-15));
  v.CombineS2(x, y, 1);
  EXPECT_TRUE(v.IsSame(SMat(0, 1, 0), 1e-15));
  v.CombineS2(x, y, 0.5);
  EXPECT_TRUE(v.IsSame(SMat(1, 1, 0) / std::sqrt(2.0), 1e-15));
  RandomVectors r;
  for (int k = 0; k < 50; ++k) {
    const SMat a = r.Next(), b = r.Next();
    SCOPED_TRACE("a " + QzTest::Full(a) + " " + "b " + QzTest::Full(b));
    double const t = 0.3;
    v.CombineS2(a, b, t);
    // The reference takes the shortest rotation from a to b, performs the fraction t of it by
    // slerp from the identity, and applies that to the unit vector along a.
    const Eigen::Quaterniond q = Eigen::Quaterniond::FromTwoVectors(ToEigen(a), ToEigen(b));
    const Eigen::Vector3d want =
        Eigen::Quaterniond::Identity().slerp(t, q) * ToEigen(a).normalized();
    EXPECT_NEAR(v.Norm(), 1, 1e-14);
    EXPECT_NEAR((ToEigen(v) - want).norm(), 0, 1e-10);
  }
  // The result may go into one of the operands.
  SMat self(1, 0, 0);
  self.CombineS2(self, SMat(0, 0, 1), 1);
  EXPECT_TRUE(self.IsSame(SMat(0, 0, 1), 1e-15));
  // Opposite directions have no arc: the request fails and the vector is kept.
  SMat keep(4, 5, 6);
  keep.CombineS2(SMat(1, 0, 0), SMat(-1, 0, 0), 0.5);
  EXPECT_TRUE(keep.Is(4, 5, 6, 0));
}
