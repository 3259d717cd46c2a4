/*
 * Checks permutations stored as a list of images, where place i holds the image of i and -1 marks
 * a place without one. The helpers build a permutation from a list and read its images back, so
 * the cases compare plain vectors. Fixed examples pin down the direction of shifts and the order
 * of products; random permutations then test the group laws, and the last test ties the products
 * to those of dense and sparse permutation matrices. Calls with unusable arguments are mostly
 * expected to change nothing, while indexing out of range raises.
 */
#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/testing.h"
#include <zumbra/discrete.h>

#include "common/raises.h"

using Qz::CInvalidArgException;
using Qz::Perm;

namespace {

Perm Of(std::vector<short> v) {
  return Perm(static_cast<short>(v.size()), v.data());
}

std::vector<short> Images(Perm const& p) {
  return std::vector<short>(p.GetData(), p.GetData() + p.GetSize());
}

// The images in order, for the trace of a failing random case.
std::string Full(Perm const& p) {
  std::string s;
  for (short x : Images(p)) s += (s.empty() ? "" : " ") + std::to_string(x);
  return s;
}

// Shuffles the identity, so each image occurs exactly once.
Perm RandomPerm(short n, QzTest::Rng& rng) {
  std::vector<short> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), short(0));
  std::shuffle(v.begin(), v.end(), rng);
  return Of(v);
}

}  // namespace

TEST(Perm, DocumentedCases) {
  EXPECT_EQ(Images(Perm(3)), (std::vector<short>{0, 1, 2}));
  Perm p(3);
  // The image at place i moves to place i + k, wrapping at the end. A shift by the full size, as
  // with 4 below, changes nothing.
  p.ShiftCyclic(1);
  EXPECT_EQ(Images(p), (std::vector<short>{2, 0, 1}));
  Perm q = Of({3, 1, 0, 2});
  q.ShiftCyclic(4);
  EXPECT_EQ(Images(q), (std::vector<short>{3, 1, 0, 2}));
  q.ShiftCyclic(-1);  // one place back
  EXPECT_EQ(Images(q), (std::vector<short>{1, 0, 2, 3}));

  Perm s(6);
  // With n = 6 and k = 2 the step is 3 and the first place is 2, so images 0 and 1 go to places 2
  // and 5; the others fill the gaps in ascending order.
  s.Spread(2);
  EXPECT_EQ(Images(s), (std::vector<short>{2, 3, 0, 4, 5, 1}));

  Perm inv;
  Of({2, 0, 1}).GetInverse(inv);
  EXPECT_EQ(Images(inv), (std::vector<short>{1, 2, 0}));
  Perm prod(3);
  prod.Prod(Of({1, 2, 0}), Of({2, 0, 1}));
  EXPECT_EQ(Images(prod), (std::vector<short>{0, 1, 2}));

  Perm partial = Of({-1, 5, -1});
  // An argument of -1 searches from the beginning; anything lower finds nothing.
  EXPECT_EQ(partial.GetFirstEmpty(-1), 0);
  EXPECT_EQ(partial.GetFirstEmpty(1), 2);
  EXPECT_EQ(partial.GetFirstEmpty(3), -1);
  EXPECT_EQ(partial.GetFirstEmpty(-2), -1);
  partial.Empty();
  EXPECT_EQ(Images(partial), (std::vector<short>{-1, -1, -1}));
}

TEST(Perm, GroupIdentitiesOnRandomPermutations) {
  QzTest::Rng rng(99);
  for (short n : {1, 2, 7, 64, 1000}) {
    Perm p = RandomPerm(n, rng), q = RandomPerm(n, rng), id(n);
    SCOPED_TRACE("p " + Full(p) + " q " + Full(q));
    Perm pInv, qInv;
    p.GetInverse(pInv);
    q.GetInverse(qInv);
    Perm x(n);
    x.Prod(p, pInv);
    EXPECT_TRUE(x == id) << n;
    x.Prod(pInv, p);
    EXPECT_TRUE(x == id) << n;

    // (p then q) inverted is (q^-1 then p^-1).
    Perm pq(n), pqInv, want(n);
    pq.Prod(p, q);
    pq.GetInverse(pqInv);
    want.Prod(qInv, pInv);
    EXPECT_TRUE(pqInv == want) << n;

    // *= composes the same way as Prod, also with itself.
    Perm r = p;
    r *= q;
    EXPECT_TRUE(r == pq);
    Perm sq = p, sqWant(n);
    sqWant.Prod(p, p);
    sq *= sq;
    EXPECT_TRUE(sq == sqWant);
    // The target is also the first factor, so its old images must be read before they are
    // overwritten.
    Perm alias = p;
    alias.Prod(alias, q);
    EXPECT_TRUE(alias == pq);
    Perm self = p;
    self.GetInverse(self);
    EXPECT_TRUE(self == pInv);

    // Shifting by k and then by n - k gives the permutation back.
    Perm shifted = p;
    short const k = static_cast<short>(rng() % n);
    SCOPED_TRACE("k " + std::to_string(k));
    shifted.ShiftCyclic(k);
    for (short i = 0; i < n; ++i)
      EXPECT_EQ(shifted.GetAt(static_cast<short>((i + k) % n)), p.GetAt(i));
    shifted.ShiftCyclic(static_cast<short>(n - k));
    EXPECT_TRUE(shifted == p);
  }
}

