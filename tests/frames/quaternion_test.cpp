// Quaternions, rotation records and MatSq::GetRotation, with Eigen's quaternion and
// angle-axis types as the oracle on fixed-seed random rotations.
#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "common/testing.h"
#include <zumbra/frames.h>
#include <zumbra/linalg.h>

using Qz::H;
using Qz::Mat;
using Qz::Mat3;
using Qz::MatSq;
using Qz::Rotation;
using Qz::SMat;

namespace {

using QzTest::FromEigen;
using QzTest::ToEigen;

Eigen::Quaterniond ToEigen(const H& q) {
  return Eigen::Quaterniond(q.w, q.x, q.y, q.z);
}

// w, x, y, z in full, for the trace of a failing random case.
std::string Full(const H& q) {
  return QzTest::Full({q.w, q.x, q.y, q.z});
}
std::string Full(Eigen::AngleAxisd const& r) {
  return "angle " + QzTest::Full(r.angle()) + " axis " + QzTest::Full(FromEigen(r.axis()));
}

// A rotation drawn uniformly: a random unit axis and an angle in (-pi, pi).
struct RandomRotations {
  QzTest::Rng rng{12345};
  std::normal_distribution<double> n{0.0, 1.0};
  std::uniform_real_distribution<double> a{-3.1, 3.1};
  Eigen::AngleAxisd Next() {
    Eigen::Vector3d axis(n(rng), n(rng), n(rng));
    return Eigen::AngleAxisd(a(rng), axis.normalized());
  }
  H NextH() {
    const Eigen::AngleAxisd r = Next();
    return H(r.angle(), SMat(r.axis().x(), r.axis().y(), r.axis().z()));
  }
};

// Equal as orientations: q or -q.
::testing::AssertionResult SameOrientation(const H& a, Eigen::Quaterniond const& b, double tol) {
  double const plus = std::fabs(a.w - b.w()) + std::fabs(a.x - b.x()) + std::fabs(a.y - b.y()) +
                      std::fabs(a.z - b.z());
  double const minus = std::fabs(a.w + b.w()) + std::fabs(a.x + b.x()) + std::fabs(a.y + b.y()) +
                       std::fabs(a.z + b.z());
  if (std::min(plus, minus) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.w() << ", "
         << b.x() << ", " << b.y() << ", " << b.z() << ")";
}

void ExpectH(const H& q, double w, double x, double y, double z, double tol, char const* why) {
  EXPECT_NEAR(q.w, w, tol) << why;
  EXPECT_NEAR(q.x, x, tol) << why;
  EXPECT_NEAR(q.y, y, tol) << why;
  EXPECT_NEAR(q.z, z, tol) << why;
}

double const kS = std::sqrt(0.5);

}  // namespace

TEST(H, Construction) {
  double p[4] = {1, 2, 3, 4};
  Qz::Z a(1, 2), b(3, 4), ra, rb;
  struct Row {
    char const* why;
    H q;
    double w, x, y, z;
  };
  const Row rows[] = {
      {"default is zero, not the identity", H(), 0, 0, 0, 0},
      {"real", H(1.0), 1, 0, 0, 0},
      {"integer", H(2), 2, 0, 0, 0},
      {"pure", H(SMat(1, 2, 3)), 0, 1, 2, 3},
      {"array", H(p), 1, 2, 3, 4},
      {"first two of an array", H(p, 2), 1, 2, 0, 0},
      {"count above four", H(p, 9), 1, 2, 3, 4},
      {"null array", H(static_cast<double const*>(nullptr)), 0, 0, 0, 0},
      {"one complex", H(a), 1, 2, 0, 0},
      {"two complex", H(a, b), 1, 2, 3, 4},
      {"angle and axis", H(Qz::kPi, SMat(0, 1, 0)), std::cos(Qz::kHalfPi), 0, 1, 0},
  };
  for (Row const& r : rows) ExpectH(r.q, r.w, r.x, r.y, r.z, 1e-15, r.why);

  H q(a, b);
  q.Get(ra, rb);
  EXPECT_TRUE(ra == a && rb == b);
  q.SetVector(SMat(7, 8, 9));
  ExpectH(q, 1, 7, 8, 9, 0, "SetVector keeps w");
  EXPECT_EQ(q[0], 1);
  q[3] = -1;
  EXPECT_EQ(q.ptr()[3], -1);
  H r(5.0);
  q.swap(r);
  ExpectH(q, 5, 0, 0, 0, 0, "swap");
  EXPECT_FALSE(q.IsNaN());
  q.y = std::nan("");
  EXPECT_TRUE(q.IsNaN());
}

TEST(H, ComparisonsTreatQAndMinusQAsOneOrientation) {
  EXPECT_FALSE(H(0.0) == H(-0.0));  // bit patterns
  EXPECT_TRUE(H(1, 2, 3, 4) == H(1, 2, 3, 4));
  EXPECT_TRUE(H(1, 2, 3, 4) != H(1, 2, 3, 4.0000001));

  for (const H& q : {H(1.0), H(0.5, 0.5, 0.5, 0.5), H(0, 0, 0, -1)})
    EXPECT_TRUE(q.equals(-q, 1e-9));

  RandomRotations gen;
  for (int k = 0; k < 50; ++k) {
    const H q = gen.NextH(), r = gen.NextH();
    SCOPED_TRACE("q " + Full(q) + " r " + Full(r));
    // acos near 1 resolves angles only to about 1e-8 for unit input that rounds.
    EXPECT_TRUE(q.equals(-q, 1e-7));
    EXPECT_TRUE(q.orientationEquals(-q, 1e-12));
    EXPECT_NEAR(q.Dist(-q), 0, 1e-7);
    EXPECT_NEAR(q.Dist(r), ToEigen(q).angularDistance(ToEigen(r)), 1e-7);
    EXPECT_EQ(q.equals(r, 1e-6), q.Dist(r) <= 1e-6);
  }

  // A unit quaternion whose dot product with itself rounds above 1: the comparison must not
  // turn into NaN.
  const H hair(kS, 0, kS, 0);
  ASSERT_GT(hair.Dot(hair), 1.0);
  EXPECT_EQ(hair.Dist(hair), 0.0);
  EXPECT_TRUE(hair.equals(hair, 1e-12));
  EXPECT_TRUE(hair.equals(-hair, 1e-12));
  // Truly non-unit input keeps its NaN.
  EXPECT_TRUE(std::isnan(H(2, 0, 0, 0).Dist(H(2, 0, 0, 0))));
  EXPECT_FALSE(H(2, 0, 0, 0).equals(H(2, 0, 0, 0), 1.0));
}

TEST(H, AlgebraAgreesWithEigen) {
  RandomRotations gen;
  QzTest::Rng rng(1);
  std::uniform_real_distribution<double> u(-2, 2);
  for (int k = 0; k < 100; ++k) {
    const H q = gen.NextH(), r = gen.NextH();
    SCOPED_TRACE("q " + Full(q) + " r " + Full(r));
    const Eigen::Quaterniond eq = ToEigen(q), er = ToEigen(r);
    const Eigen::Quaterniond prod = eq * er;
    ExpectH(q * r, prod.w(), prod.x(), prod.y(), prod.z(), 1e-15, "Hamilton product");

    const SMat v(u(rng), u(rng), u(rng));
    SCOPED_TRACE("v " + QzTest::Full(v));
    const Eigen::Vector3d ev = eq * ToEigen(v);
    SMat inPlace = v;
    q.Rotate(inPlace);
    const SMat byOp = q * v;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(inPlace[i], ev(i), 1e-14);
      EXPECT_EQ(byOp[i], inPlace[i]);
    }
    // The rotation of v is q (0, v) q*.
    const H sandwich = q * H(v) * q.UnitInverse();
    ExpectH(sandwich, 0, inPlace.x, inPlace.y, inPlace.z, 1e-14, "sandwich");
  }

