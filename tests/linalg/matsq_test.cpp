// Square matrices, Mat3, Mat4 and polynomials.
#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/testing.h"
#include <zumbra/linalg.h>
#include <zumbra/suite/planix/point2d.h>

using Qz::Mat;
using Qz::Mat3;
using Qz::Mat4;
using Qz::MatSq;
using Qz::Polinom;
using Qz::SMat;

namespace {

// Copies the elements in storage order, row by row, so one EXPECT_EQ can compare a whole matrix
// exactly. The shape is lost: a 1 x 3 and a 3 x 1 matrix with the same values compare equal, so
// tests that care about shape check NRows and NCols as well.
std::vector<double> Elements(Mat const& m) {
  return std::vector<double>(m.GetBuffer(), m.GetBuffer() + m.GetCount());
}

// Draws from the caller's generator, so the values depend on the seed and on how many draws came
// before. Adding a draw earlier in a test changes the matrices after it.
MatSq RandomSquare(int n, QzTest::Rng& rng) {
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  MatSq m(n);
  for (int k = 0; k < n * n; ++k) m[k] = u(rng);
  return m;
}

}  // namespace

TEST(MatSq, ConstructionAndDiagonal) {
  MatSq d(2, 3, 4);
  EXPECT_EQ(Elements(d), (std::vector<double>{2, 0, 0, 0, 3, 0, 0, 0, 4}));
  MatSq z(3);
  EXPECT_EQ(z.NRows(), 3);
  z.SetDiag(1, 1, 1);
  EXPECT_TRUE(z.IsIdentity());
  EXPECT_EQ(MatSq().GetCount(), 0);

  // SetDiag and CreateRotationMatr leave the other elements as they are.
  MatSq m(4);
  // The fill 7 tells written elements from untouched ones: a quarter turn writes 0, -1, 1, 0 into
  // the upper-left block and nothing else.
  m.SetAll(7);
  m.CreateRotationMatr(Qz::kHalfPi);
  EXPECT_NEAR(m.GetElem(0, 0), 0, 1e-14);
  EXPECT_NEAR(m.GetElem(0, 1), -1, 1e-14);
  EXPECT_NEAR(m.GetElem(1, 0), 1, 1e-14);
  EXPECT_EQ(m.GetElem(2, 2), 7);
  m.SetDiag(1, 2, 3);
  EXPECT_EQ(m.GetElem(2, 2), 3);
  EXPECT_EQ(m.GetElem(3, 3), 7);
  // The last 7 is the fill left at (3, 3), so the trace runs over all four diagonal elements, not
  // only the three that SetDiag wrote.
  EXPECT_EQ(m.Trace(), 1 + 2 + 3 + 7);
  EXPECT_EQ(MatSq().Trace(), 0);
}

TEST(MatSq, AssignmentFromAnyMatrixKeepsTheSize) {
  MatSq m(3);
  Mat big(4, 4);
  for (int k = 0; k < 16; ++k) big[k] = k;
  m = big;  // the overlapping block
  EXPECT_EQ(m.NRows(), 3);
  // In the 4-column source, element (i, j) holds 4i + j, so the kept rows start at 0, 4 and 8, and
  // 3, 7 and 11 are dropped.
  EXPECT_EQ(Elements(m), (std::vector<double>{0, 1, 2, 4, 5, 6, 8, 9, 10}));
  MatSq empty, src(2, 3, 4);
  empty = src;  // own type: takes the source's size
  EXPECT_EQ(Elements(empty), Elements(src));
}

