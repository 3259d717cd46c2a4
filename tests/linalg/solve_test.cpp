// Linear solvers of Mat, against Eigen on fixed-seed random matrices and against a literal
// transcription of Crout's column-by-column steps.
#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/testing.h"
#include <zumbra/linalg.h>

using Qz::Mat;

namespace {

// Values fill the flat 0-based index in list order, so a literal reads row by row. The count is
// not checked here: pass exactly r * c values.
Mat FromRows(int r, int c, std::initializer_list<double> v) {
  Mat m(r, c);
  int k = 0;
  for (double x : v) m[k++] = x;
  return m;
}

using QzTest::ToEigen;

// Takes a copy, so a snapshot stays valid after the matrix is overwritten. Comparing two snapshots
// is exact but says nothing about shape: a 1 x 2 and a 2 x 1 matrix with equal values compare
// equal.
std::vector<double> Elements(const Mat& m) {
  return std::vector<double>(m.GetBuffer(), m.GetBuffer() + m.GetCount());
}

// Uniform entries in [-1, 1], redrawn until the condition number is modest, so that every
// solver agrees with the oracle to a tight tolerance. Row exchanges happen freely.
Mat RandomWellConditioned(int n, QzTest::Rng& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (;;) {
    Mat m(n, n);
    for (int k = 0; k < n * n; ++k) m[k] = u(rng);
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(ToEigen(m));
    // Eigen sorts singular values in decreasing order, so s(0) / s(n - 1) is the 2-norm condition
    // number. The test for a positive smallest value comes first and keeps the division away from
    // zero.
    const auto s = svd.singularValues();
    if (s(n - 1) > 0 && s(0) / s(n - 1) < 100.0) return m;
  }
}

// Crout's method exactly as its steps read: 1-based, column by column, each element's sum
// formed where it is used.
bool LiteralCrout(Mat& m, std::vector<int>& pivots, double& d) {
  const int n = m.NRows();
  // Three index conventions meet in these tests: m(i, j) is 1-based, while m[k] and GetElem(r, c)
  // count from 0. The pivots are 1-based too, which is why their arrays hold n + 1 entries and
  // entry 0 stays unused.
  auto a = [&](int i, int j) -> double& { return m(i, j); };
  std::vector<double> scale(n + 1);
  d = 1.0;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a(i, j)));
    // A zero row has no scale factor. Returning here, before any element is written, leaves the
    // matrix as it was, with d already set to 1.
    if (big == 0.0) return false;
    scale[i] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    // Entries above the diagonal go top down, because the sum for row i reads a(k, j) of the rows
    // above it in their finished form.
    for (int i = 1; i < j; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < i; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < j; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      // With >= a later row wins a tie. For rows (1, 2) and (2, 4) the scales are 1/2 and 1/4,
      // both candidates come to 0.5, and imax ends at 2. Using > would keep row 1 and change
      // pivots, sign and factors.
      if (scale[i] * std::fabs(sum) >= big) big = scale[i] * std::fabs(sum), imax = i;
    }
    if (imax != j) {
      // The whole row moves, including the multipliers already stored left of column j, so the
      // lower factor stays in step with the exchange.
      for (int k = 1; k <= n; ++k) std::swap(a(imax, k), a(j, k));
      d = -d;
      // A one-way copy is enough: row j is settled after this column and its scale is not read
      // again.
      scale[imax] = scale[j];
    }
    pivots[j] = imax;
    // An exactly zero pivot would make the divisions below, and later back substitution, divide by
    // zero. The tiny value lets the factorization finish.
    if (a(j, j) == 0.0) a(j, j) = 1e-20;
    if (j != n)
      for (int i = j + 1; i <= n; ++i) a(i, j) /= a(j, j);
  }
  return true;
}

}  // namespace