  const H g(1, -2, 0.5, 3);
  ExpectH(g * g.Inverse(), 1, 0, 0, 0, 1e-15, "inverse of a non-unit quaternion");
  ExpectH(H().Inverse(), 0, 0, 0, 0, 0, "inverse of zero");
  ExpectH(g + g - g * 2.0, 0, 0, 0, 0, 0, "sums");
  ExpectH(-g / 2.0, -0.5, 1, -0.25, -1.5, 0, "negation and division");
  EXPECT_EQ(g.NormSquare(), 1 + 4 + 0.25 + 9);
}

// The product's two-lane form against the four sums written out, on random and on special
// components (signed zeros, infinities, NaN, huge and tiny magnitudes): the same bits.
TEST(H, ProductIsTheFourSumsToTheBit) {
  QzTest::Rng rng(2);
  double const inf = std::numeric_limits<double>::infinity();
  double const special[] = {0.0, -0.0, 1.0, -1.0, 1e300, -1e-300, inf, -inf, std::nan("")};
  auto pick = [&]() {
    return rng.Pick(4) == 0 ? special[rng.Pick(9)] : rng.U(-3, 3) * rng.Exp10(-8, 8);
  };
  auto same = [](double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  };
  for (int k = 0; k < 20000; ++k) {
    const H p(pick(), pick(), pick(), pick()), q(pick(), pick(), pick(), pick());
    double const w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    double const x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
    double const y = p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z;
    double const z = p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x;
    const H r = p * q;
    ASSERT_TRUE(same(r.w, w) && same(r.x, x) && same(r.y, y) && same(r.z, z))
        << "p " << Full(p) << " q " << Full(q) << " gives " << Full(r);
  }
}

