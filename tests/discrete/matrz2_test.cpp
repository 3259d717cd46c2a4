/*
 * Checks the bit-packed MatrZ2 and VectZ2 against Dense, which is addressed element by element,
 * and against Eigen where the result is a real number. A typical test builds a Dense, converts it
 * with ToZ2, runs the operation, and converts back with Dense::Of to compare with the same
 * operation done on the Dense side. Random cases use fixed seeds, and several put their input in a
 * scoped trace so that a failure shows it. Many tests also pass arguments that do not fit and
 * expect the target to stay as it was.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "common/testing.h"
#include <zumbra/discrete.h>
#include <zumbra/linalg/mat.h>

#include "discrete/z2_oracle.h"

using Qz::MatrZ2;
using Qz::VectZ2;
using QzTest::Dense;

namespace {

// The width is taken from the first row, so the list must not be empty and no row may be longer
// than the first.
MatrZ2 FromRows(std::initializer_list<std::initializer_list<int>> rows) {
  Dense d(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
  int i = 0;
  for (auto& row : rows) {
    int j = 0;
    for (int v : row) d.at(i, j++) = static_cast<std::uint8_t>(v);
    ++i;
  }
  return d.ToZ2();
}

// TempDir ends in a separator, so the name is appended directly.
std::string TempPath(char const* name) {
  return testing::TempDir() + name;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(std::string const& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(MatrZ2Storage, BitLayoutIsRowMajorUnpaddedLowBitFirst) {
  MatrZ2 m(3, 5);
  EXPECT_EQ(m.GetByteCount(), 2);
  m.Set(1, 0, 1);  // bit 5
  m.Set(2, 4, 3);  // bit 14; only the lowest bit of 3 is kept
  unsigned char out[2] = {0xFF, 0xFF};
  m.CopyTo(out);
  // Bit 5 is 0x20 of byte 0, and bit 14 is bit 6 of byte 1, 0x40. Since out began as all ones,
  // this also shows that the unused bit 15 is written as zero.
  EXPECT_EQ(out[0], 0x20);
  EXPECT_EQ(out[1], 0x40);
  // The lowest bit of 2 is 0, so this clears the element.
  m.Set(2, 4, 2);
  EXPECT_EQ(m.GetElem(2, 4), 0);
}

TEST(MatrZ2Storage, ByteFormsRoundTrip) {
  QzTest::Rng rng(7);
  for (auto [r, c] : {std::pair{3, 5}, {8, 8}, {13, 17}, {64, 64}, {1, 100}}) {
    int const nBytes = (r * c + 7) / 8;
    std::vector<unsigned char> bytes(static_cast<size_t>(nBytes));
    for (auto& b : bytes) b = static_cast<unsigned char>(rng());
    // Clears the bits past the last element, so that the byte comparison below concerns matrix
    // bits only. For 3 x 5, 15 % 8 = 7 and the mask is 0x7F.
    if ((r * c) % 8) bytes.back() &= static_cast<unsigned char>((1u << ((r * c) % 8)) - 1);
    SCOPED_TRACE("bytes " + QzTest::FullBytes(bytes.data(), bytes.size()));
    MatrZ2 m(r, c, bytes.data());
    for (int k = 0; k < r * c; ++k)
      ASSERT_EQ(m.GetElem(k / c, k % c), (bytes[k / 8] >> (k % 8)) & 1) << r << "x" << c;
    std::vector<unsigned char> back(bytes.size());
    m.CopyTo(back.data());
    EXPECT_EQ(back, bytes);
    MatrZ2 n(r, c);
    n.Copy(bytes.data());
    EXPECT_TRUE(n == m);
    MatrZ2 copy(m), assigned;
    assigned = m;
    EXPECT_TRUE(copy == m && assigned == m);
    EXPECT_TRUE(copy.OwnsData());
  }
}

TEST(MatrZ2Storage, NoBufferAndAttachedData) {
  MatrZ2 none(4, 4, nullptr);
  EXPECT_EQ(none.GetData(), nullptr);
  EXPECT_EQ(none.GetElem(1, 1), 0);
  none.Set(1, 1, 1);  // lost: no buffer
  EXPECT_TRUE(none.IsZero());

  unsigned char bytes[2] = {0, 0};
  none.AttachData(bytes);
  EXPECT_FALSE(none.OwnsData());
  none.Set(1, 1, 1);  // bit 5
  EXPECT_EQ(bytes[0], 0x20);
  none.SetIdentity();
  // The diagonal of a 4 x 4 matrix is bits 0, 5, 10 and 15: 0x21 in the first byte, 0x84 in the
  // second.
  EXPECT_EQ(bytes[0], 0x21);
  EXPECT_EQ(bytes[1], 0x84);
  // The bytes stay the caller's: a copy owns its own.
  MatrZ2 copy(none);
  copy.Clear();
  EXPECT_EQ(bytes[0], 0x21);

  // A product of the same byte count stays in the caller's bytes, here 3 x 3 into 3 x 5.
  QzTest::Rng rng(1);
  Dense a = Dense::Random(3, 3, rng), b = Dense::Random(3, 5, rng);
  // 3 x 3 needs 9 bits and 3 x 5 needs 15, so both take these two bytes.
  unsigned char two[2] = {0, 0};
  MatrZ2 m(3, 3, nullptr);
  m.AttachData(two);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.Set(i, j, a.at(i, j));
  m *= b.ToZ2();
  EXPECT_FALSE(m.OwnsData());
  EXPECT_TRUE(Dense::Of(m) == QzTest::Mul(a, b));
  // Reading the caller's bytes as 3 x 5 proves that the product was written there.
  EXPECT_TRUE(MatrZ2(3, 5, two) == m);
}

TEST(MatrZ2Storage, ConstructChecksTheBufferItKeeps) {
  MatrZ2 m(4, 4);
  m.SetIdentity();
  m.Construct(2, 8, nullptr);  // same 2 bytes, read as 2 x 8
  EXPECT_EQ(m.GetRows(), 2);
  EXPECT_EQ(m.GetCols(), 8);
  // The bits are kept and only their addressing changes: bits 0 and 5 of the old diagonal are now
  // columns 0 and 5 of row 0.
  EXPECT_EQ(m.GetElem(0, 0), 1);
  EXPECT_EQ(m.GetElem(0, 5), 1);
  m.Construct(10, 10, nullptr);  // 13 bytes do not fit in 2: nothing
  EXPECT_EQ(m.GetRows(), 2);
  m.Construct(-1, 3, nullptr);
  EXPECT_EQ(m.GetRows(), 2);
  // Only the first byte is ones; the other twelve are zero. Row 0 is therefore set up to column 7
  // and clear from column 8.
  unsigned char bytes[13] = {0xFF};
  m.Construct(10, 10, bytes);
  EXPECT_EQ(m.GetRows(), 10);
  EXPECT_EQ(m.GetElem(0, 7), 1);
  EXPECT_EQ(m.GetElem(0, 8), 0);
  MatrZ2 negative(-3, 2);
  EXPECT_EQ(negative.GetRows(), 0);
}

TEST(MatrZ2Storage, RowAndColumnData) {
  QzTest::Rng rng(3);
  // With 16 columns each row starts on a byte boundary, so column j is bit j % 8 of byte j / 8 of
  // the row data.
  Dense d = Dense::Random(5, 16, rng);
  MatrZ2 m = d.ToZ2();
  for (int i = 0; i < 5; ++i) {
    unsigned char const* row = m.GetRowData(i);
    ASSERT_NE(row, nullptr);
    for (int j = 0; j < 16; ++j) EXPECT_EQ((row[j / 8] >> (j % 8)) & 1, d.at(i, j));
  }
  EXPECT_EQ(m.GetRowData(5), nullptr);
  for (int j = 0; j < 16; ++j) {
    // Starting from all ones shows that the three bits above the five rows are cleared, not left
    // over.
    unsigned char col = 0xFF;
    m.GetColumnData(j, &col);
    for (int i = 0; i < 5; ++i) EXPECT_EQ((col >> i) & 1, d.at(i, j));
    EXPECT_EQ(col >> 5, 0);
  }
  unsigned char untouched = 0xAB;
  m.GetColumnData(16, &untouched);
  EXPECT_EQ(untouched, 0xAB);
}

TEST(MatrZ2Storage, BlockCopyOnlyWhereItFits) {
  QzTest::Rng rng(5);
  Dense big = Dense::Random(6, 7, rng), small = Dense::Random(3, 4, rng);
  MatrZ2 m = big.ToZ2();
  // The block ends exactly at column 3 + 4 = 7, the last position that fits across.
  m.Copy(2, 3, small.ToZ2());
  Dense want = big;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) want.at(2 + i, 3 + j) = small.at(i, j);
  EXPECT_TRUE(Dense::Of(m) == want);
  // The 3 x 4 block fits at rows 0 to 3 and columns 0 to 3, and each of these positions is one
  // step outside on one side. Nothing may be written, not even the part that would fit.
  for (auto [r, c] : {std::pair{4, 3}, {2, 4}, {-1, 0}, {0, -1}}) {
    m.Copy(r, c, small.ToZ2());
    EXPECT_TRUE(Dense::Of(m) == want) << r << "," << c;
  }
}

TEST(MatrZ2Storage, RealMatrixBridge) {
  Qz::Mat a(2, 3);
  // Each value is rounded and its parity kept: 2.4 gives 2 and so 0, 2.6 gives 3 and so 1, and the
  // odd values -1 and 7 give 1.
  double const v[] = {2.4, 2.6, -1.0, 0.5, -0.5, 7.0};
  for (int k = 0; k < 6; ++k) a.GetStore()[k] = v[k];
  MatrZ2 m(2, 3);
  m.Copy(a);
  // Halves round away from zero: 0.5 -> 1, -0.5 -> -1, both odd.
  EXPECT_TRUE(Dense::Of(m) == Dense::Of(FromRows({{0, 1, 1}, {1, 1, 1}})));
  MatrZ2 other(3, 2);
  other.Copy(a);  // dimensions differ: nothing
  EXPECT_TRUE(other.IsZero());
  Qz::Mat back;
  m.ToMatr(back);
  ASSERT_EQ(back.NRows(), 2);
  ASSERT_EQ(back.NCols(), 3);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(back.GetStore()[k], m.GetElem(k / 3, k % 3) ? 1.0 : 0.0);
}

TEST(MatrZ2Storage, SaveWritesHexOrRawBytes) {
  QzTest::Rng rng(11);
  MatrZ2 m = Dense::Random(7, 9, rng).ToZ2();
  std::vector<unsigned char> bytes(static_cast<size_t>(m.GetByteCount()));
  m.CopyTo(bytes.data());

  const std::string raw = TempPath("z2_raw.bin"), hex = TempPath("z2_hex.txt");
  ASSERT_TRUE(m.Save(raw.c_str(), false));
  // The raw form is the packed bytes alone, with no header, so whoever loads it must know the
  // dimensions.
  EXPECT_EQ(ReadFile(raw), std::string(bytes.begin(), bytes.end()));
  // The string returned by ReadFile dies at the end of this statement, so the comparison below
  // relies on the matrix having copied the bytes.
  MatrZ2 loaded(7, 9, reinterpret_cast<unsigned char*>(ReadFile(raw).data()));
  EXPECT_TRUE(loaded == m);

  ASSERT_TRUE(m.Save(hex.c_str(), true));
  const std::string text = ReadFile(hex);
  // Two digits per byte, high digit first, with no separators or line ends.
  ASSERT_EQ(text.size(), 2 * bytes.size());
  for (size_t b = 0; b < bytes.size(); ++b)
    EXPECT_EQ(std::stoi(text.substr(2 * b, 2), nullptr, 16), bytes[b]);
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  EXPECT_FALSE(m.Save(nullptr, true));
  EXPECT_FALSE(m.Save((testing::TempDir() + "no/such/dir/m.bin").c_str(), false));
  std::remove(raw.c_str());
  std::remove(hex.c_str());
}

TEST(MatrZ2Algebra, ProductMatchesBitByBitOracle) {
  // Mod 2 the corner of this square is 1 + 1 = 0, so the matrix is its own inverse.
  EXPECT_TRUE((FromRows({{1, 1}, {0, 1}}) * FromRows({{1, 1}, {0, 1}})).IsIdentity());
  QzTest::Rng rng(42);
  struct Case {
    int n, m, p;
    double density;
  };
  // Sizes 63, 64 and 65 put the row ends just before, on and just after a multiple of 64 bits, and
  // the inner sizes 257 and 300 make rows that span several such groups.
  const Case cases[] = {{1, 1, 1, 0.5},     {3, 5, 7, 0.5},     {8, 8, 8, 0.5},
                        {63, 65, 64, 0.5},  {64, 64, 64, 0.5},  {100, 130, 70, 0.3},
                        {33, 257, 31, 0.9}, {5, 300, 129, 0.1}, {1, 64, 1, 0.5}};
  for (Case const& k : cases) {
    Dense a = Dense::Random(k.n, k.m, rng, k.density), b = Dense::Random(k.m, k.p, rng, k.density);
    SCOPED_TRACE("a " + QzTest::Full(a) + " b " + QzTest::Full(b));
    MatrZ2 za = a.ToZ2(), zb = b.ToZ2();
    MatrZ2 c = za * zb;
    ASSERT_EQ(c.GetRows(), k.n);
    ASSERT_EQ(c.GetCols(), k.p);
    EXPECT_TRUE(Dense::Of(c) == QzTest::Mul(a, b)) << k.n << "x" << k.m << "x" << k.p;
    // Must follow the checks on c, because it overwrites the left factor.
    za *= zb;
    EXPECT_TRUE(za == c);
  }
}

TEST(MatrZ2Algebra, MismatchedProductsDoNothing) {
  // The inner dimensions 4 and 5 differ: the product operator answers with a 0 x 0 matrix, while
  // the in-place forms leave their target alone.
  MatrZ2 a(3, 4), b(5, 2);
  a.SetIdentity();
  MatrZ2 c = a * b;
  EXPECT_EQ(c.GetRows(), 0);
  EXPECT_EQ(c.GetCols(), 0);
  MatrZ2 before(a);
  a *= b;
  EXPECT_TRUE(a == before);
  MatrZ2 notSquare(3, 4);
  a.MultLeft(notSquare);
  EXPECT_TRUE(a == before);
}

TEST(MatrZ2Algebra, MultLeftAndInPlaceProducts) {
  QzTest::Rng rng(9);
  Dense m = Dense::Random(70, 70, rng), x = Dense::Random(70, 13, rng);
  MatrZ2 zx = x.ToZ2();
  // The argument goes on the left: zx becomes m * zx and keeps its 70 x 13 shape.
  zx.MultLeft(m.ToZ2());
  EXPECT_TRUE(Dense::Of(zx) == QzTest::Mul(m, x));
  MatrZ2 sq = m.ToZ2();
  // The matrix is its own argument here, so no element may be overwritten while it is still needed
  // as input.
  sq.MultLeft(sq);
  EXPECT_TRUE(Dense::Of(sq) == QzTest::Mul(m, m));
  MatrZ2 sq2 = m.ToZ2();
  sq2 *= sq2;
  EXPECT_TRUE(sq2 == sq);

  VectZ2 v(70);
  for (int i = 0; i < 70; ++i) v.Set(i, static_cast<int>(rng() & 1));
  // Taken before MultLeft replaces v, since the expected product needs the old vector.
  Dense dv = Dense::Of(v);
  v.MultLeft(m.ToZ2());
  EXPECT_TRUE(Dense::Of(v) == QzTest::Mul(m, dv));
}

TEST(MatrZ2Algebra, MultVectIsTheRealProduct) {
  QzTest::Rng rng(4);
  Dense d = Dense::Random(5, 3, rng);
  MatrZ2 m = d.ToZ2();
  Eigen::MatrixXd e(5, 3);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) e(i, j) = d.at(i, j);
  Eigen::Vector3d x(0.5, -2.0, 3.25);
  // MultVect works in place, reading one number per column and writing one per row, so the buffer
  // must hold the larger count, here 5. The 99s would spoil the result if they were read as input.
  std::vector<double> v = {x[0], x[1], x[2], 99, 99};
  m.MultVect(v.data());
  // The sums are real, not mod 2: a row of three ones would give 0.5 - 2 + 3.25 = 1.75.
  Eigen::VectorXd want = e * x;
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(v[static_cast<size_t>(i)], want[i]);
  m.MultVect(nullptr);
}

TEST(MatrZ2Algebra, IdentityTransposeAndUpperTriangle) {
  MatrZ2 tall(5, 3), wide(3, 5);
  tall.SetIdentity();
  wide.SetIdentity();
  for (MatrZ2* m : {&tall, &wide})
    for (int i = 0; i < m->GetRows(); ++i)
      for (int j = 0; j < m->GetCols(); ++j) EXPECT_EQ(m->GetElem(i, j), i == j ? 1 : 0);
  EXPECT_FALSE(tall.IsIdentity());
  // An empty matrix counts as an identity, but a 5 x 3 one with ones on its diagonal does not.
  EXPECT_TRUE(MatrZ2().IsIdentity());

  QzTest::Rng rng(8);
  Dense d = Dense::Random(37, 37, rng);
  MatrZ2 m = d.ToZ2();
  m.Transpose();
  EXPECT_TRUE(Dense::Of(m) == QzTest::Transposed(d));
  Dense r = Dense::Random(3, 4, rng);
  MatrZ2 rect = r.ToZ2();
  rect.Transpose();
  // A matrix that is not square is left as it was, not turned into 4 x 3.
  EXPECT_TRUE(Dense::Of(rect) == r);

  // 4 * 3 / 2 = 6 elements lie above the diagonal; a matrix that is not square answers -1.
  EXPECT_EQ(MatrZ2(4).GetUpperSize(), 6);
  EXPECT_EQ(MatrZ2(2, 3).GetUpperSize(), -1);
  MatrZ2 u(3);
  u.SetIdentity();
  // The bits go row by row to (0, 1), (0, 2) and (1, 2); the diagonal keeps the ones from
  // SetIdentity.
  unsigned char const bits = 0x05;  // 1, 0, 1
  u.InjectUpper(&bits);
  EXPECT_TRUE(Dense::Of(u) == Dense::Of(FromRows({{1, 1, 0}, {0, 1, 1}, {0, 0, 1}})));
  MatrZ2 rectU(2, 3);
  rectU.InjectUpper(&bits);
  EXPECT_TRUE(rectU.IsZero());
}

// The real determinant is kept as it is; the Z2 answers come from elimination mod 2.
TEST(MatrZ2Determinant, DocumentedSmallCases) {
  // The real determinant is 1 * 1 + 1 * 1 = 2, which is even. The matrix is thus invertible over
  // the reals but not mod 2, where its rows add up to zero.
  MatrZ2 a = FromRows({{1, 1, 0}, {0, 1, 1}, {1, 0, 1}});
  EXPECT_DOUBLE_EQ(a.Det(), 2.0);
  EXPECT_EQ(a.DetZ2(), 0);
  EXPECT_FALSE(a.Invert());
  // Det marks a matrix that is not square with -1e307, whereas DetZ2 answers 0, the same as for a
  // singular one.
  EXPECT_DOUBLE_EQ(MatrZ2(2, 3).Det(), -1e307);
  EXPECT_EQ(MatrZ2(2, 3).DetZ2(), 0);
  EXPECT_EQ(MatrZ2().DetZ2(), 1);

  MatrZ2 b = FromRows({{1, 1}, {0, 1}});
  ASSERT_TRUE(b.Invert());
  EXPECT_TRUE(b == FromRows({{1, 1}, {0, 1}}));
  MatrZ2 s = FromRows({{1, 1}, {1, 1}});
  EXPECT_FALSE(s.Invert());
  // A failed inversion must leave the matrix as it was.
  EXPECT_TRUE(s == FromRows({{1, 1}, {1, 1}}));
  EXPECT_FALSE(MatrZ2(2, 3).Invert());
}

TEST(MatrZ2Determinant, RealDeterminantMatchesEigen) {
  QzTest::Rng rng(12);
  for (int n = 1; n <= 8; ++n) {
    Dense d = Dense::Random(n, n, rng);
    SCOPED_TRACE("d " + QzTest::Full(d));
    Eigen::MatrixXd e(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) e(i, j) = d.at(i, j);
    // The determinant of a matrix of zeros and ones is an integer, so the tolerance only absorbs
    // rounding.
    EXPECT_NEAR(d.ToZ2().Det(), e.determinant(), 1e-9) << n;
  }
}

TEST(MatrZ2Determinant, DetZ2AgainstBruteForceElimination) {
  QzTest::Rng rng(2024);
  // The two counts guard against a sample in which only one outcome occurs, which a constant DetZ2
  // could pass.
  int invertible = 0, singular = 0;
  for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 12, 31, 40, 42, 63, 64, 65, 100, 150}) {
    for (int rep = 0; rep < 6; ++rep) {
      Dense d = Dense::Random(n, n, rng);
      SCOPED_TRACE("d " + QzTest::Full(d));
      bool const full = QzTest::Rank(d) == n;
      EXPECT_EQ(d.ToZ2().DetZ2(), full ? 1 : 0) << n;
      (full ? invertible : singular)++;
    }
  }
  EXPECT_GT(invertible, 10);
  EXPECT_GT(singular, 10);
}

TEST(MatrZ2Determinant, InverseTimesMatrixIsIdentity) {
  QzTest::Rng rng(77);
  for (int n : {1, 2, 5, 8, 41, 42, 64, 65, 100, 200}) {
    int done = 0;
    // Only about 29 percent of large random matrices are invertible mod 2, hence up to 40 draws to
    // find two. The check on done fails if the draws run out.
    for (int rep = 0; rep < 40 && done < 2; ++rep) {
      Dense d = Dense::Random(n, n, rng);
      SCOPED_TRACE("d " + QzTest::Full(d));
      MatrZ2 a = d.ToZ2(), inv = a;
      bool const full = QzTest::Rank(d) == n;
      ASSERT_EQ(inv.Invert(), full) << n;
      if (!full) {
        EXPECT_TRUE(inv == a);  // unchanged
        continue;
      }
      EXPECT_TRUE((inv * a).IsIdentity()) << n;
      EXPECT_TRUE((a * inv).IsIdentity()) << n;
      ++done;
    }
    EXPECT_EQ(done, 2) << "no invertible sample of size " << n;
  }
}

TEST(MatrZ2Determinant, SingularByConstruction) {
  QzTest::Rng rng(5);
  Dense d = Dense::Random(64, 64, rng);
  // Row 50 becomes the sum mod 2 of rows 3 and 17, so the rank is at most 63. The dependence holds
  // mod 2 only, so the real determinant need not be zero.
  for (int j = 0; j < 64; ++j) d.at(50, j) = d.at(3, j) ^ d.at(17, j);
  MatrZ2 m = d.ToZ2();
  EXPECT_EQ(m.DetZ2(), 0);
  EXPECT_FALSE(m.Invert());
}

TEST(VectZ2Basics, ElementsAndFirstSetIndex) {
  VectZ2 v(20);
  EXPECT_EQ(v.GetNonZeroCoord(), -1);
  v.Set(13, 1);
  v.Set(17, 5);
  EXPECT_EQ(v[13], 1);
  EXPECT_EQ(v[17], 1);
  // Index 20 is one past the end and reads as 0.
  EXPECT_EQ(v[20], 0);
  EXPECT_EQ(v.GetNonZeroCoord(), 13);
  // 0x04 in the second byte is bit 10, so the vector must have at least 11 elements to see it.
  unsigned char bytes[2] = {0x00, 0x04};
  EXPECT_EQ(VectZ2(10, bytes).GetNonZeroCoord(), -1);  // bit 10 lies past the vector
  EXPECT_EQ(VectZ2(11, bytes).GetNonZeroCoord(), 10);
}

TEST(VectZ2Basics, OrthoBasis) {
  VectZ2 v(3);
  v.Set(1, 1);
  v.Set(2, 1);
  MatrZ2 b(3, 3);
  v.GetOrthoBasis(b);
  // Every row is orthogonal to v = (0, 1, 1) mod 2; for the last one, 1 + 1 = 0. There are three
  // rows but only two independent ones, so one row is a repeat.
  EXPECT_TRUE(Dense::Of(b) == Dense::Of(FromRows({{1, 0, 0}, {1, 0, 0}, {0, 1, 1}})));

  QzTest::Rng rng(21);
  for (int n : {2, 5, 16, 33}) {
    VectZ2 w(n);
    for (int i = 0; i < n; ++i) w.Set(i, static_cast<int>(rng() & 1));
    // Makes sure that w is not zero, as a zero vector leaves its target unwritten.
    w.Set(n - 1, 1);
    SCOPED_TRACE("w " + QzTest::Full(Dense::Of(w)));
    MatrZ2 basis(n, n);
    w.GetOrthoBasis(basis);
    Dense db = Dense::Of(basis);
    Dense prod = QzTest::Mul(db, Dense::Of(w));
    for (int i = 0; i < n; ++i) EXPECT_EQ(prod.at(i, 0), 0) << n;
    // The vectors orthogonal to a nonzero w form a space of dimension n - 1, so this rank means
    // that the rows span all of it.
    EXPECT_EQ(QzTest::Rank(db), n - 1) << n;
  }
  // A vector of length 3 needs three rows in the target; with two, nothing is written and the
  // marker at (0, 0) survives.
  MatrZ2 shortTarget(2, 3);
  shortTarget.Set(0, 0, 1);
  v.GetOrthoBasis(shortTarget);
  EXPECT_EQ(shortTarget.GetElem(0, 0), 1);
  EXPECT_TRUE(shortTarget.GetElem(1, 1) == 0);
  MatrZ2 untouched(3, 3);
  VectZ2(3).GetOrthoBasis(untouched);
  EXPECT_TRUE(untouched.IsZero());
}
