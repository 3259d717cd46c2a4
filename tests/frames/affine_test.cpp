// Homogeneous points, affine transforms and the frame's affine forms: the inverse composed
// with the map, the homogeneous matrix against [M t; 0 1] built with Eigen, copies between
// sizes, and the mirror of a frame against A diag(-1, 1, 1) A^T.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include <zumbra/frames/affine.h>
#include <zumbra/frames/frame.h>
#include <zumbra/linalg/matsq.h>

#include "common/testing.h"
#include "frame_testutil.h"
#include "motion_testutil.h"

namespace {

using Qz::AffinTransf;
using Qz::Frame;
using Qz::Mat;
using Qz::MatSq;
using Qz::SMat;
using Qz::Wb4D;
using QzTest::Full;
using QzTest::NearAbs;
using QzTest::ToEigen;

// The map of the transform on a point of three coordinates: M acts on the first n, the
// others stay, and t is added to all three.
Eigen::Vector3d Apply(AffinTransf const& a, Eigen::Vector3d const& x) {
  int const n = a.matrix.NRows();
  Eigen::Vector3d y = x;
  for (int i = 0; i < std::min(n, 3); ++i) {
    y[i] = 0;
    for (int j = 0; j < std::min(n, 3); ++j) y[i] += a.matrix.GetElem(i, j) * x[j];
  }
  return y + ToEigen(a.translation);
}

// A well-conditioned random n x n matrix: the identity plus a perturbation, scaled.
Eigen::MatrixXd RandomInvertible(QzTest::Rng& rng, int n) {
  Eigen::MatrixXd m = Eigen::MatrixXd::Identity(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) += rng.U(-0.4, 0.4);
  return rng.U(0.5, 4) * m;
}

AffinTransf FromEigen(Eigen::MatrixXd const& m, SMat const& t) {
  AffinTransf a(QzTest::FromEigen(m));
  a.translation = t;
  return a;
}

TEST(Wb4D, CopiesAndDirection) {
  Wb4D p;
  EXPECT_EQ(p.w, 1);
  EXPECT_EQ(p.x + p.y + p.z, 0);
  p.w = 0;
  p.Copy(SMat(1, 2, 3));
  EXPECT_EQ(p.w, 0);  // a direction stays one
  Wb4D q;
  q.w = 7;
  q.CopyFinite(SMat(1, 2, 3));
  EXPECT_TRUE(q.x == 1 && q.y == 2 && q.z == 3 && q.w == 1);
  q.SwapDirection();
  SMat v;
  q.CopyTo(v);
  EXPECT_TRUE(v.Is(-1, -2, -3, 0));
  EXPECT_EQ(q.w, 1);
  Wb4D r;
  r.Copy(p);
  EXPECT_TRUE(r.x == 1 && r.w == 0);
}

// Every copy gives M the source's dimensions: the matrix copy that keeps the target's size
// delivered nothing into an empty M, or a corner of the source into a larger one.
TEST(AffinTransf, CopiesTakeTheSourcesSize) {
  Mat m(2, 2);
  m.Set(0, 0, 1), m.Set(0, 1, 2), m.Set(1, 0, 3), m.Set(1, 1, 4);
  const AffinTransf a(m);
  ASSERT_EQ(a.matrix.NRows(), 2);
  ASSERT_EQ(a.matrix.NCols(), 2);
  EXPECT_EQ(a.matrix.GetElem(1, 0), 3);
  EXPECT_TRUE(a.translation == 0.0);

  AffinTransf big(4);
  big.translation.Set(1, 1, 1);
  AffinTransf src(a);
  src.translation.Set(5, 6, 7);
  big = src;
  ASSERT_EQ(big.matrix.NRows(), 2);
  ASSERT_EQ(big.matrix.NCols(), 2);
  EXPECT_TRUE(big.matrix == a.matrix);
  EXPECT_TRUE(big.translation.Is(5, 6, 7, 0));
  AffinTransf empty;
  empty.Copy(big);
  EXPECT_EQ(empty.matrix.NRows(), 2);
  EXPECT_EQ(empty.matrix.GetElem(1, 1), 4);
  const AffinTransf copied(big);
  EXPECT_EQ(copied.matrix.NCols(), 2);
  EXPECT_EQ(copied.matrix.GetElem(0, 1), 2);

  EXPECT_EQ(AffinTransf(-3).matrix.NRows(), 0);
  EXPECT_EQ(AffinTransf(3).matrix.GetCount(), 9);
}

TEST(AffinTransf, InvertWorkedCase) {
  AffinTransf a(3);
  a.matrix.SetDiag(2, 2, 2);
  a.translation.Set(1, 0, 0);
  ASSERT_TRUE(a.Invert());
  EXPECT_TRUE(a.matrix.IsIdentity(2));  // square
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.matrix.GetElem(i, i), 0.5);
  EXPECT_TRUE(NearAbs(a.translation, SMat(-0.5, 0, 0), 0));
}