TEST(H, Normalise) {
  struct Row {
    char const* why;
    H q;
    double norm, w, x, y, z;
  };
  const Row rows[] = {
      {"scalar", H(2, 0, 0, 0), 2, 1, 0, 0, 0},
      {"vector", H(0, 3, 0, 4), 5, 0, 0.6, 0, 0.8},
      {"unit stays", H(0, 0, 1, 0), 1, 0, 0, 1, 0},
      // No direction to keep: it stays zero, without a division by zero.
      {"zero", H(), 0, 0, 0, 0, 0},
  };
  for (Row const& r : rows) {
    H q = r.q;
    EXPECT_EQ(q.Normalise(), r.norm) << r.why;
    ExpectH(q, r.w, r.x, r.y, r.z, 1e-16, r.why);
    EXPECT_FALSE(q.IsNaN()) << r.why;
  }
}

TEST(H, ExpAndLog) {
  // exp(0, pi, 0, 0) = (cos pi, sin pi (1, 0, 0)): the vector part is gone.
  const H e = H(0, Qz::kPi, 0, 0).Exp();
  ExpectH(e, -1, 0, 0, 0, 1e-14, "half turn");

  // Round trips below a half turn. Near it the angle from acos(w) and its sine lose digits as
  // 1e-16 / sin^2, which the tolerance follows.
  QzTest::Rng rng(8);
  std::normal_distribution<double> n(0, 1);
  for (double t : {1e-7, 1e-3, 0.5, 2.0, 3.0, 3.14159}) {
    SMat axis(n(rng), n(rng), n(rng));
    axis.Normalize();
    SCOPED_TRACE("axis " + QzTest::Full(axis));
    const H v(0, t * axis.x, t * axis.y, t * axis.z);
    const H ex = v.Exp();
    EXPECT_NEAR(ex.Norm(), 1, 1e-15) << t;
    double const tol = 1e-14 + 1e-15 / (std::sin(t) * std::sin(t));
    ExpectH(ex.Log(), 0, v.x, v.y, v.z, tol, "Log(Exp(v)) = v");
    // Against Eigen: exp(v) is the rotation by 2t about the axis.
    EXPECT_TRUE(
        SameOrientation(ex, Eigen::Quaterniond(Eigen::AngleAxisd(2 * t, ToEigen(axis))), 1e-14))
        << t;
  }
  // Within 1e-7 of a half turn sin t is below 1e-5 but t is not small: the log still has a
  // vector part of length about t, not the sine's.
  const H nearHalf = H(0, 0, Qz::kPi - 1e-7, 0).Exp();
  EXPECT_NEAR(nearHalf.Log().Norm(), Qz::kPi - 1e-7, 1e-2);

  // Below 1e-5 the first-order forms keep the vector part as it is.
  const H tiny(0, 1e-6, 0, 0);
  ExpectH(tiny.Exp(), std::cos(1e-6), 1e-6, 0, 0, 0, "small exp");
  const H small(std::cos(1e-6), std::sin(1e-6), 0, 0);
  ExpectH(small.Log(), 0, small.x, 0, 0, 0, "small log");
  ExpectH(H(1, 0, 0, 0).Log(), 0, 0, 0, 0, 0, "log of the identity");
}

