// The suite's sample table: growth, positions, inserts and drops, and access outside the
// samples.
#include <gtest/gtest.h>

#include <cmath>

#include <zumbra/suite/base/range.h>
#include <zumbra/suite/base/table.h>

using Qz::DoubleBoolPair;
using Qz::Table;

namespace {

// A full table of n explicit samples i at position i / 10 with value i.
Table<double> Full(std::int64_t n) {
  Table<double> t;
  t.SetSize(n);
  for (std::int64_t i = 0; i < n; ++i) t.SetX(i, i / 10.0), t.SetValue(i, static_cast<double>(i));
  return t;
}

TEST(Table, InsertGrowsFullTablesByAtLeastOne) {
  struct Row {
    std::int64_t n, grown;
  };
  // A full one-sample table used to "grow" to 2 * 1 - 1 = 1 and write past its end.
  const Row rows[] = {{0, 16}, {1, 2}, {2, 3}, {5, 9}};
  for (Row const& r : rows) {
    Table<double> t = Full(r.n);
    ASSERT_EQ(t.GetCapacity(), r.n);
    for (std::int64_t at : {std::int64_t{0}, r.n / 2, r.n}) {
      Table<double> u = t;
      ASSERT_TRUE(u.Insert(at, -1, -7)) << r.n << " at " << at;
      EXPECT_EQ(u.GetCapacity(), r.grown) << r.n;
      ASSERT_EQ(u.GetCount(), r.n + 1);
      // The samples before `at` stay, the new one is at `at`, the later ones moved up.
      for (std::int64_t i = 0; i <= r.n; ++i) {
        double const want = i < at ? i : (i == at ? -7 : i - 1);
        EXPECT_EQ(u.GetValue(i), want) << r.n << " at " << at << " sample " << i;
        EXPECT_EQ(u.GetX(i), i == at ? -1 : want / 10.0);
      }
      EXPECT_EQ(u.GetXFirst(), at == 0 ? -1 : 0);
    }
  }
  Table<double> t;
  EXPECT_FALSE(t.Insert(1, 0, 0));  // past the end
  EXPECT_FALSE(t.Insert(-1, 0, 0));
  EXPECT_EQ(t.GetCount(), 0);
}

TEST(Table, PositionsUniformThenExplicit) {
  Table<DoubleBoolPair> t;
  t.SetSize(4);
  t.SetUniform(2, 0.5);
  EXPECT_TRUE(t.IsUniform());
  EXPECT_EQ(t.GetX(3), 3.5);
  EXPECT_EQ(t.GetXLast(), 3.5);
  EXPECT_EQ(t.GetValue(2).value, 0);  // defined, not left over
  EXPECT_FALSE(t.GetValue(2).flag);
  ASSERT_TRUE(t.SetX(1, 9));  // the uniform positions are written out first
  EXPECT_FALSE(t.IsUniform());
  EXPECT_EQ(t.GetX(0), 2);
  EXPECT_EQ(t.GetX(1), 9);
  EXPECT_EQ(t.GetX(2), 3);
  ASSERT_TRUE(t.SetX(3, 8));
  EXPECT_EQ(t.GetXLast(), 8);
  ASSERT_TRUE(t.SetX(0, 1));
  EXPECT_EQ(t.GetXFirst(), 1);
  EXPECT_FALSE(t.SetX(4, 0));
  EXPECT_TRUE(std::isnan(t.GetX(4)));
  EXPECT_TRUE(std::isnan(t.GetX(-1)));
  EXPECT_FALSE(t.SetValue(4, {1, true}));
  EXPECT_EQ(t.GetValue(-3).value, 0);
}

TEST(Table, SetSizeKeepsSamplesAndDropFirstMovesDown) {
  Table<double> t = Full(3);
  ASSERT_TRUE(t.SetSize(40));
  EXPECT_EQ(t.GetCapacity(), 40);
  EXPECT_EQ(t.GetValue(2), 2);
  EXPECT_EQ(t.GetX(2), 0.2);
  EXPECT_EQ(t.GetValue(39), 0);
  EXPECT_FALSE(t.SetSize(-1));
  EXPECT_EQ(t.GetCount(), 40);
  t.SetSize(3);
  Table<double> const copy = t;  // deep: later changes stay here
  t.DropFirst(2);
  EXPECT_EQ(t.GetCount(), 1);
  EXPECT_EQ(t.GetValue(0), 2);
  EXPECT_EQ(t.GetXFirst(), 0.2);
  EXPECT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetValue(0), 0);
  t.DropFirst(0);
  EXPECT_EQ(t.GetCount(), 1);
  t.DropFirst(5);
  EXPECT_EQ(t.GetCount(), 0);
  Table<double> moved = Full(4);
  Table<double> to = std::move(moved);
  EXPECT_EQ(to.GetCount(), 4);
  EXPECT_EQ(to.GetX(3), 0.3);
  EXPECT_EQ(moved.GetCount(), 0);  // NOLINT: the moved-from table is empty, not broken
  EXPECT_TRUE(moved.Insert(0, 1, 2));
}

TEST(RangeGetPoint, EqualStepsEndOnTheUpperEnd) {
  const Qz::Range r(0.1, 0.7);
  EXPECT_EQ(r.GetPoint(0, 6), 0.1);
  EXPECT_EQ(r.GetPoint(6, 6), 0.7);
  EXPECT_NEAR(r.GetPoint(3, 6), 0.4, 1e-16);
  EXPECT_EQ(r.GetPoint(0, 0), 0.1);  // one sample: the lower end
  EXPECT_EQ(r.GetPoint(0.5), 0.4);
}

}  // namespace