TEST(MatSq, CofactorsGiveTheAdjugate) {
  // sum_j a(i, j) A(k, j) = det(a) when i == k, else 0.
  QzTest::Rng rng(7);
  for (int n : {2, 3, 4, 5}) {
    const MatSq a = RandomSquare(n, rng);
    SCOPED_TRACE("a " + QzTest::Full(a));
    double const det = a.Det();
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k) {
        double s = 0;
        // Pairing row i with the cofactors of another row k expands a determinant with two equal
        // rows, which is why those sums vanish.
        for (int j = 0; j < n; ++j) s += a.GetElem(i, j) * a.A(k, j);
        EXPECT_NEAR(s, i == k ? det : 0.0, 1e-12) << n << " " << i << " " << k;
      }
  }
  MatSq a(3), out;  // Minor sizes an unsized target
  for (int k = 0; k < 9; ++k) a[k] = k + 1;
  // Striking row 1 and column 2 from 1..9 leaves rows 0 and 2 with columns 0 and 1.
  a.Minor(1, 2, out);
  EXPECT_EQ(Elements(out), (std::vector<double>{1, 2, 7, 8}));
}

TEST(MatSq, MinorInPlaceAndOutsideTheMatrix) {
  MatSq a(3);
  for (int k = 0; k < 9; ++k) a[k] = k + 1;
  MatSq self(a);
  // Source and target share a buffer here, so an element must be read before the smaller result
  // overwrites it. Without row 0 and column 1, the remainder is 4, 6, 7, 9.
  self.Minor(0, 1, self);  // shrinks in place
  EXPECT_EQ(self.NRows(), 2);
  EXPECT_EQ(Elements(self), (std::vector<double>{4, 6, 7, 9}));

  // A row or column the matrix lacks, or a non-square matrix: out is not written (with a
  // fresh 2 x 2 target, writing a 3 x 2 "minor" would run past its buffer).
  struct Row {
    char const* why;
    int i, j;
  };
  const Row rows[] = {{"row past the end", 3, 0}, {"negative column", 0, -1}};
  for (Row const& r : rows) {
    MatSq out(2);
    // Fives appear nowhere in a valid result for these indices, so four of them afterwards prove
    // that nothing was written.
    out.SetAll(5);
    a.Minor(r.i, r.j, out);
    EXPECT_EQ(Elements(out), std::vector<double>(4, 5.0)) << r.why;
    EXPECT_EQ(a.A(r.i, r.j), 0.0) << r.why;
  }
  MatSq wide;
  // SetDimensions can give a MatSq unequal sides, so Minor and A cannot rely on the type alone for
  // squareness.
  wide.SetDimensions(2, 3);
  wide.SetAll(1);
  MatSq out(1);
  out[0] = 5;
  wide.Minor(0, 0, out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(wide.A(0, 0), 0.0);
}

TEST(MatSq, CharacteristicPolynomial) {
  Polinom p;
  MatSq(1, 2, 3).GetCharPolinom(p);
  // Coefficients are stored from the constant term upwards: (l - 1)(l - 2)(l - 3) = l^3 - 6 l^2 +
  // 11 l - 6.
  EXPECT_EQ(Elements(p), (std::vector<double>{-6, 11, -6, 1}));

  // p(lambda) = det(lambda I - A) at a few points, with Eigen's determinant as the oracle.
  QzTest::Rng rng(9);
  const MatSq a = RandomSquare(3, rng);
  SCOPED_TRACE("a " + QzTest::Full(a));
  a.GetCharPolinom(p);
  Eigen::Matrix3d e;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e(i, j) = a.GetElem(i, j);
  for (double l : {-1.5, 0.0, 0.7, 2.0})
    EXPECT_NEAR(p.Eval(l), (l * Eigen::Matrix3d::Identity() - e).determinant(), 1e-12) << l;

  Polinom kept;
  // An order 4 matrix gives no polynomial. The target must keep both its two-column size and its
  // values, so it starts with recognisable ones.
  kept.SetDimensions(1, 2);
  kept[0] = 5, kept[1] = 6;
  MatSq(4).GetCharPolinom(kept);
  EXPECT_EQ(Elements(kept), (std::vector<double>{5, 6}));
}

TEST(Polinom, DivideByRoot) {
  Polinom p;
  MatSq(1, 2, 3).GetCharPolinom(p);  // (l - 1)(l - 2)(l - 3)
  p.DivideByRoot(1);
  EXPECT_EQ(p.NCols(), 3);
  EXPECT_EQ(Elements(p).size(), 3u);
  // Dividing out the root 1 leaves (l - 2)(l - 3) = l^2 - 5 l + 6, one column shorter than before.
  EXPECT_EQ(std::vector<double>(p.GetBuffer(), p.GetBuffer() + 3), (std::vector<double>{6, -5, 1}));

  // q(l) (l - x) + p(x) = p(l) for any x: the dropped remainder is p(x).
  QzTest::Rng rng(4);
  std::uniform_real_distribution<double> u(-3, 3);
  for (int degree : {1, 2, 5}) {
    Polinom a;
    a.SetDimensions(1, degree + 1);
    for (int k = 0; k <= degree; ++k) a[k] = u(rng);
    // The division works in place, so a keeps the original coefficients for evaluating the
    // identity below.
    Polinom q(a);
    double const x = u(rng);
    SCOPED_TRACE("coefficients " + QzTest::Full(a) + " x " + QzTest::Full(x));
    q.DivideByRoot(x);
    EXPECT_EQ(q.GetDegree(), degree - 1);
    for (double l : {-2.0, 0.5, 1.75})
      EXPECT_NEAR(q.Eval(l) * (l - x) + a.Eval(x), a.Eval(l), 1e-11) << degree;
  }

  Polinom one;
  one.SetDimensions(1, 1);
  one[0] = 4;
  // A constant has no linear factor to remove, so the polynomial keeps its single coefficient and
  // never becomes empty.
  one.DivideByRoot(2);
  EXPECT_EQ(one.NCols(), 1);
  EXPECT_EQ(one[0], 4);
}

TEST(MatSq, AffineBlocks) {
  MatSq lin(3), m(4);
  for (int k = 0; k < 9; ++k) lin[k] = k + 1;
  Mat t(3, 1);
  t[0] = 10, t[1] = 20, t[2] = 30;
  // The fives show that SetAffinne writes the bottom row too: they must give way to 0, 0, 0, 1,
  // not only to the linear part and the translation.
  m.SetAll(5);
  m.SetAffinne(lin, t);
  EXPECT_EQ(Elements(m), (std::vector<double>{1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 0, 0, 0, 1}));

  MatSq back(3);
  m.GetLinPart(back);
  EXPECT_EQ(Elements(back), Elements(lin));

  // GetTranslation reads what SetTranslation wrote, and writes only inside its target.
  Mat col(3, 1);
  m.GetTranslation(col);
  EXPECT_EQ(Elements(col), Elements(t));
  Mat sized;
  m.GetTranslation(sized);
  EXPECT_EQ(sized.NRows(), 3);
  EXPECT_EQ(sized.NCols(), 1);
  EXPECT_EQ(Elements(sized), Elements(t));
  Mat one(1, 1);
  // A sized target keeps its shape: 1 x 1 receives only the x component. The 2 x 2 one below
  // receives 10 and 20 in its first column, and 30 has no row to go to.
  m.GetTranslation(one);
  EXPECT_EQ(one[0], 10);
  Mat wide(2, 2);
  m.GetTranslation(wide);
  EXPECT_EQ(Elements(wide), (std::vector<double>{10, 0, 20, 0}));
}

TEST(MatSq, TransformToCoordSystem) {
  const SMat a(0, 1, 0), b(0, 0, 1), c(1, 0, 0);
  MatSq m(3);
  m.FindTransformToCoordSystem(a, b, c);
  // The axes a, b and c become the rows, so multiplying by a point takes its dot product with each
  // axis.
  EXPECT_EQ(Elements(m), (std::vector<double>{0, 1, 0, 0, 0, 1, 1, 0, 0}));
  // Global (2, 3, 4) has coordinates (a.p, b.p, c.p) along the axes.
  Mat p = m * SMat(2, 3, 4);
  EXPECT_EQ(Elements(p), (std::vector<double>{3, 4, 2}));
  MatSq wide(4);
  // In a 4 x 4 target only the upper-left 3 x 3 block is written; the nines in the last row and
  // column must survive.
  wide.SetAll(9);
  wide.FindTransformToCoordSystem(a, b, c);
  EXPECT_EQ(wide.GetElem(0, 3), 9);
  EXPECT_EQ(wide.GetElem(3, 0), 9);
  EXPECT_EQ(wide.GetElem(2, 0), 1);
}

TEST(Mat3, AccessAndPlaneMap) {
  Mat3 m;
  EXPECT_EQ(Elements(m), std::vector<double>(9, 0.0));
  for (int k = 0; k < 9; ++k) m[k] = k + 1;
  // E is zero-based: (1, 2) is stored element 3 * 1 + 2 = 5, which holds 6. It also returns a
  // reference, so the write to (2, 0) shows up in the row and column read afterwards.
  EXPECT_EQ(m.E(1, 2), 6);
  m.E(2, 0) = -7;
  EXPECT_TRUE(QzTest::NearAbs(m.GetRowVector(2), SMat(-7, 8, 9), 1e-14)) << "row 2";
  EXPECT_TRUE(QzTest::NearAbs(m.GetColumn(0), SMat(1, 4, -7), 1e-14)) << "column 0";
  Qz::Point2D p;
  // The plane point is extended with 1, so the third column acts as an offset: the result for (2,
  // -1) is (3, 9, -13), with no division by the third component.
  p.Set(2, -1);
  EXPECT_TRUE(
      QzTest::NearAbs(m.Transform(p), SMat(1 * 2 - 2 + 3, 4 * 2 - 5 + 6, -7 * 2 - 8 + 9), 1e-14))
      << "M (p, 1)";
}

TEST(Mat4, HomogeneousTransforms) {
  EXPECT_EQ(Elements(Mat4()), std::vector<double>(16, 0.0));
  // Three arguments fill only the first three diagonal elements. The corner stays 0, so this is
  // not an identity; SetToIdentity below sets it.
  Mat4 d(1, 1, 1);
  EXPECT_FALSE(d.IsIdentity());
  EXPECT_EQ(d.GetElem(3, 3), 0);

  Mat4 m;
  m.SetToIdentity();
  m.Set(0, 3, 1), m.Set(1, 3, 2), m.Set(2, 3, 3);
  SMat o(0, 0, 0), v(1, 0, 0);
  m.Transform(o);
  EXPECT_TRUE(QzTest::NearAbs(o, SMat(1, 2, 3), 1e-14)) << "origin moves by the translation";
  m.TransformVector(v);
  EXPECT_TRUE(QzTest::NearAbs(v, SMat(1, 0, 0), 1e-14)) << "vectors do not";

  // A general affine map against the matrix product with (p, 1).
  QzTest::Rng rng(2);
  std::uniform_real_distribution<double> u(-1, 1);
  // Only rows 0 to 2 are drawn. The last row keeps 0, 0, 0, 1 from SetToIdentity, which makes the
  // map affine.
  for (int k = 0; k < 12; ++k) m[k] = u(rng);
  SCOPED_TRACE("m " + QzTest::Full(m));
  const SMat p(0.3, -1.2, 2.5);
  Mat h(4, 1);
  h[0] = p.x, h[1] = p.y, h[2] = p.z, h[3] = 1;
  const Mat want = m * h;
  const SMat got = m.Transf(p);
  EXPECT_TRUE(QzTest::NearAbs(got, SMat(want[0], want[1], want[2]), 1e-14)) << "Transf";
  SMat lin = p;
  m.TransformVector(lin);
  // Taking column 3 off the full product leaves the linear part, which is all a direction should
  // receive.
  EXPECT_TRUE(QzTest::NearAbs(
      lin, SMat(want[0] - m.GetElem(0, 3), want[1] - m.GetElem(1, 3), want[2] - m.GetElem(2, 3)),
      1e-14))
      << "TransformVector";
}