// Pivots and sign must match exactly, while the factors may differ by the few units in the last
// place that EXPECT_DOUBLE_EQ allows. Both d variables start at 0, a value neither routine may
// leave behind.
TEST(LUDecompose, MatchesCroutStepByStep) {
  QzTest::Rng rng(11);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  for (int n : {1, 2, 3, 5, 8, 17}) {
    Mat m(n, n);
    for (int k = 0; k < n * n; ++k) m[k] = u(rng);
    Mat ref(m);
    std::vector<int> pivots(n + 1), refPivots(n + 1);
    double d = 0, refD = 0;
    ASSERT_TRUE(m.LUDecompose(pivots.data(), d));
    ASSERT_TRUE(LiteralCrout(ref, refPivots, refD));
    EXPECT_EQ(d, refD) << n;
    for (int j = 1; j <= n; ++j) EXPECT_EQ(pivots[j], refPivots[j]) << n;
    for (int k = 0; k < n * n; ++k) EXPECT_DOUBLE_EQ(m[k], ref[k]) << "n " << n << " k " << k;
  }
}

TEST(LUDecompose, FactorsReproduceThePermutedMatrix) {
  QzTest::Rng rng(5);
  const Mat a = RandomWellConditioned(6, rng);
  Mat lu(a);
  int pivots[7];
  double d = 0;
  ASSERT_TRUE(lu.LUDecompose(pivots, d));
  // Both factors share one matrix: U on and above the diagonal, the multipliers of L below it. L's
  // unit diagonal is not stored, hence the identity added next.
  Eigen::MatrixXd e = ToEigen(lu);
  Eigen::MatrixXd l = e.triangularView<Eigen::StrictlyLower>();
  l += Eigen::MatrixXd::Identity(6, 6);
  Eigen::MatrixXd u = e.triangularView<Eigen::Upper>();
  Eigen::MatrixXd pa = ToEigen(a);
  int exchanges = 0;
  // The pivots are a sequence of exchanges, not a permutation, so they must be applied in
  // ascending j. For example, 3, 3, 3 means swap rows 1 and 3, then rows 2 and 3, then nothing.
  for (int j = 1; j <= 6; ++j)
    if (pivots[j] != j) pa.row(j - 1).swap(pa.row(pivots[j] - 1)), ++exchanges;
  EXPECT_LT((l * u - pa).norm(), 1e-13);
  // Each exchange flips the sign, so d is the parity of the exchanges: three of them give -1.
  EXPECT_EQ(d, exchanges % 2 ? -1.0 : 1.0);
}

TEST(LUDecompose, TiesGoToTheLaterRow) {
  struct Row {
    const char* why;
    Mat m;
    int pivot1;
  };
  const Row rows[] = {
      {"equal scaled candidates 1/2 and 2/4", FromRows(2, 2, {1, 2, 2, 4}), 2},
      {"three rows, the first two tie", FromRows(3, 3, {1, 0, 0, 1, 1, 0, 0, 0, 1}), 2},
      {"no tie: the larger scaled candidate", FromRows(2, 2, {2, 1, 1, 3}), 1},
  };
  // In the last row the candidates are 2/2 = 1 and 1/3, so row 1 stays and d is 1. The two tied
  // rows need a single exchange, which makes d -1.
  for (const Row& r : rows) {
    Mat m(r.m);
    int pivots[4] = {};
    double d = 0;
    ASSERT_TRUE(m.LUDecompose(pivots, d)) << r.why;
    EXPECT_EQ(pivots[1], r.pivot1) << r.why;
    EXPECT_EQ(d, r.pivot1 == 1 ? 1.0 : -1.0) << r.why;
  }
}

TEST(LUDecompose, ZeroRowLeavesTheMatrix) {
  // Also run under LeakSanitizer: the scaling vector must be released on this return too.
  Mat m = FromRows(3, 3, {1, 2, 3, 0, 0, 0, 4, 5, 6});
  const std::vector<double> before = Elements(m);
  int pivots[4] = {};
  double d = 5.0;
  EXPECT_FALSE(m.LUDecompose(pivots, d));
  // The sign is reset to 1 even when the call fails, so a caller cannot count on its old value
  // surviving.
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(Elements(m), before);
}

