/*
 * Checks sparse bit matrices, which keep for each row a sorted list of the columns that hold a
 * one. Small cases are worked by hand; the random tests draw a dense matrix from a seeded
 * generator, convert it with ToSparse, run the sparse operation and compare the result with the
 * dense oracle. The helpers at the top build a matrix from column lists and turn it back into a
 * list or a dense form. Arithmetic is modulo 2, and a product whose sizes do not fit is expected
 * to leave its target alone.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "common/testing.h"
#include <zumbra/discrete.h>

#include "common/raises.h"
#include "discrete/z2_oracle.h"

using Qz::CInvalidArgException;
using Qz::MatrZ2;
using Qz::MatSparce;
using QzTest::Dense;

namespace {

std::vector<short> RowOf(const MatSparce& m, short i) {
  const MatSparce::Row& r = m.GetRow(i);
  return std::vector<short>(r.begin(), r.end());
}

Dense DenseOf(const MatSparce& s) {
  MatrZ2 z(s.GetRows(), s.GetCols());
  s.CopyTo(z);
  return Dense::Of(z);
}

// One list per row, so an empty list still makes an empty row; Set sorts the columns, whatever
// order they are written in.
MatSparce FromLists(short cols, std::vector<std::vector<short>> rows) {
  MatSparce m(static_cast<short>(rows.size()), cols);
  for (size_t i = 0; i < rows.size(); ++i)
    for (short c : rows[i]) m.Set(static_cast<short>(i), c, 1);
  return m;
}

}  // namespace

TEST(MatSparce, RowListsStaySortedWithoutRepeats) {
  MatSparce m(2, 5);
  m.Set(0, 3, 1);
  m.Set(0, 1, 1);
  EXPECT_EQ(RowOf(m, 0), (std::vector<short>{1, 3}));
  m.Insert(0, 3);  // already listed: unchanged
  // Only the parity of the value counts: 7 is odd and keeps column 1, while the 2 below is even
  // and removes column 3.
  m.Set(0, 1, 7);
  EXPECT_EQ(RowOf(m, 0), (std::vector<short>{1, 3}));
  m.Set(0, 3, 2);
  EXPECT_EQ(RowOf(m, 0), (std::vector<short>{1}));
  m.Set(0, 4, 0);  // removing an absent column
  EXPECT_EQ(RowOf(m, 0), (std::vector<short>{1}));
  for (auto [r, c] : {std::pair<short, short>{2, 0}, {-1, 0}, {0, 5}, {0, -1}}) m.Set(r, c, 1);
  EXPECT_EQ(m.GetEntryCount(), 1);
  EXPECT_EQ(m.GetElem(0, 1), 1);
  EXPECT_EQ(m.GetElem(5, 1), 0);

  MatSparce::Row row;
  for (short c : {2, 4, 9}) row.Add(c);
  EXPECT_EQ(MatSparce::Find(row, 4, 0), 1);
  // The third argument is the position where the search starts. Column 4 sits at position 1, so a
  // start at 2 misses it; a start at 3, the length of the row, is still allowed, but 4 raises.
  EXPECT_EQ(MatSparce::Find(row, 4, 2), -1);
  EXPECT_EQ(MatSparce::Find(row, 5, 0), -1);
  EXPECT_EQ(MatSparce::Find(row, 9, 3), -1);
  EXPECT_TRUE(
      QzTest::Raises([&] { MatSparce::Find(row, 4, 4); }, RUNTIME_CLASS(CInvalidArgException)));
  EXPECT_TRUE(QzTest::Raises([&] { m.GetRow(2); }, RUNTIME_CLASS(CInvalidArgException)));
}

TEST(MatSparce, MergeParity) {
  MatSparce::Row a, b, none;
  for (short c : {1, 3, 5, 8, 13}) a.Add(c);
  for (short c : {0, 3, 4, 5, 13, 20}) b.Add(c);
  EXPECT_EQ(MatSparce::Mult(a, b), 1);  // 3, 5, 13
  // Position 5 goes first, since removing position 4 before it would leave no position 5. This
  // drops 20 and 13.
  b.RemoveAt(5);
  b.RemoveAt(4);
  EXPECT_EQ(MatSparce::Mult(a, b), 0);  // 3, 5
  EXPECT_EQ(MatSparce::Mult(a, none), 0);
}

TEST(MatSparce, DocumentedProductsAndTransposes) {
  MatSparce u = FromLists(2, {{0, 1}, {1}});
  MatSparce p;
  p.Prod(u, u);
  EXPECT_TRUE(p.IsIdentity());
  MatSparce t;
  FromLists(2, {{1}, {0, 1}}).GetTransposed(t);
  EXPECT_TRUE(t == FromLists(2, {{1}, {0, 1}}));
  FromLists(3, {{2}, {}, {0}}).GetTransposed(t);
  EXPECT_TRUE(t == FromLists(3, {{2}, {}, {0}}));
  MatSparce unchanged = t;
  MatSparce().GetTransposed(t);
  EXPECT_TRUE(t == unchanged);
}

TEST(MatSparce, ProductMatchesDenseProduct) {
  QzTest::Rng rng(17);
  struct Case {
    int n, m, p;
    double density;
  };
  const Case cases[] = {{1, 1, 1, 1.0},    {5, 7, 3, 0.4},      {64, 64, 64, 0.05},
                        {64, 64, 64, 0.5}, {100, 37, 130, 0.1}, {200, 200, 200, 0.02},
                        {3, 300, 2, 0.3},  {10, 10, 10, 0.0}};
  for (const Case& c : cases) {
    Dense a = Dense::Random(c.n, c.m, rng, c.density), b = Dense::Random(c.m, c.p, rng, c.density);
    const Dense want = QzTest::Mul(a, b);
    MatSparce sa = a.ToSparse(), sb = b.ToSparse(), prod;
    prod.Prod(sa, sb);
    ASSERT_EQ(prod.GetRows(), c.n);
    ASSERT_EQ(prod.GetCols(), c.p);
    EXPECT_TRUE(DenseOf(prod) == want) << c.n << "x" << c.m << "x" << c.p;
    EXPECT_TRUE(Dense::Of(a.ToZ2() * b.ToZ2()) == want);
    // The dense comparison cannot tell in which order a row lists its columns.
    for (short i = 0; i < prod.GetRows(); ++i) {
      const std::vector<short> r = RowOf(prod, i);
      EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
    }
    // InnerProd takes its second factor already transposed: entry (i, j) is the parity of the
    // columns shared by row i of sa and row j of bt.
    MatSparce bt, inner;
    sb.GetTransposed(bt);
    EXPECT_TRUE(DenseOf(bt) == QzTest::Transposed(b));
    inner.InnerProd(sa, bt);
    EXPECT_TRUE(inner == prod);
  }
}

TEST(MatSparce, InPlaceProductsUseTheInputs) {
  QzTest::Rng rng(23);
  Dense a = Dense::Random(40, 40, rng, 0.1), b = Dense::Random(40, 40, rng, 0.1);
  MatSparce s = a.ToSparse();
  // Target and factor are one object, so the old rows must stay readable until the product is
  // finished. The same holds for alias and self below.
  s *= s;
  EXPECT_TRUE(DenseOf(s) == QzTest::Mul(a, a));
  MatSparce l = a.ToSparse();
  l.MultLeft(b.ToSparse());
  EXPECT_TRUE(DenseOf(l) == QzTest::Mul(b, a));
  MatSparce r = a.ToSparse();
  r *= b.ToSparse();
  EXPECT_TRUE(DenseOf(r) == QzTest::Mul(a, b));
  MatSparce alias = a.ToSparse();
  alias.Prod(alias, b.ToSparse());
  EXPECT_TRUE(alias == r);
  MatSparce self = a.ToSparse();
  self.GetTransposed(self);
  EXPECT_TRUE(DenseOf(self) == QzTest::Transposed(a));
}

TEST(MatSparce, MismatchedSizesDoNothing) {
  QzTest::Rng rng(29);
  // Neither a b (5 columns against 4 rows) nor b a (3 against 4) exists.
  MatSparce a = Dense::Random(4, 5, rng).ToSparse(), b = Dense::Random(4, 3, rng).ToSparse();
  MatSparce out = FromLists(2, {{1}});
  const MatSparce before = out;
  out.Prod(a, b);
  EXPECT_TRUE(out == before);
  out.InnerProd(a, b);  // a has 5 columns, b (taken as a transpose) 3
  EXPECT_TRUE(out == before);
  MatSparce sq = a;
  sq *= b;
  EXPECT_TRUE(sq == a);
  sq.MultLeft(b);
  EXPECT_TRUE(sq == a);
}

TEST(MatSparce, CopiesAndComparisons) {
  QzTest::Rng rng(31);
  MatSparce a = Dense::Random(6, 9, rng).ToSparse();
  MatSparce& ref = a;
  const MatSparce before = a;
  a = ref;
  a.Copy(ref);
  EXPECT_TRUE(a == before);
  MatSparce wider(6, 10), taller(7, 9);
  EXPECT_FALSE(MatSparce(6, 9) == wider);
  EXPECT_FALSE(MatSparce(6, 9) == taller);
  EXPECT_TRUE(MatSparce(6, 9) == MatSparce(6, 9));
  MatSparce copy;
  copy.Copy(a);
  EXPECT_TRUE(copy == a);
  copy.Set(0, 0, static_cast<short>(1 - copy.GetElem(0, 0)));
  EXPECT_FALSE(copy == a);

  MatSparce s(5, 8);
  s.SetSize(3, 4);  // keeps the lists, empties the first three
  EXPECT_EQ(s.GetRows(), 3);
  s.SetSize(-1, 4);
  EXPECT_EQ(s.GetRows(), 3);
  // A matrix wider than tall still counts as an identity. In the 6 by 4 one, rows 4 and 5 have no
  // diagonal column and stay empty, so IsIdentity is false.
  MatSparce id(4, 6);
  id.SetIdentity();
  EXPECT_TRUE(id.IsIdentity());
  MatSparce tall(6, 4);
  tall.SetIdentity();
  EXPECT_TRUE(RowOf(tall, 5).empty());
  EXPECT_FALSE(tall.IsIdentity());
  EXPECT_TRUE(MatSparce().IsIdentity());
}

TEST(MatSparce, BridgesToDenseBitMatrices) {
  QzTest::Rng rng(37);
  Dense d = Dense::Random(70, 90, rng, 0.2);
  MatSparce s(75, 100);
  s.Set(72, 99, 1);
  // The 70 by 90 block lands on rows 2 to 71 and columns 5 to 94, so the entry at (72, 99)
  // survives.
  s.Copy(d.ToZ2(), 2, 5);
  MatrZ2 z(75, 100);
  z.SetIdentity();  // overwritten wherever s has rows and columns
  s.CopyTo(z);
  for (int i = 0; i < 75; ++i)
    for (int j = 0; j < 100; ++j) {
      const bool in = i >= 2 && i < 72 && j >= 5 && j < 95;
      const int want = in ? d.at(i - 2, j - 5) : (i == 72 && j == 99 ? 1 : 0);
      ASSERT_EQ(z.GetElem(i, j), want) << i << "," << j;
    }
  // 6 + 70 passes 75 rows, 11 + 90 passes 100 columns, and -1 is negative. Such a copy is refused
  // whole, not clipped.
  for (auto [r, c] : {std::pair<short, short>{6, 5}, {2, 11}, {-1, 0}}) {
    MatSparce t(75, 100);
    t.Copy(d.ToZ2(), r, c);
    EXPECT_EQ(t.GetEntryCount(), 0) << r << "," << c;
  }
  // One row too few for s, so nothing is written; s holds 0 at (0, 0) and would have cleared that
  // 1.
  MatrZ2 small(74, 100);
  small.SetIdentity();
  s.CopyTo(small);
  EXPECT_TRUE(small.GetElem(0, 0) == 1);

  Qz::VectZ2 v(90);
  for (int i = 0; i < 90; ++i) v.Set(i, static_cast<int>(rng() & 1));
  Dense dv = Dense::Of(v);
  Dense sq = Dense::Random(90, 90, rng, 0.1);
  v.MultLeft(sq.ToSparse());
  EXPECT_TRUE(Dense::Of(v) == QzTest::Mul(sq, dv));
  Qz::VectZ2 w(91);
  w.Set(0, 1);
  w.MultLeft(sq.ToSparse());  // 90 rows are too few for 91 elements
  EXPECT_EQ(w.GetNonZeroCoord(), 0);
}
