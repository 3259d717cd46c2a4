/*
 * Checks the matrix class Mat against values worked out by hand, against Eigen, against a plain
 * triple loop and, for files, against the raw doubles on disk. Random operands come from a
 * generator that each test seeds for itself, so the tests do not depend on their order; ToEigen
 * converts them and Diff reduces a comparison to the largest absolute deviation. In memory the
 * elements lie row by row, while files hold them column by column. Indices start at 0 or at 1
 * depending on the method, and much of the hand-worked data exists to pin that down.
 */
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>
#include "common/testing.h"
#include <zumbra/linalg.h>
#include <zumbra/module.h>

using namespace Qz;
namespace fs = std::filesystem;

namespace {

using EMat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Takes r * c draws from the generator, so adding or moving a call changes the matrices drawn
// after it in the same test.
Mat Random(QzTest::Rng& gen, int r, int c) {
  std::uniform_real_distribution<double> d(-5, 5);
  Mat m(r, c);
  for (int k = 0; k < r * c; ++k) m[k] = d(gen);
  return m;
}

using QzTest::ToEigen;

double Diff(Mat const& m, EMat const& e) {
  // Eigen must not subtract matrices of different shapes, so a mismatch returns a value that no
  // tolerance accepts. The matrices must not be empty, since maxCoeff needs at least one element.
  if (m.NRows() != e.rows() || m.NCols() != e.cols()) return 1e300;
  return (ToEigen(m) - e).cwiseAbs().maxCoeff();
}

// The list is read row by row. A shorter list leaves the rest at 0, the value a new Mat is filled
// with; a longer one would write past the end of the buffer.
Mat FromRows(int r, int c, std::initializer_list<double> v) {
  Mat m(r, c);
  int k = 0;
  for (double x : v) m[k++] = x;
  return m;
}

// A scratch directory for the file tests, removed afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps parallel test runs apart. Two TempDir objects alive in one process
    // would share a directory, and the first to go would delete the other's files.
    path = fs::temp_directory_path() / ("zmat_" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string File(char const* name) const { return (path / name).string(); }
};

void WriteDoubles(std::string const& path, std::vector<double> v, size_t extraBytes = 0) {
  // The stream is closed on return, so the bytes are in the file before a following Load opens it.
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<char const*>(v.data()),
          static_cast<std::streamsize>(v.size() * 8 + extraBytes));
}

std::vector<double> ReadDoubles(std::string const& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The integer division drops a partial double at the end: 27 bytes give 3 values. Copying the
  // bytes also avoids reading doubles through a char pointer.
  std::vector<double> v(bytes.size() / 8);
  std::memcpy(v.data(), bytes.data(), v.size() * 8);
  return v;
}

}  // namespace

TEST(MatStorage, ConstructionAndDimensions) {
  Mat m(2, 3);
  EXPECT_EQ(m.GetCount(), 6);
  EXPECT_EQ(m.NormInf(), 0);  // zero-filled
  for (int k = 0; k < 6; ++k) m[k] = k + 1;
  // Remembered to show that going from 2 x 3 to 3 x 2, six elements both times, reuses the buffer.
  // The last element, value 6, is then found at (3, 2) counted from 1.
  double const* buf = m.GetStore();
  m.SetDimensions(3, 2);
  EXPECT_EQ(m.GetStore(), buf);  // kept, with its values
  EXPECT_EQ(m(3, 2), 6);
  m.SetDimensions(4, 4);
  EXPECT_EQ(m.GetCount(), 16);
  EXPECT_EQ(m.GetStorage(), 16);
  EXPECT_EQ(m.GetDim(0), 4);
  int r = 0, c = 0;
  m.GetDimensions(r, c);
  // Packs both results into one number: 4 * 10 + 4.
  EXPECT_EQ(r * 10 + c, 44);

  Mat e;
  EXPECT_EQ(e.GetStore(), nullptr);
  EXPECT_EQ(e.GetCount(), 0);
  // A matrix built without a buffer gets one when sized, even to its own dimensions.
  Mat lazy(3, 1, false);
  EXPECT_EQ(lazy.GetStore(), nullptr);
  EXPECT_EQ(lazy.GetCount(), 0);
  // The dimensions do not change here, so a shortcut that compares only them would leave the
  // matrix without memory.
  lazy.SetDimensions(3, 1);
  ASSERT_NE(lazy.GetStore(), nullptr);
  lazy[2] = 1;
  EXPECT_EQ(lazy.GetCount(), 3);

  Mat copy(m);
  EXPECT_TRUE(copy == m);
  EXPECT_NE(copy.GetStore(), m.GetStore());
  Mat moved(std::move(copy));
  EXPECT_TRUE(moved == m);
}

