/*
 * Checks the integer triple N3 and its list, the dense and sparse three-index tensors, and the
 * multi-dimensional range. Hand-worked cases fix the conventions a caller depends on: how triples
 * compare, where an element lies in memory, which indices count from zero and which from one, and
 * what an argument out of range does. The sparse tensor is also run against a std::map through a
 * long series of random writes and reads. Several tests reuse one object step by step, so their
 * lines depend on the order in which they stand.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "common/testing.h"
#include <zumbra/discrete.h>
#include <zumbra/linalg/mat.h>

#include "common/raises.h"

using Qz::CInvalidArgException;
using Qz::N3;
using Qz::Tensor3;
using Qz::Tensor3PtrSparse;

TEST(N3, ComponentWiseRelations) {
  // The relation != holds only when all three components differ, so it is not the opposite of ==:
  // for (1, 2, 3) and (1, 5, 6) both are false.
  EXPECT_FALSE(N3(1, 2, 3) != N3(1, 5, 6));
  EXPECT_TRUE(N3(1, 2, 3) != N3(4, 5, 6));
  EXPECT_TRUE(N3(1, 2, 3) == N3(1, 2, 3));
  struct Row {
    N3 a, b;
    bool lt, le, gt, ge;
  };
  // An ordering must hold in each component. The third row has 1 < 2 but 5 > 3, so none of the
  // four relations is true.
  const Row rows[] = {{{1, 2, 3}, {2, 3, 4}, true, true, false, false},
                      {{1, 2, 3}, {1, 3, 4}, false, true, false, false},
                      {{1, 5, 3}, {2, 3, 4}, false, false, false, false},
                      {{3, 3, 3}, {3, 3, 3}, false, true, false, true}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.a < r.b, r.lt);
    EXPECT_EQ(r.a <= r.b, r.le);
    EXPECT_EQ(r.b > r.a, r.lt);
    EXPECT_EQ(r.a > r.b, r.gt);
    EXPECT_EQ(r.a >= r.b, r.ge);
  }
  EXPECT_TRUE(N3(1, 2, 3) > 0);
  EXPECT_FALSE(N3(1, 2, 3) > 1);
  EXPECT_TRUE(N3(1, 2, 3) >= 1);
}

TEST(N3, ArithmeticAndConversions) {
  N3 a(1, 2, 3);
  a += N3(10, 20, 30);
  a -= N3(1, 1, 1);
  EXPECT_TRUE(a == N3(10, 21, 32));
  a.SetMin(N3(11, 5, 40));
  EXPECT_TRUE(a == N3(10, 5, 32));
  EXPECT_EQ(a.Prod(), 1600);
  EXPECT_EQ(a.Sum(), 47);
  a[1] = 7;
  EXPECT_EQ(a[1], 7);
  EXPECT_TRUE(QzTest::Raises([&] { a[3] = 1; }, RUNTIME_CLASS(CInvalidArgException)));

  const int raw[3] = {4, 5, 6};
  EXPECT_TRUE(N3(raw) == N3(4, 5, 6));
  // The cast picks the overload that takes a pointer; a null one gives the default triple.
  EXPECT_TRUE(N3(static_cast<const int*>(nullptr)) == N3());
  Qz::WbN3 w{7, 8, 9};
  N3 b(w);
  EXPECT_TRUE(b == N3(7, 8, 9));
  b.Set(1, 1, 1);
  b.CopyTo(w);
  EXPECT_EQ(w.j, 1);
  int out[3] = {0, 0, 0};
  b.CopyTo(out);
  b.CopyTo(static_cast<int*>(nullptr));
  b.Copy(static_cast<const int*>(nullptr));
  EXPECT_EQ(out[2], 1);
  EXPECT_FALSE(b.IsNextTo(N3(1, 1, 2)));
  EXPECT_EQ(b.DistM(N3(9, 9, 9)), 0);
}

TEST(N3, MaxMinAndSortedOnEveryOrder) {
  // Max and Min return the index of the component, not its value, and the lowest index wins a tie.
  EXPECT_EQ(N3(5, 3, 1).Max(), 0);
  EXPECT_EQ(N3(5, 3, 1).Min(), 2);
  EXPECT_EQ(N3(2, 2, 2).Max(), 0);
  EXPECT_EQ(N3(4, 1, 4).Max(), 0);
  EXPECT_EQ(N3(4, 1, 1).Min(), 1);
  EXPECT_TRUE(N3(2, 2, 2).Sorted() == N3(2, 2, 2));
  for (std::array<int, 3> v : {std::array<int, 3>{1, 3, 5}, {2, 2, 7}, {4, 9, 9}, {-3, 0, -3}}) {
    // next_permutation stops after the last order, so starting from the sorted one is what makes
    // the loop meet each distinct order once; {-3, 0, -3} is not sorted as written.
    std::sort(v.begin(), v.end());
    do {
      N3 n(v[0], v[1], v[2]);
      std::array<int, 3> s = v;
      std::sort(s.begin(), s.end());
      const N3 got = n.Sorted();
      EXPECT_TRUE(got == N3(s[0], s[1], s[2])) << v[0] << v[1] << v[2];
    } while (std::next_permutation(v.begin(), v.end()));
  }
}

TEST(N3List, UniqueElementsAndTranslation) {
  Qz::N3List l;
  l.AddUnique(N3(1, 2, 3));
  l.AddUnique(N3(1, 2, 4));
  l.AddUnique(N3(1, 2, 3));
  EXPECT_EQ(l.GetSize(), 2);
  EXPECT_EQ(l.Find(N3(1, 2, 4)), 1);
  EXPECT_EQ(l.Find(N3(9, 9, 9)), -1);
  l.Translate(N3(1, 0, -1));
  EXPECT_TRUE(l[0] == N3(2, 2, 2));
  // Declarators are initialized from left to right, so copy is taken before l is moved from.
  Qz::N3List copy = l, moved = std::move(l);
  EXPECT_EQ(copy.GetSize(), 2);
  EXPECT_EQ(moved.GetSize(), 2);
  EXPECT_TRUE(QzTest::Raises([&] { moved[2]; }, RUNTIME_CLASS(CInvalidArgException)));
}

TEST(Tensor3, LayoutAndElementTransfer) {
  Tensor3 t(2, 2, 2);
  for (int e = 0; e < 8; ++e) t.m_pData[e] = e;
  // Elem counts from zero and its last index runs slowest: the offset is k d0 d1 + i d1 + j, here
  // 4 + 2 + 0 = 6.
  EXPECT_EQ(&t.Elem(1, 0, 1), t.m_pData + 6);
  EXPECT_EQ(t(1, 1, 0), 3.0);
  EXPECT_TRUE(QzTest::Raises([&] { t.Elem(2, 0, 0); }, RUNTIME_CLASS(CInvalidArgException)));

  Tensor3 v3(2, 2, 3);
  for (int e = 0; e < 12; ++e) v3.m_pData[e] = e;
  Qz::SMat v;
  // elem and put count from one and treat the last dimension as a vector lying in one piece: (1,
  // 2) starts at value 3 and (2, 2) at value 9.
  v3.elem(v, 1, 2);
  EXPECT_EQ(v.x, 3.0);
  EXPECT_EQ(v.z, 5.0);
  v3.put(2, 2, Qz::SMat(-1, -2, -3));
  EXPECT_EQ(v3.m_pData[9], -1.0);
  EXPECT_EQ(v3.m_pData[11], -3.0);

  // d2 = 2 moves two values; d2 = 5 moves three.
  Tensor3 v2(1, 1, 2);
  v2.m_pData[0] = 10, v2.m_pData[1] = 11;
  Qz::SMat w(7, 7, 7);
  v2.elem(w, 1, 1);
  EXPECT_EQ(w.x, 10.0);
  EXPECT_EQ(w.y, 11.0);
  EXPECT_EQ(w.z, 7.0);
  v2.put(1, 1, Qz::SMat(1, 2, 3));
  EXPECT_EQ(v2.m_pData[1], 2.0);
  Tensor3 v5(1, 1, 5);
  v5 = 0.0;
  v5.put(1, 1, Qz::SMat(1, 2, 3));
  EXPECT_EQ(v5.m_pData[2], 3.0);
  EXPECT_EQ(v5.m_pData[3], 0.0);
  // Places outside the 1 by 1 grid are ignored, so the first value stays 1.
  v5.put(2, 1, Qz::SMat(9, 9, 9));
  v5.put(0, 1, Qz::SMat(9, 9, 9));
  EXPECT_EQ(v5.m_pData[0], 1.0);
}

TEST(Tensor3, ArithmeticNeedsEqualDimensions) {
  // d holds 24 values just like a, but equal counts do not make equal dimensions.
  Tensor3 a(2, 3, 4), b(2, 3, 4), c(2, 3, 5), d(1, 1, 24);
  a = 1.0;
  b = 2.0;
  c = 5.0;
  d = 7.0;
  a += b;
  a *= 2.0;
  EXPECT_EQ(a.m_pData[23], 6.0);
  a -= b;
  EXPECT_EQ(a.m_pData[0], 4.0);
  for (Tensor3* other : {&c, &d}) {
    a += *other;
    a -= *other;
  }
  for (int e = 0; e < a.GetCount(); ++e) EXPECT_EQ(a.m_pData[e], 4.0);
  Tensor3 copy(a);
  copy = 0.0;
  EXPECT_EQ(a.m_pData[5], 4.0);
}

TEST(Tensor3, DimensionsAndSlices) {
  Tensor3 t(3, 2, 4);
  double* buffer = t.m_pData;
  // 8 values fit in the buffer made for 24, so it is kept; a negative size is refused and the old
  // dimensions stay.
  t.SetDimensions(2, 2, 2);
  EXPECT_EQ(t.m_pData, buffer);
  EXPECT_EQ(t.GetCount(), 8);
  t.SetDimensions(-1, 2, 2);
  EXPECT_EQ(t.m_d0, 2);
  t.SetDimensions(3, 3, 3);
  EXPECT_EQ(t.GetCount(), 27);
  Tensor3 bad(-2, 3, 3);
  EXPECT_EQ(bad.GetCount(), 0);
  EXPECT_EQ(bad.m_pData, nullptr);

  Tensor3 s(2, 3, 2);
  for (int e = 0; e < 12; ++e) s.m_pData[e] = e;
  Qz::Mat m(2, 3, false);
  // Slices count from one, and m borrows the memory instead of copying it: slice 2 starts at 2 * 3
  // = 6, and a write through m changes s.
  s.GetCrossection(2, m);
  ASSERT_EQ(m.GetStore(), s.m_pData + 6);
  EXPECT_EQ(m.GetElem(1, 2), 11.0);
  m.Set(0, 0, -5.0);
  EXPECT_EQ(s.Elem(0, 0, 1), -5.0);
  s.GetCrossection(1, m);  // a slice lent before is simply replaced
  EXPECT_EQ(m.GetStore(), s.m_pData);
  // A slice number out of range leaves m on the slice it had.
  for (int c : {0, 3}) {
    s.GetCrossection(c, m);
    EXPECT_EQ(m.GetStore(), s.m_pData);
  }
  Qz::Mat tooBig(3, 3, false);
  s.GetCrossection(1, tooBig);
  EXPECT_EQ(tooBig.GetStore(), nullptr);
  // m still points into the buffer of s, so it lets go before it is destroyed.
  m.AttachStorage(nullptr);
  t.Reset();
  EXPECT_EQ(t.m_d2, 0);
}

TEST(Tensor3PtrSparse, DocumentedCases) {
  Tensor3PtrSparse t(2, 3, 4);
  EXPECT_EQ(t.GetSize(), 24);
  // The first two indices fold into one row number, 1 * 3 + 2 = 5, and GetIndices undoes this.
  EXPECT_EQ(t.I(1, 2), 5);
  int ij[2] = {-1, -1};
  t.GetIndices(5, ij);
  EXPECT_EQ(ij[0], 1);
  EXPECT_EQ(ij[1], 2);
  EXPECT_EQ(t.Get(1, 1, 1), 0);
  N3 idx(1, 2, 3);
  EXPECT_FALSE(t.Increment(idx));
  EXPECT_TRUE(idx == N3(1, 2, 3));
  // The third index advances only when the first two have run through, so (1, 2, 0) carries to (0,
  // 0, 1). At the last place Increment returns false and leaves the triple alone.
  idx.Set(1, 2, 0);
  EXPECT_TRUE(t.Increment(idx));
  EXPECT_TRUE(idx == N3(0, 0, 1));
  t.Set(0, 0, 2, 7);
  t.Set(0, 0, 1, 5);
  std::vector<std::int64_t> values;
  t.ListValues(values);
  EXPECT_EQ(values, (std::vector<std::int64_t>{5, 7}));
  EXPECT_EQ(t.GetDim(0), 2);
  EXPECT_EQ(t.GetDim(3), -1);
}

TEST(Tensor3PtrSparse, NoSecondDimensionMeansNoFirst) {
  // Row numbers are split by dividing by the second dimension, so a zero there leaves no rows: the
  // first becomes 0 too, and GetIndices writes nothing.
  Tensor3PtrSparse t(5, 0, 3);
  EXPECT_EQ(t.GetDim(0), 0);
  EXPECT_EQ(t.GetSize(), 0);
  N3 dims;
  t.GetDims(dims);
  EXPECT_TRUE(dims == N3(0, 0, 3));
  int d0 = -1, d1 = -1;
  t.GetCrossSize(d0, d1);
  EXPECT_EQ(d0, 0);
  EXPECT_EQ(d1, 0);
  int ij[2] = {-1, -1};
  t.GetIndices(4, ij);
  EXPECT_EQ(ij[0], -1);
  EXPECT_TRUE(t.IsSameSize(Tensor3PtrSparse(0, 0, 3)));
  // The result tells whether the dimensions changed, so equal ones and refused ones both give
  // false.
  EXPECT_FALSE(t.SetDimensions(0, 0, 3));
  EXPECT_TRUE(t.SetDimensions(2, 2, 2));
  EXPECT_FALSE(t.SetDimensions(2, 2, 2));
  EXPECT_FALSE(t.SetDimensions(-1, 2, 2));
  t.Set(9, 0, 0, 1);  // outside: nothing
  EXPECT_EQ(t.GetValueCount(), 0);
}

TEST(Tensor3PtrSparse, AgreesWithAMapUnderRandomUse) {
  QzTest::Rng rng(13);
  const int d0 = 7, d1 = 5, d2 = 11;
  Tensor3PtrSparse t(d0, d1, d2);
  std::map<std::tuple<int, int, int>, std::int64_t> oracle;
  for (int step = 0; step < 3000; ++step) {
    const int i = static_cast<int>(rng() % d0), j = static_cast<int>(rng() % d1),
              k = static_cast<int>(rng() % d2);
    const std::int64_t v = static_cast<std::int64_t>(rng()) << 20;
    t.Set(N3(i, j, k), v);  // a stored index takes the new value
    oracle[{i, j, k}] = v;
    // Compressing midway makes later writes meet storage that is already packed. With 385 places
    // and 3000 steps, many writes also hit a stored index.
    if (step % 500 == 499) t.MakeCompressed();
    if (step % 97 == 0) {
      const int a = static_cast<int>(rng() % d0), b = static_cast<int>(rng() % d1),
                c = static_cast<int>(rng() % d2);
      auto it = oracle.find({a, b, c});
      ASSERT_EQ(t.Get(a, b, c), it == oracle.end() ? 0 : it->second);
    }
  }
  EXPECT_EQ(t.GetValueCount(), static_cast<std::int64_t>(oracle.size()));
  // ListValues runs row by row (row = i d1 + j), columns in order: the map's order by (i, j, k).
  std::vector<std::int64_t> values, want;
  t.ListValues(values);
  for (auto& [key, v] : oracle) want.push_back(v);
  EXPECT_EQ(values, want);
  Tensor3PtrSparse copy;
  copy = t;
  t.MakeCompressed();
  EXPECT_TRUE(t.IsCompressed());
  N3 idx;
  int visited = 0;
  // The body runs before Increment, so the last place is visited too.
  do {
    auto it = oracle.find({idx.i, idx.j, idx.k});
    ASSERT_EQ(t.GetAt(idx), it == oracle.end() ? 0 : it->second);
    ASSERT_EQ(copy.GetAt(idx), t.GetAt(idx));
    ++visited;
  } while (t.Increment(idx));
  EXPECT_EQ(visited, d0 * d1 * d2);
  t.Clear();
  EXPECT_EQ(t.GetValueCount(), 0);
  EXPECT_EQ(t.GetSize(), d0 * d1 * d2);
  Tensor3PtrSparse other(1, 2, 3);
  other.Set(0, 1, 2, 4);
  // Copy takes over the dimensions only: no values come along, and the old one is dropped.
  other.Copy(copy);
  EXPECT_TRUE(other.IsSameSize(copy));
  EXPECT_EQ(other.GetValueCount(), 0);
}

TEST(RangeMultiDim, SetFullReachesEveryInterval) {
  Qz::RangeMultiDim r(3);
  EXPECT_EQ(r.GetCount(), 3);
  EXPECT_TRUE(r[1].IsEmpty());
  Qz::RangeMulti& base = r;
  // Called through the base class, SetFull must still reach the intervals of the derived object,
  // which start out empty.
  base.SetFull();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(r[i].IsFull());
  Qz::RangeMultiDim copy(r);
  copy[0].Set(0, 1);
  EXPECT_TRUE(r[0].IsFull());
  EXPECT_EQ(Qz::RangeMultiDim(-2).GetCount(), 0);
}