TEST(H, RotationMatrices) {
  // A quarter turn about z maps x to y and comes back.
  H q(Qz::kHalfPi, SMat(0, 0, 1));
  Mat3 m;
  q.ToRotationMatrix(m);
  const Mat image = m * SMat(1, 0, 0);
  // (kHalfPi is the library's rounded constant, a few 1e-15 off the double nearest pi / 2.)
  EXPECT_NEAR(image[0], 0, 1e-14);
  EXPECT_NEAR(image[1], 1, 1e-14);
  EXPECT_NEAR(image[2], 0, 1e-14);
  ExpectH(H(m), std::cos(Qz::kQuarterPi), 0, 0, std::sin(Qz::kQuarterPi), 1e-15, "back");

  // Half turns take the second branch, one per axis.
  struct Row {
    char const* why;
    MatSq d;
    double x, y, z;
  };
  const Row rows[] = {{"about x", MatSq(1, -1, -1), 1, 0, 0},
                      {"about y", MatSq(-1, 1, -1), 0, 1, 0},
                      {"about z", MatSq(-1, -1, 1), 0, 0, 1}};
  for (Row const& r : rows) {
    Mat3 half;
    half = r.d;
    ExpectH(H(half), 0, r.x, r.y, r.z, 0, r.why);
  }

  RandomRotations gen;
  for (int k = 0; k < 200; ++k) {
    const Eigen::AngleAxisd aa = gen.Next();
    SCOPED_TRACE(Full(aa));
    const Eigen::Quaterniond eq(aa);
    const H q(aa.angle(), SMat(aa.axis().x(), aa.axis().y(), aa.axis().z()));
    EXPECT_TRUE(SameOrientation(q, eq, 1e-15));
    q.ToRotationMatrix(m);
    EXPECT_LT((ToEigen(m) - eq.toRotationMatrix()).cwiseAbs().maxCoeff(), 1e-15);
    // From the matrix: q or -q, whichever branch the trace picks.
    EXPECT_TRUE(SameOrientation(H(FromEigen(aa.toRotationMatrix())), eq, 1e-14));

    // Axes are the matrix columns, and FromAxes inverts ToAxes.
    SMat axes[3];
    q.ToAxes(axes);
    const SMat direct[3] = {q.xAxis(), q.yAxis(), q.zAxis()};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(axes[j][i], m.GetElem(i, j));
        EXPECT_EQ(direct[j][i], axes[j][i]);
      }
    EXPECT_TRUE(SameOrientation(H(axes), eq, 1e-14));
    EXPECT_TRUE(SameOrientation(H(axes[0], axes[1], axes[2]), eq, 1e-14));

    // Angle and axis give back the same rotation (as a matrix: the pair is not unique).
    double angle;
    SMat axis;
    q.ToAngleAxis(angle, axis);
    const Eigen::Matrix3d back = Eigen::AngleAxisd(angle, ToEigen(axis)).toRotationMatrix();
    EXPECT_LT((back - eq.toRotationMatrix()).cwiseAbs().maxCoeff(), 1e-13);
  }
}

TEST(H, AngleAndAxisFallbacks) {
  double angle = 9;
  SMat axis(9, 9, 9);
  H(1.0).ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0);
  EXPECT_TRUE(axis.Is(1, 0, 0, 0));
  H().GetAxis(axis);
  EXPECT_TRUE(axis.Is(1, 0, 0, 0));

  H q(0.3, 0, 0, 4);
  q.GetAxis(axis);
  EXPECT_TRUE(axis.Is(0, 0, 1, 0));
  q.SetAngle(Qz::kHalfPi);
  ExpectH(q, std::cos(Qz::kQuarterPi), 0, 0, std::sin(Qz::kQuarterPi), 1e-15, "SetAngle");

  // A w rounded a hair above 1 still gives angle 0.
  H hair(1.0000000000000002, 1e-9, 0, 0);
  hair.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0);
  EXPECT_TRUE(axis.Is(1, 0, 0, 1e-15));
}