TEST(MatStorage, IndexConventions) {
  Mat m(3, 4);
  for (int k = 0; k < 12; ++k) m[k] = k;
  EXPECT_EQ(m.GetElem(1, 2), 6);
  // With column -1 the first argument is the position in storage, so this reads element 4 and not
  // 4 * 4 - 1 = 15.
  EXPECT_EQ(m.GetElem(4, -1), 4);  // linear
  // Counted from 1, (2, 3) is position (2 - 1) * 4 + (3 - 1) = 6, the same element as GetElem(1,
  // 2) counted from 0.
  EXPECT_EQ(m(2, 3), 6);           // 1-based
  EXPECT_EQ(m.Element(2, 3), 6);
  EXPECT_EQ(m.GetElement(5, -1), 4);  // linear, 1-based
  // For Set the linear form is chosen by -2, unlike GetElem, where it is -1. Mixing them up writes
  // to another element without any error.
  m.Set(4, -2, 40);
  EXPECT_EQ(m[4], 40);
  m.Set(2, -1, 99);  // -1 is a column here: element 2 * 4 - 1
  EXPECT_EQ(m[7], 99);
  m.SetAt(0, -3);
  EXPECT_EQ(m(1, 1), -3);
  m.Swap(0, 11);
  EXPECT_EQ(m[11], -3);
  EXPECT_EQ(m[0], 11);
}

TEST(MatStorage, ReplicateCopyAndAssignment) {
  QzTest::Rng gen(777);
  const Mat a = Random(gen, 3, 4);
  // The target starts out larger than the source, 49 elements against 12, to show that Replicate
  // takes over the shape and does not just fill the front.
  Mat r(7, 7);
  r.Replicate(a);
  EXPECT_EQ(r.NRows(), 3);
  EXPECT_EQ(r.GetCount(), 12);
  EXPECT_TRUE(r == a);
  Mat c(1, 1);
  c.Copy(a);
  EXPECT_TRUE(c == a);

  // Into an empty matrix: takes the source's shape.
  Mat e;
  e = a;
  EXPECT_TRUE(e.IsLike(a));
  EXPECT_TRUE(e == a);
  // Into a sized one: keeps its dimensions, reads its own count from the source.
  Mat big(2, 2);
  // The four elements are taken in storage order, which here is the first row of a and not its
  // upper left 2 x 2 block.
  big = a;
  EXPECT_EQ(big.NRows(), 2);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(big[k], a[k]);
  // A smaller source is read to its end only; the rest becomes 0.
  Mat wide(3, 3);
  wide.SetAll(7);
  wide = FromRows(1, 2, {1, 2});
  EXPECT_TRUE(wide == FromRows(3, 3, {1, 2, 0, 0, 0, 0, 0, 0, 0}));
  wide = Mat(3, 1, false);  // a source without a buffer holds nothing
  EXPECT_EQ(wide.NormInf(), 0);
}

TEST(MatStorage, AttachCarriesTheElementCount) {
  QzTest::Rng gen(777);
  Mat src = Random(gen, 4, 4);
  // Computed before the buffer is shared, as the reference for a norm read through the view.
  double const norm = src.Norm();
  Mat view(2, 1, false);  // Attach does not release a buffer: start without one
  view.Attach(src);
  EXPECT_EQ(view.GetCount(), 16);
  EXPECT_DOUBLE_EQ(view.Norm(), norm);  // reads all 16, and no more
  view.SetDimensions(4, 4);             // same shape: no reallocation, no overrun
  EXPECT_EQ(view.GetStore(), src.GetStore());
  view.SetDimensions(2, 8);
  EXPECT_EQ(view.GetStore(), src.GetStore());  // 16 elements fit
  view.SetAll(1);
  // The sixteen ones were written through view but are read through src, so the norm is sqrt(16) =
  // 4.
  EXPECT_EQ(src.Norm(), 4);
  // Has to happen before the end of the test: both destructors would otherwise free the same
  // buffer.
  view.AttachStorage(nullptr);  // one owner left
  EXPECT_EQ(view.GetCount(), 0);

  Mat own(2, 3);
  // Allocated with new[] because own takes it over and frees it as an array.
  double* p = new double[6]{1, 2, 3, 4, 5, 6};
  // Must be saved before AttachStorage, which overwrites the only pointer to the old buffer.
  double* old = own.GetStore();
  own.AttachStorage(p);
  delete[] old;  // AttachStorage does not release the old buffer
  EXPECT_EQ(own(2, 3), 6);
  EXPECT_EQ(own.GetCount(), 6);
}