TEST(LUDecompose, ExactlySingularColumnGetsTheTinyPivot) {
  Mat m = FromRows(2, 2, {1, 2, 2, 4});
  int pivots[3];
  double d;
  ASSERT_TRUE(m.LUDecompose(pivots, d));
  // Row (2, 4) becomes the pivot row and the multiplier is 0.5, leaving 2 - 0.5 * 4 = 0 exactly in
  // the last position, where the tiny pivot replaces it.
  EXPECT_EQ(m.GetElem(1, 1), Qz::kTinyPivot);
}

TEST(Det, SmallCases) {
  struct Row {
    const char* why;
    Mat m;
    double want;
  };
  const Row rows[] = {
      {"1 x 1", FromRows(1, 1, {-3.5}), -3.5},
      {"2 x 2", FromRows(2, 2, {1, 2, 3, 4}), -2},
      {"3 x 3 by Sarrus", FromRows(3, 3, {2, -1, 0, 1, 3, 2, 0, 5, -4}), -48},
      {"4 x 4 identity", FromRows(4, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1},
      {"4 x 4 diagonal", FromRows(4, 4, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}), 120},
      {"4 x 4 zero row", FromRows(4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 1, 1, 1, 2}), 0},
      {"4 x 4 odd permutation", FromRows(4, 4, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
       -1},
      {"non-square has none", FromRows(2, 3, {1, 2, 3, 4, 5, 6}), 0},
  };
  // The 3 x 3 value expands along the first row as 2 * (-12 - 10) + 1 * (-4 - 0) = -48. A zero row
  // and a non-square shape both answer 0, so the result alone cannot tell singular from undefined.
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(r.m.Det(), r.want) << r.why;
}

TEST(Det, LeavesTheMatrixUnchanged) {
  // The leading 0 forces a row exchange in a pivoted elimination, so work done in the matrix
  // itself rather than in a copy would show up here.
  const Mat m = FromRows(4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 7});
  const std::vector<double> before = Elements(m);
  m.Det();
  EXPECT_EQ(Elements(m), before);
}

// The three solvers against Eigen's decompositions, sizes 1 to 8 (every branch of Det) and
// one larger matrix that takes the heap work copy.
TEST(Solvers, AgreeWithEigenOnRandomMatrices) {
  QzTest::Rng rng(20240611);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 40}) {
    for (int trial = 0; trial < 5; ++trial) {
      const Mat a = RandomWellConditioned(n, rng);
      const Eigen::MatrixXd e = ToEigen(a);
      const double det = e.determinant();
      // The tolerance is relative for determinants above 1 in size and absolute below that, so
      // small determinants do not demand impossible precision.
      EXPECT_NEAR(a.Det(), det, 1e-12 * std::max(1.0, std::fabs(det))) << "n " << n;

      // GetInverse and Solve may use their own matrix as work space, so each gets a fresh copy and
      // a stays intact for the next check.
      Mat copy(a), inv;
      ASSERT_TRUE(copy.GetInverse(inv));
      EXPECT_EQ(inv.NRows(), n);
      EXPECT_EQ(inv.NCols(), n);
      EXPECT_LT((ToEigen(inv) - e.inverse()).cwiseAbs().maxCoeff(), 1e-11) << "n " << n;

      Mat b(n, 1);
      Eigen::VectorXd eb(n);
      for (int k = 0; k < n; ++k) b[k] = eb(k) = u(rng);
      Mat work(a);
      // Solve replaces the right-hand side with the solution; eb keeps the original values for
      // Eigen.
      ASSERT_TRUE(work.Solve(b));
      const Eigen::VectorXd x = e.partialPivLu().solve(eb);
      for (int k = 0; k < n; ++k) EXPECT_NEAR(b[k], x(k), 1e-12) << "n " << n << " k " << k;
    }
  }
}