TEST(H, EulerAngles) {
  struct Row {
    char const* why;
    SMat axis;
    double angle;
    double roll, pitch, yaw;
  };
  const Row rows[] = {
      {"about z is roll", SMat(0, 0, 1), 0.7, 0.7, 0, 0},
      {"about x is pitch", SMat(1, 0, 0), -1.1, 0, -1.1, 0},
      {"about y is yaw", SMat(0, 1, 0), 0.4, 0, 0, 0.4},
  };
  for (Row const& r : rows) {
    const H q(r.angle, r.axis);
    for (bool reproject : {true, false}) {
      EXPECT_NEAR(q.GetRoll(reproject), r.roll, 1e-15) << r.why << reproject;
      EXPECT_NEAR(q.GetPitch(reproject), r.pitch, 1e-15) << r.why << reproject;
      EXPECT_NEAR(q.GetYaw(reproject), r.yaw, 1e-15) << r.why << reproject;
    }
  }
  // A quarter turn about y: the asin argument 2wy rounds to just above 1.
  const H quarter(kS, 0, kS, 0);
  ASSERT_GT(2 * quarter.w * quarter.y, 1.0);
  EXPECT_NEAR(quarter.GetYaw(false), Qz::kHalfPi, 1e-14);
  EXPECT_NEAR(quarter.GetYaw(true), Qz::kHalfPi, 1e-14);
  EXPECT_TRUE(std::isnan(H(2, 0, 2, 0).GetYaw(false)));
}

TEST(Rotation, Records) {
  const Rotation def;
  EXPECT_TRUE(def.Is(1, 0, 0, 0));
  EXPECT_EQ(def.angle, 0);
  const Rotation none(nullptr);
  EXPECT_TRUE(none.Is(0, 0, 0, 0));
  EXPECT_EQ(none.angle, 0);
  EXPECT_TRUE(none.IsTrivial());
  double p[4] = {0, 0, 1, 0.5};
  Rotation r(p);
  EXPECT_TRUE(r.Is(0, 0, 1, 0) && r.angle == 0.5);
  EXPECT_FALSE(r.IsTrivial());
  EXPECT_TRUE(Rotation(0, 0, 1, 1e-11).IsTrivial());
  EXPECT_TRUE(Rotation(1e-6, 0, 0, 1).IsTrivial());

  EXPECT_TRUE(r == Rotation(0, 0, 1 + 0.5e-10, 0.5 - 0.5e-10));
  EXPECT_FALSE(r == Rotation(0, 0, 1, 0.5 + 2e-10));
  EXPECT_TRUE(r != Rotation(0, 1e-9, 1, 0.5));
  r.Reset();
  EXPECT_TRUE(r == Rotation());
  r.Set(1, 2, 3, 4);
  EXPECT_TRUE(r.Is(1, 2, 3, 0) && r.angle == 4);
}

TEST(Rotation, FindRotation) {
  struct Row {
    char const* why;
    SMat from, to;
    bool ok;
    double angle;
  };
  const Row rows[] = {
      {"x to y", SMat(1, 0, 0), SMat(0, 1, 0), true, Qz::kHalfPi},
      {"equal directions", SMat(1, 1, 0), SMat(2, 2, 0), false, 0},
      {"opposite directions", SMat(1, 0, 0), SMat(-1, 0, 0), false, 0},
      {"zero vector", SMat(0, 0, 0), SMat(0, 1, 0), false, 0},
      // The cross product passes, but the angle throws on the short vector: caught.
      {"vector below the tolerance", SMat(1e-12, 0, 0), SMat(0, 1, 0), false, 0},
  };
  for (Row const& r : rows) {
    Rotation rot;
    EXPECT_EQ(rot.FindRotation(r.from, r.to), r.ok) << r.why;
    EXPECT_NEAR(rot.angle, r.angle, 1e-14) << r.why;
  }
  Rotation xy;
  xy.FindRotation(SMat(1, 0, 0), SMat(0, 1, 0));
  EXPECT_TRUE(xy.Is(0, 0, 1, 0));
  // The record's own axis as a direction: measured before the cross product replaces it.
  Rotation own(1, 0, 0, 0);
  ASSERT_TRUE(own.FindRotation(own, SMat(1, 1, 0)));
  EXPECT_TRUE(own.Is(0, 0, 1, 1e-15));
  EXPECT_NEAR(own.angle, Qz::kQuarterPi, 1e-14);

  // Turning `from` by the rotation found lands on `to`'s direction.
  QzTest::Rng rng(6);
  std::normal_distribution<double> n(0, 1);
  for (int k = 0; k < 50; ++k) {
    SMat from(n(rng), n(rng), n(rng)), to(n(rng), n(rng), n(rng));
    SCOPED_TRACE("from " + QzTest::Full(from) + " to " + QzTest::Full(to));
    Rotation rot;
    ASSERT_TRUE(rot.FindRotation(from, to));
    SMat turned = H(rot.angle, rot) * from;
    turned.Normalize();
    to.Normalize();
    EXPECT_LT(turned.Dist(to), 1e-13);
  }
}