TEST(Perm, SpreadAlwaysGivesAPermutation) {
  for (short n = 1; n <= 40; ++n)
    for (short k = 1; k < n; ++k) {
      Perm p(n);
      p.Spread(k);
      std::vector<short> v = Images(p);
      std::vector<short> sorted = v;
      std::sort(sorted.begin(), sorted.end());
      for (short i = 0; i < n; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i) << n << " " << k;
      // Image j belongs at place x + b j. For n = 7 and k = 3, b is 2 and x is 1, giving places 1,
      // 3 and 5. The last place stays below n because x reaches b only when b is 1, and then k <
      // n.
      int const b = n / k, x = (b + 1) / 2;
      for (short j = 0; j < k; ++j) EXPECT_EQ(v[static_cast<size_t>(x + b * j)], j);
    }
  Perm p(5);
  // Spread accepts only 1 <= k < n; other values leave the identity.
  for (short k : {0, -3, 5, 9}) {
    p.Spread(k);
    EXPECT_TRUE(p == Perm(5)) << k;
  }
  Perm empty;
  empty.Spread(1);
  empty.ShiftCyclic(3);
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST(Perm, SwapsAndBlockMovesCheckTheirPlaces) {
  Perm p(10);
  // Exchanges places 1 to 3 with places 6 to 8, each block keeping its inner order.
  p.SetMove(1, 6, 3);
  EXPECT_EQ(Images(p), (std::vector<short>{0, 6, 7, 8, 4, 5, 1, 2, 3, 9}));
  struct Bad {
    short a, b, count;
    char const* why;
  };
  const Bad bad[] = {{0, 2, 3, "overlapping blocks"},
                     {5, 3, 3, "overlap from above"},
                     {0, 8, 3, "second block passes the end"},
                     {8, 0, 3, "first block passes"},
                     {-1, 4, 2, "negative place"},
                     {0, 4, 0, "empty count"}};
  for (Bad const& c : bad) {
    Perm q(10);
    q.SetMove(c.a, c.b, c.count);
    EXPECT_TRUE(q == Perm(10)) << c.why;
  }
  Perm s(4);
  s.MultBySwap(0, 3);
  EXPECT_EQ(Images(s), (std::vector<short>{3, 1, 2, 0}));
  for (auto [a, b] : {std::pair<short, short>{-1, 2}, {2, 4}, {1, 1}}) s.MultBySwap(a, b);
  EXPECT_EQ(Images(s), (std::vector<short>{3, 1, 2, 0}));
}

TEST(Perm, EmptyMarksAreNeverUsedAsIndices) {
  Perm partial = Of({2, -1, 0, -1});
  Perm inv;
  // Only places 0 and 2 have images, 2 and 0, so the inverse fills just places 2 and 0.
  partial.GetInverse(inv);
  EXPECT_EQ(Images(inv), (std::vector<short>{2, -1, 0, -1}));
  Perm full = Of({3, 2, 1, 0});
  Perm a(4), b(4);
  a.Prod(partial, full);  // partial first
  EXPECT_EQ(Images(a), (std::vector<short>{1, -1, 3, -1}));
  // A mark can also turn up in the second step: 0 goes to 3, and partial has nothing at 3, so the
  // product has -1 at place 0.
  b.Prod(full, partial);
  EXPECT_EQ(Images(b), (std::vector<short>{-1, 0, -1, 2}));
  Perm c = partial;
  c *= full;
  EXPECT_TRUE(c == a);
  Perm out = Of({7, 9, 5, 0});  // images outside 0..3 mean nothing
  out.GetInverse(inv);
  EXPECT_EQ(Images(inv), (std::vector<short>{3, -1, -1, -1}));
}

TEST(Perm, SizesCopiesAndAccess) {
  EXPECT_EQ(Perm(short(-4)).GetSize(), 0);
  EXPECT_EQ(Perm(short(0)).GetData(), nullptr);
  Perm p = Of({1, 0, 2});
  Perm big(8);
  big.Copy(p);
  EXPECT_TRUE(big == p);
  big.Copy(Perm());
  EXPECT_EQ(big.GetSize(), 0);
  p.SetLength(5);
  EXPECT_EQ(Images(p), (std::vector<short>{1, 0, 2, -1, -1}));
  p.SetLength(2);
  EXPECT_EQ(Images(p), (std::vector<short>{1, 0}));
  // Length 0 is ignored, unlike copying an empty permutation, which does empty the target.
  p.SetLength(0);
  EXPECT_EQ(p.GetSize(), 2);
  p.Reset();
  EXPECT_TRUE(p == Perm(2));
  p[1] = 0;
  EXPECT_EQ(p.GetAt(1), 0);
  // GetAt answers -1 outside the range, where the index operator raises.
  EXPECT_EQ(p.GetAt(2), -1);
  EXPECT_TRUE(QzTest::Raises([&] { p[2] = 1; }, RUNTIME_CLASS(CInvalidArgException)));
  EXPECT_TRUE(QzTest::Raises([&] { p[-1] = 1; }, RUNTIME_CLASS(CInvalidArgException)));
}

TEST(Perm, PermutationMatrices) {
  Perm p = Of({2, 0, 1});
  Qz::MatrZ2 m(p);
  // Row i has its one in column p(i): row 0 in column 2, row 1 in column 0, row 2 in column 1.
  int const want[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m.GetElem(i, j), want[i][j]);
  Qz::MatrZ2 wrong(4);
  wrong.Set(p);
  EXPECT_TRUE(wrong.IsZero());

  // The matrix of (p then q) is M(p) M(q).
  QzTest::Rng rng(6);
  Perm a = RandomPerm(50, rng), b = RandomPerm(50, rng), ab(50);
  SCOPED_TRACE("a " + Full(a) + " b " + Full(b));
  ab.Prod(a, b);
  EXPECT_TRUE(Qz::MatrZ2(a) * Qz::MatrZ2(b) == Qz::MatrZ2(ab));
  Qz::MatSparce sa(a), sb(b), sab;
  sab.Prod(sa, sb);
  EXPECT_TRUE(sab == Qz::MatSparce(ab));
}