// The inverse undoes the map for every size up to three (t's components beyond n are the
// identity's), and for larger sizes whenever the inverse's translation fits in three
// components.
TEST(AffinTransf, InverseComposedWithTheMapIsTheIdentity) {
  QzTest::Rng rng(4311);
  for (int k = 0; k < 100; ++k) {
    int const n = 1 + rng.Pick(3);
    const AffinTransf a = FromEigen(RandomInvertible(rng, n), rng.Point());
    SCOPED_TRACE("n " + std::to_string(n) + " t " + Full(a.translation));
    AffinTransf inv(a);
    ASSERT_TRUE(inv.Invert());
    const Eigen::Vector3d x = ToEigen(rng.Point());
    EXPECT_TRUE(NearAbs(motiontest::S(Apply(inv, Apply(a, x))), motiontest::S(x), 1e-11));
    EXPECT_TRUE(NearAbs(motiontest::S(Apply(a, Apply(inv, x))), motiontest::S(x), 1e-11));
    EXPECT_TRUE((ToEigen(a.matrix) * ToEigen(inv.matrix) - Eigen::MatrixXd::Identity(n, n)).norm() <
                1e-12);
  }
  // Four and five dimensions: block-diagonal with the translation's block first.
  for (int n : {4, 5}) {
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
    m.topLeftCorner(3, 3) = RandomInvertible(rng, 3);
    m.bottomRightCorner(n - 3, n - 3) = RandomInvertible(rng, n - 3);
    const SMat t = rng.Point();
    AffinTransf a = FromEigen(m, t);
    ASSERT_TRUE(a.Invert()) << n;
    const Eigen::Vector3d want = -(m.inverse().topLeftCorner(3, 3) * ToEigen(t));
    EXPECT_TRUE(NearAbs(a.translation, motiontest::S(want), 1e-12));
    EXPECT_TRUE((ToEigen(a.matrix) - m.inverse()).norm() < 1e-12);
  }
}

// No inverse: the transform stays as it was and the answer is false.
TEST(AffinTransf, NoInverseLeavesTheTransform) {
  QzTest::Rng rng(4312);
  Eigen::MatrixXd coupled = RandomInvertible(rng, 4);
  coupled(3, 0) = 1;  // the fourth coordinate of the inverse depends on the first three
  Eigen::MatrixXd rank2(3, 3);
  rank2 << 1, 2, 3, 2, 4, 6, 0, 1, 1;
  Eigen::MatrixXd nearly(3, 3);
  nearly << 1, 2, 3, 4, 5, 6, 7, 8, 9 + 1e-15;
  struct Row {
    char const* why;
    Mat m;
  };
  const Row rows[] = {
      {"zero matrix", Mat(3, 3)},
      {"rank 2 without a zero row", QzTest::FromEigen(rank2)},
      {"singular to rounding", QzTest::FromEigen(nearly)},
      {"not square", Mat(2, 3)},
      {"translation beyond three components", QzTest::FromEigen(coupled)},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    AffinTransf a(r.m);
    a.translation.Set(1, 2, 3);
    const Mat before = a.matrix;
    EXPECT_FALSE(a.Invert());
    EXPECT_TRUE(a.matrix.IsLike(before) && a.matrix == before);
    EXPECT_TRUE(a.translation.Is(1, 2, 3, 0));
  }
  // An empty matrix is its own inverse; the translation is the identity's and negated.
  AffinTransf empty;
  empty.translation.Set(1, 2, 3);
  EXPECT_TRUE(empty.Invert());
  EXPECT_TRUE(empty.translation.Is(-1, -2, -3, 0));
}

// [M t; 0 1] for every n, sized here whatever P was: t's components go into column n for as
// many rows as both have, and the corner stays 1.
TEST(AffinTransf, ToProjectiveMatchesTheBlockMatrix) {
  QzTest::Rng rng(4313);
  for (int n = 0; n <= 4; ++n) {
    SCOPED_TRACE("n " + std::to_string(n));
    Eigen::MatrixXd m(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) m(i, j) = rng.U(-5, 5);
    const SMat t = rng.Point();
    const AffinTransf a = FromEigen(m, t);
    Eigen::MatrixXd want = Eigen::MatrixXd::Identity(n + 1, n + 1);
    want.topLeftCorner(n, n) = m;
    for (int i = 0; i < std::min(n, 3); ++i) want(i, n) = t[i];
    for (int start : {0, 2, 7}) {  // empty, too small, too large
      MatSq p(start);
      p.SetAll(9);
      a.ToProjective(p);
      ASSERT_EQ(p.NRows(), n + 1);
      ASSERT_EQ(p.NCols(), n + 1);
      EXPECT_TRUE((ToEigen(p) - want).norm() == 0) << ToEigen(p);
    }
  }
  AffinTransf unit(3);
  unit.matrix.SetUnitary();
  unit.translation.Set(1, 2, 3);
  MatSq p;
  unit.ToProjective(p);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(p.GetElem(r, 3), r < 3 ? r + 1 : 1);

  // A non-square M sits in the identity of the larger size; M may even be the target.
  AffinTransf wide((Mat(2, 3)));
  wide.matrix.SetAll(2);
  wide.translation.Set(1, 2, 3);
  MatSq q;
  wide.ToProjective(q);
  ASSERT_EQ(q.NRows(), 4);
  Eigen::MatrixXd want = Eigen::MatrixXd::Identity(4, 4);
  want.topLeftCorner(2, 3).setConstant(2);
  want.col(3).head(3) << 1, 2, 3;
  EXPECT_TRUE((ToEigen(q) - want).norm() == 0) << ToEigen(q);
  AffinTransf self(3);
  self.matrix.SetDiag(2, 3, 4);
  self.translation.Set(1, 2, 3);
  self.ToProjective(self.matrix);
  ASSERT_EQ(self.matrix.NRows(), 4);
  EXPECT_EQ(self.matrix.GetElem(2, 2), 4);
  EXPECT_EQ(self.matrix.GetElem(2, 3), 3);
  EXPECT_EQ(self.matrix.GetElem(3, 3), 1);
}