TEST(MatSqGetRotation, DocumentedCases) {
  Rotation r;
  MatSq id(1, 1, 1);
  EXPECT_FALSE(id.GetRotation(r));

  MatSq quarter(3);  // the rotation by pi/2 about +z
  double const rows[] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) quarter[k] = rows[k];
  ASSERT_TRUE(quarter.GetRotation(r));
  EXPECT_TRUE(r.Is(0, 0, 1, 1e-15));
  EXPECT_NEAR(r.angle, -Qz::kHalfPi, 1e-14);

  // Its inverse is told apart by the sign of the angle, about the same axis.
  MatSq inverse(quarter);
  inverse.Transpose();
  ASSERT_TRUE(inverse.GetRotation(r));
  EXPECT_TRUE(r.Is(0, 0, 1, 1e-15));
  EXPECT_NEAR(r.angle, Qz::kHalfPi, 1e-14);

  ASSERT_TRUE(MatSq(1, -1, -1).GetRotation(r));  // half turn
  EXPECT_TRUE(r.Is(1, 0, 0, 1e-15));
  EXPECT_NEAR(std::fabs(r.angle), Qz::kPi, 1e-14);

  MatSq four(4);
  EXPECT_FALSE(four.GetRotation(r));
}

// The cofactor rows of A - I have length 2 - 2 cos(theta), about theta^2, against a squared
// tolerance of 1e-10: small turns have no axis to report, as the identity has none.
TEST(MatSqGetRotation, SmallTurnsHaveNoAxis) {
  for (double theta : {1e-3, 3e-3}) {
    MatSq m(1, 1, 1);
    m.CreateRotationMatr(theta);
    Rotation r;
    EXPECT_FALSE(m.GetRotation(r)) << theta;
  }
  MatSq m(1, 1, 1);
  m.CreateRotationMatr(5e-3);
  Rotation r;
  ASSERT_TRUE(m.GetRotation(r));
  EXPECT_TRUE(r.Is(0, 0, 1, 1e-15));
  EXPECT_NEAR(r.angle, -5e-3, 1e-12);
}

// GetRotation gives (n, phi) with the matrix the rotation by -phi about n; a matrix and its
// transpose give opposite angles about the same axis.
TEST(MatSqGetRotation, RandomRotationsAndTheirInverses) {
  RandomRotations gen;
  for (int k = 0; k < 200; ++k) {
    const Eigen::AngleAxisd aa = gen.Next();
    SCOPED_TRACE(Full(aa));
    // Below about 4e-3 the cofactor axis falls under its tolerance (SmallTurnsHaveNoAxis).
    if (std::fabs(aa.angle()) < 1e-2) continue;
    Mat axis(3, 1);
    for (int i = 0; i < 3; ++i) axis[i] = aa.axis()(i);
    MatSq m(3);
    m.FindRotation(aa.angle(), axis);
    ASSERT_LT((ToEigen(m) - aa.toRotationMatrix()).cwiseAbs().maxCoeff(), 1e-15);

    Rotation r, rt;
    ASSERT_TRUE(m.GetRotation(r));
    EXPECT_NEAR(r.Norm(), 1, 1e-15);
    const Eigen::Matrix3d back = Eigen::AngleAxisd(-r.angle, ToEigen(r)).toRotationMatrix();
    EXPECT_LT((back - aa.toRotationMatrix()).cwiseAbs().maxCoeff(), 1e-9) << aa.angle();

    MatSq t(m);
    t.Transpose();
    ASSERT_TRUE(t.GetRotation(rt));
    EXPECT_LT(rt.Dist(r), 1e-9);
    EXPECT_NEAR(rt.angle, -r.angle, 1e-9);
  }
}

TEST(Quaternion, ExpOfALongVectorPart) {
  // |v|^2 overflowed beyond about 1.3e154 and the answer was NaN.
  for (double t : {1e154, 1e200, 1e300}) {
    const H e = H(0, 0, t, 0).Exp();
    SCOPED_TRACE(QzTest::Full(t));
    EXPECT_TRUE(QzTest::NearAbs(e.w, std::cos(t), 1e-15));
    EXPECT_TRUE(QzTest::NearAbs(e.y, std::sin(t), 1e-15));
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.z, 0);
  }
}