TEST(Solve, ThreeByThreeLeavesItsFactors) {
  const Mat a = FromRows(3, 3, {1, 2, 0, 3, 1, 4, 0, 2, 5});
  Mat m(a), lu(a);
  Mat b = FromRows(3, 1, {5, 17, 19});  // x = (1, 2, 3)
  ASSERT_TRUE(m.Solve(b));
  int pivots[4];
  double d;
  lu.LUDecompose(pivots, d);
  // Exact equality: at this size Solve must leave the same factors in the matrix as a direct
  // LUDecompose, so callers must not expect the original coefficients afterwards.
  EXPECT_EQ(Elements(m), Elements(lu));
  EXPECT_NEAR(b[0], 1, 1e-14);
  EXPECT_NEAR(b[1], 2, 1e-14);
  EXPECT_NEAR(b[2], 3, 1e-14);
}

TEST(Solve, TwoByTwo) {
  struct Row {
    const char* why;
    Mat a;
    double b0, b1, x0, x1;
    bool matrixKept;
  };
  // First row: the determinant is 2 * 3 - 1 * 1 = 5, so x = (9 - 5) / 5 = 0.8 and (10 - 3) / 5 =
  // 1.4. Second row: after the exchange the right-hand side is (2, 1), elimination leaves 1 - 0.5
  // * 2 = 0, so the tiny pivot gives 0 and back substitution gives 2 / 2 = 1.
  const Row rows[] = {
      {"Cramer keeps the matrix", FromRows(2, 2, {2, 1, 1, 3}), 3, 5, 0.8, 1.4, true},
      // Cramer would give 0/0 here; the LU way answers as for the larger sizes.
      {"exactly singular takes LU", FromRows(2, 2, {1, 2, 2, 4}), 1, 2, 1, 0, false},
  };
  for (const Row& r : rows) {
    Mat a(r.a);
    Mat b = FromRows(2, 1, {r.b0, r.b1});
    ASSERT_TRUE(a.Solve(b)) << r.why;
    EXPECT_NEAR(b[0], r.x0, 1e-14) << r.why;
    EXPECT_NEAR(b[1], r.x1, 1e-14) << r.why;
    // Checked in both directions: the singular case must also show that the matrix was overwritten
    // by its factors.
    EXPECT_EQ(Elements(a) == Elements(r.a), r.matrixKept) << r.why;
  }
}

TEST(Solve, RefusesWhatItCannotSolveAndChangesNothing) {
  struct Row {
    const char* why;
    Mat a;
    Mat b;
  };
  const Row rows[] = {
      {"3 x 3 zero row", FromRows(3, 3, {1, 2, 3, 0, 0, 0, 4, 5, 6}), FromRows(3, 1, {1, 2, 3})},
      {"2 x 2 zero row, determinant 0", FromRows(2, 2, {0, 0, 1, 2}), FromRows(2, 1, {1, 2})},
      {"non-square", FromRows(2, 3, {1, 2, 3, 4, 5, 6}), FromRows(2, 1, {1, 2})},
      {"b shorter than the system", FromRows(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}),
       FromRows(2, 1, {1, 2})},
  };
  for (const Row& r : rows) {
    Mat a(r.a), b(r.b);
    EXPECT_FALSE(a.Solve(b)) << r.why;
    EXPECT_EQ(Elements(a), Elements(r.a)) << r.why;
    EXPECT_EQ(Elements(b), Elements(r.b)) << r.why;
  }
}

TEST(GetInverse, KnownAndDegenerateCases) {
  Mat a = FromRows(2, 2, {4, 7, 2, 6}), inv;
  ASSERT_TRUE(a.GetInverse(inv));
  // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is (6, -7, -2, 4) / 10.
  const double want[] = {0.6, -0.7, -0.2, 0.4};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(inv[k], want[k], 1e-15);

  // A zero row: false, and the target is not touched.
  Mat zero = FromRows(3, 3, {1, 2, 3, 0, 0, 0, 4, 5, 6});
  Mat out = FromRows(1, 2, {7, 8});
  EXPECT_FALSE(zero.GetInverse(out));
  EXPECT_EQ(out.NRows(), 1);
  EXPECT_EQ(Elements(out), (std::vector<double>{7, 8}));

  // Singular without a zero row: passes on the tiny pivot with very large entries.
  Mat singular = FromRows(2, 2, {1, 2, 2, 4});
  // The target still has its 1 x 2 shape from the refused call; a successful call gives it the
  // shape of the inverse.
  ASSERT_TRUE(singular.GetInverse(out));
  EXPECT_EQ(out.NRows(), 2);
  EXPECT_GT(out.NormInf(), 1e15);
}