TEST(MatStorage, BlockCopies) {
  const Mat a = FromRows(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  Mat small(2, 4);
  small.SetAll(-1);
  // Only the overlap, two rows by three columns, is copied; the fourth column keeps its -1.
  small.CopyOld(a);
  EXPECT_TRUE(small == FromRows(2, 4, {1, 2, 3, -1, 4, 5, 6, -1}));
  Mat sq(4, 4);
  // Outside the embedded block a square target becomes an identity matrix, hence the ones at (2,
  // 2) and (3, 3).
  sq.Embed(FromRows(2, 2, {5, 6, 7, 8}));
  EXPECT_TRUE(sq == FromRows(4, 4, {5, 6, 0, 0, 7, 8, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  Mat rect(2, 3);
  rect.SetAll(4);
  // A target that is not square gets zeros outside the block, even on the diagonal, where the 4 at
  // (1, 1) is lost.
  rect.Embed(FromRows(1, 1, {2}));
  EXPECT_TRUE(rect == FromRows(2, 3, {2, 0, 0, 0, 0, 0}));

  Mat blk(4, 4);
  // The -1 stands for the last row of a. Positions count from 1 here, so (2, 3) is storage index 1
  // * 4 + 2 = 6, where the 4 arrives.
  blk.Copy(2, 3, 2, -1, 1, 2, a);  // rows 2..3, columns 1..2 of a at (2, 3)
  EXPECT_TRUE(blk == FromRows(4, 4, {0, 0, 0, 0, 0, 0, 4, 5, 0, 0, 7, 8, 0, 0, 0, 0}));

  Mat minor;
  // Unlike Copy above, the bounds count from 0, and both ends are included: rows 1 to 2 and
  // columns 0 to 1.
  a.GetMinor(1, 2, 0, 1, minor);
  EXPECT_TRUE(minor == FromRows(2, 2, {4, 5, 7, 8}));
  Mat untouched(1, 1);
  a.GetMinor(1, 0, 0, 0, untouched);  // reversed rows: nothing
  a.GetMinor(0, 3, 0, 0, untouched);  // beyond the last row: nothing
  a.GetMinor(-1, 0, 0, 0, untouched);
  EXPECT_EQ(untouched.NRows(), 1);
  EXPECT_EQ(untouched[0], 0);

  Mat tz;
  tz.ToZero(a);
  EXPECT_TRUE(tz == FromRows(3, 2, {1, 2, 1, 2, 1, 2}));
  Mat cols;
  cols.Cols(a, 2, 3);
  EXPECT_TRUE(cols == FromRows(3, 2, {2, 3, 5, 6, 8, 9}));
  Mat at(3, 4);
  // The leading 3 is the first target column, counted from 1. This form keeps the target's 3 x 4
  // shape and its other columns, while the form above sizes the target to the selection.
  at.Cols(3, a, 1, 2);
  EXPECT_TRUE(at == FromRows(3, 4, {0, 0, 1, 2, 0, 0, 4, 5, 0, 0, 7, 8}));
}

TEST(MatRowsColumns, SetAndGet) {
  Mat m(3, 3);
  double const r[3] = {1, 2, 3};
  // The overload for a plain array counts rows from 1 and the one for a Mat from 0, so this writes
  // the middle row and SetRow(2, Mat) the last.
  m.SetRow(2, r);                                  // 1-based
  m.SetRow(0, FromRows(1, 5, {7, 8, 9, 10, 11}));  // 0-based, as many as there are columns
  m.SetRow(2, FromRows(1, 1, {5}));                // a shorter source: only what it holds
  EXPECT_TRUE(m == FromRows(3, 3, {7, 8, 9, 1, 2, 3, 5, 0, 0}));
  Mat row(1, 2);
  m.GetRow(2, row);  // only what fits
  EXPECT_TRUE(row == FromRows(1, 2, {1, 2}));
  // SetColumn counts from 1 and SetCol from 0, so these two calls change the last and the first
  // column.
  m.SetColumn(3, SMat(-1, -2, -3));
  m.SetCol(0, SMat(4, 5, 6));
  EXPECT_TRUE(m == FromRows(3, 3, {4, 8, -1, 5, 2, -2, 6, 0, -3}));
  // The source has two columns, and only its first, 10, 20, 30, is used. Reading it without its
  // stride would give 10, 0, 20.
  m.SetColumn(2, FromRows(3, 2, {10, 0, 20, 0, 30, 0}));
  Mat col(3, 1);
  m.GetColumn(2, col);
  EXPECT_TRUE(col == FromRows(3, 1, {10, 20, 30}));
  // An empty target is sized by GetColumn itself; the one above already had the right shape.
  Mat fresh;
  m.GetColumn(1, fresh);
  EXPECT_TRUE(fresh == FromRows(3, 1, {4, 5, 6}));
}

TEST(MatRowsColumns, SelectColumnsUseTheSourceStride) {
  Mat m(3, 5);
  // Each element equals its storage position, so the expected values show directly where they were
  // read: row i, column c counted from 1, holds 5 * i + c - 1.
  for (int k = 0; k < 15; ++k) m[k] = k;
  Mat three;
  // Row 1 takes 5 + 4 = 9, 5 + 0 = 5 and 5 + 2 = 7. Stepping by the target's three columns would
  // begin that row with 3 + 4 = 7 instead.
  three.SelectCol(m, 5, 1, 3);
  EXPECT_TRUE(three == FromRows(3, 3, {4, 0, 2, 9, 5, 7, 14, 10, 12}));
  Mat four;
  // A column may be named twice; column 2 appears in both leading places.
  four.SelectCol(m, 2, 2, 4, 5);
  EXPECT_TRUE(four == FromRows(3, 4, {1, 1, 3, 4, 6, 6, 8, 9, 11, 11, 13, 14}));
  Mat one;
  one.SelectCol(m, 4);
  EXPECT_TRUE(one == FromRows(3, 1, {3, 8, 13}));
  Mat lin;
  // With -1 the first three stored elements are taken in order. A real first column would be 0, 5,
  // 10.
  lin.SelectCol(m, -1);
  EXPECT_TRUE(lin == FromRows(3, 1, {0, 1, 2}));
}

TEST(MatArithmetic, ProductsMatchEigen) {
  QzTest::Rng gen(777);
  for (int n : {1, 3, 4, 7}) {
    // The shapes let each product exist in its own way: a * b is n x n, s fits only on the left of
    // a and t only on the right, and both of those products keep the shape of a.
    const Mat a = Random(gen, n, n + 2), b = Random(gen, n + 2, n), s = Random(gen, n, n),
              t = Random(gen, n + 2, n + 2);
    SCOPED_TRACE("a " + QzTest::Full(a) + " b " + QzTest::Full(b) + " s " + QzTest::Full(s) +
                 " t " + QzTest::Full(t));
    EXPECT_LT(Diff(a * b, ToEigen(a) * ToEigen(b)), 1e-12) << n;
    Mat p(1, 1);
    p.Mult(a, b);
    EXPECT_LT(Diff(p, ToEigen(a) * ToEigen(b)), 1e-12) << n;
    Mat alias = s;
    alias.Mult(alias, alias);  // the operands may be the target
    EXPECT_LT(Diff(alias, ToEigen(s) * ToEigen(s)), 1e-12) << n;
    Mat left = a;
    left.MultLeft(s);
    EXPECT_LT(Diff(left, ToEigen(s) * ToEigen(a)), 1e-12) << n;
    Mat right = a;
    right.MultRight(t);
    EXPECT_LT(Diff(right, ToEigen(a) * ToEigen(t)), 1e-12) << n;
    Mat acc = a;
    acc *= b;
    EXPECT_LT(Diff(acc, ToEigen(a) * ToEigen(b)), 1e-12) << n;
    Mat tr = a;
    tr.Transpose();
    // Transposing moves values without arithmetic, so the difference must be exactly 0, while the
    // products are allowed rounding.
    EXPECT_EQ(Diff(tr, ToEigen(a).transpose()), 0) << n;
    EXPECT_NEAR(a.Prod(a), ToEigen(a).squaredNorm(), 1e-11);
    EXPECT_NEAR(a.Norm(), ToEigen(a).norm(), 1e-12);
    EXPECT_NEAR(a.NormInf(), ToEigen(a).cwiseAbs().maxCoeff(), 0);
    const Mat c = Random(gen, n, n + 2);
    SCOPED_TRACE("c " + QzTest::Full(c));
    // The matrix c has the shape of a, which b lacks, as distance, sum and difference go element
    // by element.
    EXPECT_NEAR(a.Dist(c), (ToEigen(a) - ToEigen(c)).norm(), 1e-12);
    EXPECT_LT(Diff(a + c, ToEigen(a) + ToEigen(c)), 1e-15);
    EXPECT_LT(Diff(a - c, ToEigen(a) - ToEigen(c)), 1e-15);
    EXPECT_EQ(Diff(-a, -ToEigen(a)), 0);
    EXPECT_LT(Diff(2.5 * a, 2.5 * ToEigen(a)), 1e-15);
  }
  const Mat m = Random(gen, 4, 3);
  const SMat v(1, -2, 0.5);
  EXPECT_LT(Diff(m * v, ToEigen(m) * Eigen::Vector3d(1, -2, 0.5)), 1e-12);
  Mat one(1, 1);
  one[0] = 3;
  one.Transpose();
  EXPECT_EQ(one[0], 3);
  Mat none(2, 3, false);
  none.Transpose();  // no buffer: entirely unchanged
  EXPECT_EQ(none.NRows(), 2);
  EXPECT_EQ(none.NCols(), 3);
}

// Every shape of the blocked product (blocks of four rows and eight or four columns, their
// remainders, an empty inner dimension) against the plain triple loop summed from 0 in the
// order of k: the same sums in the same order, so the same bits.
TEST(MatArithmetic, BlockedProductIsThePlainSumToTheBit) {
  QzTest::Rng gen(4242);
  // The reference adds up in the order of k from 0. Floating-point addition is not associative, so
  // any other grouping could change the last bits and fail the exact comparison below.
  auto plain = [](Mat const& a, Mat const& b, int inner, int cols) {
    Mat r(a.NRows(), cols);
    for (int i = 0; i < a.NRows(); ++i)
      for (int j = 0; j < cols; ++j) {
        double s = 0;
        for (int k = 0; k < inner; ++k) s += a.GetElem(i, k) * b.GetElem(k, j);
        r.Set(i, j, s);
      }
    return r;
  };
  // The sizes include whole blocks and leftovers: 9 rows are 4 + 4 + 1, 13 columns are 8 + 4 + 1
  // and 19 are 8 + 8 + 3.
  for (int rows : {1, 3, 4, 5, 9, 16})
    for (int inner : {1, 2, 7, 16})
      for (int cols : {3, 4, 5, 8, 12, 13, 19, 64}) {
        const Mat a = Random(gen, rows, inner), b = Random(gen, inner, cols);
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(inner) + " x " +
                     std::to_string(cols));
        const Mat want = plain(a, b, inner, cols);
        // Starts empty, so Mult has to set both the dimensions and the buffer.
        Mat p;
        p.Mult(a, b);
        ASSERT_EQ(p.NRows(), rows);
        ASSERT_EQ(p.NCols(), cols);
        for (int k = 0; k < rows * cols; ++k) ASSERT_EQ(p[k], want[k]) << k;
        // A wider right operand: MultRight keeps this matrix's columns and reads b with its
        // own stride.
        if (inner == cols) {
          Mat r = a;
          const Mat wide = Random(gen, inner, cols + 3);
          r.MultRight(wide);
          const Mat w = plain(a, wide, inner, cols);
          for (int k = 0; k < rows * cols; ++k) ASSERT_EQ(r[k], w[k]) << k;
        }
      }
}

TEST(MatArithmetic, MultIntoASmallBufferReallocates) {
  QzTest::Rng gen(777);
  const Mat a = Random(gen, 4, 4), b = Random(gen, 4, 4);
  // Has room for 4 elements where the product needs 16; without a new buffer Mult would write past
  // the end.
  Mat target(2, 2);
  target.Mult(a, b);
  EXPECT_EQ(target.GetCount(), 16);
  EXPECT_LT(Diff(target, ToEigen(a) * ToEigen(b)), 1e-12);
  Mat roomy(5, 5);
  double const* buf = roomy.GetStore();
  roomy.Mult(a, b);
  EXPECT_EQ(roomy.GetStore(), buf);  // large enough: written in place
  EXPECT_LT(Diff(roomy, ToEigen(a) * ToEigen(b)), 1e-12);
}

TEST(MatArithmetic, DimensionMismatchThrows) {
  // Both matrices hold six elements, so the error must come from comparing rows and columns and
  // not the element count.
  const Mat a(2, 3), b(3, 2);
  EXPECT_EQ(QzTest::MatrMessage([&] { a + b; }), MatrErr::kMatAddDims);
  EXPECT_EQ(QzTest::MatrMessage([&] { a - b; }), MatrErr::kMatSubDims);
  Mat s = FromRows(1, 3, {1, 2, 3});
  // The scalar operators act on each element: (1 + 1) * 2 = 4, (2 + 1) * 2 = 6, (3 + 1) * 2 = 8.
  s += 1.0;
  s *= 2.0;
  EXPECT_TRUE(s == FromRows(1, 3, {4, 6, 8}));
  s -= FromRows(1, 3, {4, 6, 8});
  EXPECT_EQ(s.NormInf(), 0);
}

TEST(MatTests, NormComparisons) {
  struct Row {
    char const* why;
    double norm, x;
    // Kept apart because == and != with a number are not opposites: == allows a tolerance, while
    // != is exact, so both hold for 2 + 1e-12. Against 0 the squared norm is compared: 9e-6 gives
    // 8.1e-11, below 1e-10, and 2e-5 gives 4e-10, above it.
    bool eq, ne;
  };
  const Row rows[] = {
      {"squared norm below 1e-10 equals 0", 9e-6, 0.0, true, false},
      {"norm 2e-5 is not 0", 2e-5, 0.0, false, true},
      {"within 1e-10 of 2, but not exactly 2", 2 + 1e-12, 2.0, true, true},
      {"exactly 2", 2, 2.0, true, false},
      {"far from 2", 2.1, 2.0, false, true},
  };
  for (Row const& r : rows) {
    // The second element stays 0, so the norm of the matrix is exactly the value put into the
    // first.
    Mat m(2, 1);
    m[0] = r.norm;
    EXPECT_EQ(m == r.x, r.eq) << r.why;
    EXPECT_EQ(m != r.x, r.ne) << r.why;
  }
}

TEST(MatTests, EqualityNeedsTheSameElementCount) {
  const Mat a = FromRows(1, 3, {1, 2, 3});
  Mat b = FromRows(1, 4, {1, 2, 3, 4});
  EXPECT_FALSE(a == b);  // a's three elements agree, but b holds four
  EXPECT_FALSE(b == a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(b != a);
  Mat c = a;
  // A deviation of 1e-11 still counts as equal, and the further 1e-9 does not.
  c[2] += 1e-11;
  EXPECT_TRUE(c == a);
  c[2] += 1e-9;
  EXPECT_FALSE(c == a);
  // Without a buffer the element count is 0 whatever the dimensions say, so a 1 x 3 matrix equals
  // one that was never sized.
  const Mat none(1, 3, false), empty;
  EXPECT_TRUE(none == empty);
  EXPECT_FALSE(a == none);
  EXPECT_FALSE(none == a);
}

TEST(MatTests, PredicatesAndExtremes) {
  const Mat empty;
  // With no elements the starting bounds of the search come back, so a caller has to check the
  // count before using the result. The argument true asks for the largest element and false for
  // the smallest.
  EXPECT_EQ(empty.GetMax(true), -1e307);
  EXPECT_EQ(empty.GetMax(false), 1e307);
  EXPECT_EQ(empty.NormInf(), 0);
  EXPECT_TRUE(empty.IsValid());
  const Mat m = FromRows(2, 2, {3, -7, 1, 2});
  EXPECT_EQ(m.GetMax(true), 3);
  EXPECT_EQ(m.GetMax(false), -7);

  // IsZero looks at the first three stored elements only, and at no more than exist.
  EXPECT_TRUE(FromRows(2, 2, {0, 1e-11, 0, 5}).IsZero(1e-10));
  EXPECT_FALSE(FromRows(2, 2, {0, 0, 1, 0}).IsZero(1e-10));
  EXPECT_TRUE(FromRows(1, 1, {1e-12}).IsZero(1e-10));
  EXPECT_FALSE(FromRows(1, 1, {1}).IsZero(1e-10));
  EXPECT_TRUE(Mat(3, 1, false).IsZero(1e-10));

  Mat id(3, 3);
  id.SetToIdentity();
  EXPECT_TRUE(id.IsIdentity());
  // An off-diagonal 1e-9 is too much for the default tolerance but not for 1e-8.
  id[1] = 1e-9;
  EXPECT_FALSE(id.IsIdentity());
  EXPECT_TRUE(id.IsIdentity(1e-8));
  // SetToIdentity accepts a rectangular matrix and sets ones on its diagonal, but IsIdentity still
  // refuses it because it is not square.
  Mat rect(2, 3);
  rect.SetToIdentity();
  EXPECT_FALSE(rect.IsIdentity());
  EXPECT_TRUE(rect == FromRows(2, 3, {1, 0, 0, 0, 1, 0}));
  EXPECT_NEAR(FromRows(3, 3, {1, 9, 9, 9, 2, 9, 9, 9, 3}).Tr(), 6, 0);

  // The squares 0.36 and 0.64 add up to 1, and the product with (0.8, -0.6) is 0.48 - 0.48 = 0.
  Mat u = FromRows(1, 2, {0.6, 0.8});
  EXPECT_TRUE(u.IsUnitary());
  EXPECT_TRUE(u.IsOrtho(FromRows(1, 2, {0.8, -0.6})));
  EXPECT_FALSE(FromRows(1, 2, {1, 1}).IsUnitary());
  Mat n = FromRows(1, 2, {3, 4});
  EXPECT_TRUE(n.Normalize());
  EXPECT_TRUE(n == u);
  // A norm within the given tolerance makes Normalize return false and leave the elements alone,
  // so a caller must look at the result before assuming unit length.
  Mat z = FromRows(1, 2, {1e-11, 0});
  EXPECT_FALSE(z.Normalize(1e-10));
  EXPECT_EQ(z[0], 1e-11);

  EXPECT_TRUE(FromRows(1, 3, {1, -2, 3 + 1e-11}).IsInteger());
  EXPECT_FALSE(FromRows(1, 3, {1, -2.5, 3}).IsInteger());
  // The bound on valid elements lies above 1e306, and 1e307 is already refused, as is a value that
  // is not a number.
  EXPECT_TRUE(FromRows(1, 2, {1e306, -1e306}).IsValid());
  EXPECT_FALSE(FromRows(1, 2, {1e307, 0}).IsValid());
  EXPECT_FALSE(FromRows(1, 2, {NAN, 0}).IsValid());
  Mat neg;
  neg.m_nRows = -1;
  EXPECT_FALSE(neg.IsValidMemoryObject());
  // With zero columns and no buffer nothing large is allocated, so the row count alone makes this
  // one invalid.
  EXPECT_FALSE(Mat(1000001, 0, false).IsValidMemoryObject());
  EXPECT_TRUE(FromRows(3, 1, {0, 0, 0}).Is3D());

  // The result counts rows from 0. The 1e-6 in row 0 is small enough to pass for zero, so the
  // search goes on to the 2 in row 1.
  EXPECT_EQ(FromRows(3, 2, {0, 1e-6, 0, 2, 0, 0}).FindNonZeroRow(), 1);
  EXPECT_EQ(FromRows(2, 2, {0, 0, 0, 0}).FindNonZeroRow(), -1);
  EXPECT_EQ(empty.FindNonZeroRow(), -1);
}

TEST(MatTests, AnyNonCollinear) {
  struct Row {
    char const* why;
    // The expected output is given for the failing case too, since the function fills its target
    // even when it returns false.
    std::vector<double> in, out;
    bool ok;
  };
  // Negating one of two significant elements changes their ratio, so (0, 2, 0, 3) and (0, -2, 0,
  // 3) are not parallel. With a single significant element negation would only reverse the
  // direction, so a 1 is put in another place instead.
  const Row rows[] = {
      {"two significant elements: the first negated", {0, 2, 0, 3}, {0, -2, 0, 3}, true},
      {"a single one: the last becomes 1", {0, 2, 0, 0}, {0, 2, 0, 1}, true},
      {"the single one is last: element 0 becomes 1", {0, 0, 0, 2}, {1, 0, 0, 2}, true},
      {"all within 1e-10: the plain copy", {1e-11, 0, -1e-12, 0}, {1e-11, 0, -1e-12, 0}, false},
      {"one element", {5}, {1}, true},
  };
  for (Row const& r : rows) {
    Mat m(1, static_cast<int>(r.in.size()));
    // Initze receives only a pointer and takes the number of elements from the matrix, so the
    // matrix must be sized to the data first.
    m.Initze(r.in.data());
    Mat out;
    EXPECT_EQ(m.GetAnyNonCollinear(out), r.ok) << r.why;
    // Stops the test on a wrong size, because the loop below would otherwise read beyond the end
    // of out.
    ASSERT_EQ(out.GetCount(), static_cast<int>(r.out.size())) << r.why;
    for (size_t k = 0; k < r.out.size(); ++k)
      EXPECT_EQ(out[static_cast<int>(k)], r.out[k]) << r.why;
  }
  // Given a size beforehand to show that an empty source empties the target as well.
  Mat out(2, 2);
  EXPECT_FALSE(Mat().GetAnyNonCollinear(out));
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(MatGeometry, RotationMatchesEigen) {
  QzTest::Rng gen(777);
  std::uniform_real_distribution<double> d(-3, 3);
  for (int k = 0; k < 50; ++k) {
    // The axis must have unit length for AngleAxisd. The order in which the three draws are
    // evaluated is up to the compiler, so a failing case is best repeated from the traced axis and
    // angle and not from the seed.
    const Eigen::Vector3d axis = Eigen::Vector3d(d(gen), d(gen), d(gen)).normalized();
    double const phi = d(gen);
    SCOPED_TRACE("axis " + QzTest::Full(QzTest::FromEigen(axis)) + " phi " + QzTest::Full(phi));
    Mat ax(3, 1);
    for (int i = 0; i < 3; ++i) ax[i] = axis(i);
    Mat r(3, 3);
    r.FindRotation(phi, ax);
    EXPECT_LT(Diff(r, Eigen::AngleAxisd(phi, axis).toRotationMatrix()), 1e-14);
    Mat r4(4, 4);
    // The 9s would show up in any element that FindRotation failed to write.
    r4.SetAll(9);
    r4.FindRotation(phi, ax);  // identity outside the 3 x 3 block
    EMat want = EMat::Identity(4, 4);
    want.topLeftCorner(3, 3) = Eigen::AngleAxisd(phi, axis).toRotationMatrix();
    EXPECT_LT(Diff(r4, want), 1e-14);

    // The inverse of a rigid transform: R^T and -R^T t.
    Mat t = r4;
    // Positions 3, 7 and 11 are the last column of the upper three rows, 4 * i + 3, which holds
    // the translation.
    t[3] = d(gen), t[7] = d(gen), t[11] = d(gen);
    SCOPED_TRACE("translation " + QzTest::Full({t[3], t[7], t[11]}));
    Mat inv = t;
    inv.OrthogonalInverse();
    // Eigen inverts the matrix in the general way, without assuming a rotation, so it is an
    // independent reference. The tolerance is wider than for the rotation, since the translation
    // adds products and sums.
    EXPECT_LT(Diff(inv, ToEigen(t).inverse()), 1e-13);
    EXPECT_TRUE((inv * t).IsIdentity(1e-13));
  }
  // A matrix that is not square is left exactly as it was.
  Mat rect = Random(gen, 2, 3), keep = rect;
  rect.OrthogonalInverse();
  EXPECT_TRUE(rect == keep);
}

TEST(MatFile, LoadsColumnMajorAndWritesItBack) {
  TempDir dir;
  // The file stores columns one after the other: 1, 2 is the first column and 3, 4 the second, so
  // the rows in memory are 1, 3 and 2, 4.
  WriteDoubles(dir.File("m4"), {1, 2, 3, 4});
  // Must be sized before Load, since the file holds bare doubles and no dimensions.
  Mat m(2, 2);
  ASSERT_EQ(m.Load(dir.File("m4").c_str()), 1);
  EXPECT_TRUE(m == FromRows(2, 2, {1, 3, 2, 4}));
  // Send2F returns the number of elements written. Its last argument is the size of the path
  // buffer, terminator included, so these tests need a fairly short temporary directory.
  ASSERT_EQ(m.Send2F(dir.path.c_str(), "back", 56), 4);
  EXPECT_EQ(ReadDoubles(dir.File("back")), (std::vector<double>{1, 2, 3, 4}));
}

TEST(MatFile, RoundTripOfRandomMatrices) {
  QzTest::Rng gen(777);
  TempDir dir;
  // The shapes with unequal sides would expose rows and columns swapped in only one of the two
  // directions.
  for (auto [r, c] : {std::pair{5, 3}, std::pair{1, 7}, std::pair{4, 4}}) {
    const Mat a = Random(gen, r, c);
    SCOPED_TRACE("a " + QzTest::Full(a));
    ASSERT_EQ(a.Send2F(dir.path.c_str(), "rt", 56), r * c);
    Mat b(r, c);
    ASSERT_EQ(b.Load(dir.File("rt").c_str()), 1);
    for (int k = 0; k < r * c; ++k) EXPECT_EQ(b[k], a[k]);  // bit-exact
  }
}

TEST(MatFile, FailuresAndShortFiles) {
  TempDir dir;
  Mat m(2, 2);
  m.SetAll(-1);
  // Load separates two failures: 0 when the file cannot be opened and -1 when it opens but reading
  // fails.
  EXPECT_EQ(m.Load(dir.File("missing").c_str()), 0);
  EXPECT_EQ(m.Load(dir.path.c_str()), -1);  // opens, but cannot be read
  EXPECT_EQ(m.NormInf(), 1);                // untouched

  // A short file fills the leading column-major positions only (a partial double is dropped).
  WriteDoubles(dir.File("short"), {10, 20, 30}, 0);
  {
    // Appended to the three doubles, this gives a file of 27 bytes, which ends inside a fourth
    // value.
    std::ofstream f(dir.File("short"), std::ios::binary | std::ios::app);
    f.write("\x01\x02\x03", 3);
  }
  ASSERT_EQ(m.Load(dir.File("short").c_str()), 1);
  // The three values go to (0, 0), (1, 0) and (0, 1). The element at (1, 1) keeps the -1 set at
  // the start, so Load does not clear the matrix first.
  EXPECT_TRUE(m == FromRows(2, 2, {10, 30, 20, -1}));

  // A file another process is reading is neither written nor emptied.
  {
    // A flock belongs to the opened file and not to the process, so this second opening conflicts
    // with the one in Send2F just as another process would.
    int const fd = ::open(dir.File("short").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(m.Send2F(dir.path.c_str(), "short", 56), 0);
    // The size still being 27 shows that the lock is tried before the file is cut to zero length;
    // opening it in a truncating mode would already have destroyed the data.
    EXPECT_EQ(fs::file_size(dir.File("short")), 3 * 8 + 3u);
    ::close(fd);
  }

  // A missing directory is not created, and a null directory is refused in the same way, with 0
  // elements written.
  EXPECT_EQ(m.Send2F((dir.path / "no_such_dir").c_str(), "f", 56), 0);
  EXPECT_EQ(m.Send2F(nullptr, "f", 56), 0);
}

TEST(MatFile, Send2FNeverWritesToACutPath) {
  QzTest::Rng gen(777);
  TempDir dir;
  const Mat m = Random(gen, 2, 2);
  const std::string d = dir.path.string();
  // Exactly filling the buffer: dir + "/" + name + terminator == size.
  const std::string fits(static_cast<size_t>(56 - 2) - d.size(), 'a');
  ASSERT_GT(fits.size(), 1u);
  EXPECT_EQ(m.Send2F(d.c_str(), fits.c_str(), 56), 4);
  EXPECT_TRUE(fs::exists(dir.path / fits));
  // One character more, or a smaller buffer: refused, and no file under any cut name.
  const std::string longer = fits + "b";
  EXPECT_EQ(m.Send2F(d.c_str(), longer.c_str(), 56), 0);
  EXPECT_EQ(m.Send2F(d.c_str(), longer.c_str(), 1000), 0);  // the buffer holds 56 at most
  // Even a name of one character needs three bytes beyond the directory: the slash, the letter and
  // the terminator. Two are not enough.
  EXPECT_EQ(m.Send2F(d.c_str(), "x", d.size() + 2), 0);
  EXPECT_EQ(m.Send2F(d.c_str(), "x", 0), 0);
  int files = 0;
  // Counting the files, and not looking for particular names, also catches one written under a
  // shortened name.
  for (auto const& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // The exact fit for the short name succeeds. It comes after the count because it adds a second
  // file.
  EXPECT_EQ(m.Send2F(d.c_str(), "x", d.size() + 3), 4);
}