// --- the frame's affine forms ---------------------------------------------------------------

TEST(FrameAffine, TransformIsTheLocalToGlobalMap) {
  frametest::RandomFrames frames(4314);
  QzTest::Rng rng(4315);
  for (int k = 0; k < 50; ++k) {
    const Frame f = frames.Next();
    AffinTransf a(5);  // resized to 3 x 3
    f.GetTransform(a);
    ASSERT_EQ(a.matrix.NRows(), 3);
    ASSERT_EQ(a.matrix.NCols(), 3);
    const SMat p = rng.Point();
    SMat g = p;
    f.ToGlobal(g);
    EXPECT_TRUE(NearAbs(motiontest::S(Apply(a, ToEigen(p))), g, 1e-13));
  }
}

// The mirror in the plane of axes 1 and 2 through the origin: A diag(-1, 1, 1) A^T for an
// orthonormal frame, fixing the origin. Axes that are not orthonormal take the true inverse.
TEST(FrameAffine, MirrorInThePlaneOfAxes1And2) {
  frametest::RandomFrames frames(4316);
  QzTest::Rng rng(4317);
  const Eigen::Matrix3d s = Eigen::Vector3d(-1, 1, 1).asDiagonal();
  for (int k = 0; k < 100; ++k) {
    Frame f = frames.Next();
    if (k % 2) {  // a sheared frame: the inverse is not the transpose
      f.axes[1] += 0.3 * f.axes[0];
      f.axes[2] *= 2;
    }
    SCOPED_TRACE(f.ToString());
    AffinTransf t(7);
    t.translation.Set(9, 9, 9);  // not read
    f.ToGlobal(t);
    Eigen::Matrix3d a;
    for (int i = 0; i < 3; ++i) a.col(i) = ToEigen(f.axes[i]);
    const Eigen::Matrix3d want = a * s * a.inverse();
    ASSERT_EQ(t.matrix.NRows(), 3);
    EXPECT_TRUE((ToEigen(t.matrix) - want).norm() < 1e-12) << ToEigen(t.matrix);
    const Eigen::Vector3d o = ToEigen(f.origin);
    EXPECT_TRUE(NearAbs(t.translation, motiontest::S(o - want * o), 1e-11));
    // A mirror: the origin and the plane stay, axis 0 is reversed.
    EXPECT_TRUE(NearAbs(motiontest::S(Apply(t, o)), f.origin, 1e-11));
    EXPECT_TRUE(
        NearAbs(motiontest::S(Apply(t, o + ToEigen(f.axes[2]))), f.origin + f.axes[2], 1e-11));
    EXPECT_TRUE(
        NearAbs(motiontest::S(Apply(t, o + ToEigen(f.axes[0]))), f.origin - f.axes[0], 1e-11));
  }
}

// Axes with no inverse use A in its place: A S A, whatever the axes, and never NaN.
TEST(FrameAffine, SingularAxesFallBackToTheMatrix) {
  struct Row {
    char const* why;
    SMat a0, a1, a2;
  };
  const Row rows[] = {
      {"vanishing axes", SMat(0, 0, 0), SMat(0, 0, 0), SMat(0, 0, 0)},
      {"parallel axes without a zero row", SMat(1, 1, 0), SMat(1, 1, 0), SMat(0, 0, 1)},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.why);
    Frame f;
    f.axes[0] = r.a0, f.axes[1] = r.a1, f.axes[2] = r.a2;
    f.SetOrigin(1, 2, 3);
    AffinTransf t;
    f.ToGlobal(t);
    Eigen::Matrix3d a;
    a << r.a0.x, r.a1.x, r.a2.x, r.a0.y, r.a1.y, r.a2.y, r.a0.z, r.a1.z, r.a2.z;
    const Eigen::Matrix3d want = a * Eigen::Vector3d(-1, 1, 1).asDiagonal() * a;
    EXPECT_TRUE((ToEigen(t.matrix) - want).norm() == 0) << ToEigen(t.matrix);
    EXPECT_TRUE(motiontest::Finite(t.translation));
  }
}

}  // namespace