// Each column of the inverse is the substitution of a unit vector, as Solve does it for
// one right-hand side: the same numbers, bit for bit, with row exchanges on the way.
TEST(GetInverse, ColumnsAreTheSubstitutionsOfUnitVectors) {
  QzTest::Rng rng(17);
  // Sizes start at 3 because Solve takes Cramer's rule for a regular 2 x 2 system, whose rounding
  // need not match substitution bit for bit.
  for (int n : {3, 6, 13}) {
    const Mat a = RandomWellConditioned(n, rng);
    Mat copy(a), inv;
    ASSERT_TRUE(copy.GetInverse(inv));
    for (int c = 0; c < n; ++c) {
      Mat m(a), e(n, 1);
      // Only the one entry is set; the rest of the unit vector relies on a new Mat starting out as
      // zeros.
      e[c] = 1.0;
      ASSERT_TRUE(m.Solve(e));
      for (int r = 0; r < n; ++r) EXPECT_EQ(inv.GetElem(r, c), e[r]) << n << " " << r << " " << c;
    }
  }
}

TEST(GetInverse, IntoItselfAndInvert) {
  QzTest::Rng rng(3);
  const Mat a = RandomWellConditioned(5, rng);
  Mat self(a);
  // Source and target are the same object, so the result must not overwrite factors that are still
  // being read.
  ASSERT_TRUE(self.GetInverse(self));
  Mat inv(a);
  ASSERT_TRUE(inv.Invert());
  EXPECT_EQ(Elements(self), Elements(inv));
  EXPECT_LT((ToEigen(a) * ToEigen(inv) - Eigen::MatrixXd::Identity(5, 5)).norm(), 1e-13);

  Mat zero = FromRows(2, 2, {0, 0, 1, 1});
  EXPECT_FALSE(zero.Invert());
  EXPECT_EQ(Elements(zero), (std::vector<double>{0, 0, 1, 1}));
}

TEST(GetAnySolution, FirstUsableCoefficient) {
  struct Row {
    const char* why;
    Mat c;
    double x;
    bool ok;
    std::vector<double> want;
  };
  // Each case looks for a vector whose product with the coefficients is x: the chosen coefficient
  // gets x divided by it, as in 2 / -4 = -0.5, and the other entries become 0. When none is usable
  // the call returns false, yet still writes 1 followed by zeros.
  const Row rows[] = {
      {"last coefficient", FromRows(1, 3, {0, 0, 3}), 6, true, {0, 0, 2}},
      {"first one above 1e-10 wins", FromRows(1, 3, {1e-11, -4, 2}), 2, true, {0, -0.5, 0}},
      {"none usable", FromRows(1, 3, {0, 0, 0}), 6, false, {1, 0, 0}},
      {"only the first row counts", FromRows(2, 2, {0, 0, 5, 5}), 1, false, {1, 0}},
  };
  for (const Row& r : rows) {
    Mat out(static_cast<int>(r.want.size()), 1);
    // The filler 9 exposes entries that the call fails to write, since no expected vector contains
    // it.
    out.SetAll(9.0);
    EXPECT_EQ(r.c.GetAnySolution(r.x, out), r.ok) << r.why;
    EXPECT_EQ(Elements(out), r.want) << r.why;
  }
  // A target too small for the chosen coefficient is not written past its end.
  Mat small(1, 1);
  // The chosen coefficient is the third, so 6 / 3 = 2 belongs at index 2, which a single-entry
  // target lacks. The call still returns true, so the caller has to size the target.
  EXPECT_TRUE(FromRows(1, 3, {0, 0, 3}).GetAnySolution(6, small));
  EXPECT_EQ(small[0], 0.0);
}
