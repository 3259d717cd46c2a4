// The free-form line's length table: lookups against a linear scan of the same table, the
// clamps at both ends, uniform tables with snapping and a zero step, and checked indices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <zumbra/suite/planix/linefreeform.h>

#include "common/raises.h"
#include "common/testing.h"

using namespace Qz;

namespace {

// Copies the parallel samples t and L into the table. SetCount has to come first, because the
// checked setters refuse an index at or past the count. L needs at least as many entries as t,
// since only the size of t bounds the loop.
void Fill(LengthTable& table, std::vector<double> const& t, std::vector<double> const& L) {
  table.SetCount(static_cast<int>(t.size()));
  for (size_t k = 0; k < t.size(); ++k) {
    table.SetParam(static_cast<int>(k), t[k]);
    table.SetLength(static_cast<int>(k), L[k]);
  }
}

// The lookup written out plainly: clamp, first segment reaching past s, interpolate.
double ScanLookup(std::vector<double> const& t, std::vector<double> const& L, double s) {
  // Needs at least one sample: n is unsigned, so n - 1 would wrap for an empty vector. For a
  // finite s the two clamps also settle a table of one sample, so the code after them may read L[k
  // + 1].
  const size_t n = t.size();
  if (s > L[n - 1] - 1e-10) return t[n - 1];
  if (s < L[0]) return t[0];
  // k stops at the first segment that ends more than 1e-10 past s, or at the last segment, as k +
  // 2 < n keeps k + 1 in range. With t = L = {0, 1, 3} and s = 2, k becomes 1 and the result is 1
  // + (2 - 1) / 2 * 2 = 2.
  size_t k = 0;
  while (k + 2 < n && L[k + 1] <= s + 1e-10) ++k;
  double const dL = L[k + 1] - L[k];
  // Segments shorter than 1e-5 in length answer with the mean parameter, which avoids dividing by
  // a dL near zero.
  if (dL * dL < 1e-10) return (t[k] + t[k + 1]) / 2;
  return t[k] + (s - L[k]) / dL * (t[k + 1] - t[k]);
}

}  // namespace

TEST(LengthTableTest, LookupCases) {
  struct Row {
    char const* why;
    std::vector<double> t, L;
    double step;  // > 0: uniform with that step; 0: uniform with a zero step; < 0: not uniform
    double s, want;
  };
  double const nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {"between samples", {0, 1, 3}, {0, 1, 3}, -1, 2, 2},
      {"at a sample", {0, 1, 3}, {0, 1, 3}, -1, 1, 1},
      {"below the first length clamps", {0, 1, 3}, {0, 1, 3}, -1, -5, 0},
      {"above the last length clamps", {0, 1, 3}, {0, 1, 3}, -1, 7, 3},
      {"within 1e-10 of the last length", {0, 1, 3}, {0, 1, 3}, -1, 3 - 5e-11, 3},
      {"NaN length gives the end", {0, 1, 3}, {0, 1, 3}, -1, nan, 3},
      {"lengths not starting at 0", {10, 20, 40}, {5, 6, 8}, -1, 7, 30},
      {"uniform, between", {0, 2, 3, 7}, {0, 1, 2, 3}, 1, 2.5, 5},
      {"uniform, snapped onto a sample", {0, 2, 3, 7}, {0, 1, 2, 3}, 1, 2 - 1e-12, 3},
      {"uniform with a zero step", {4, 5, 6}, {1, 1, 1}, 0, 1, 6},
      {"uniform with a zero step, below", {4, 5, 6}, {1, 1, 1}, 0, 0.5, 4},
      {"coinciding lengths give the mean", {0, 1, 2, 3}, {0, 1, 1 + 1e-7, 2}, -1, 1 + 5e-8, 1.5},
      {"one sample", {4}, {0}, -1, 3, 4},
  };
  for (Row const& r : rows) {
    LengthTable table;
    Fill(table, r.t, r.L);
    // The marker -1 leaves the table non-uniform; a step of 0 still calls SetUniform, so the
    // zero-step rows do reach the uniform lookup.
    if (r.step >= 0) table.SetUniform(r.step);
    EXPECT_TRUE(QzTest::NearAbs(table.LengthToParam(r.s), r.want, 1e-12)) << r.why;
  }
  // An empty table answers 0.
  EXPECT_EQ(LengthTable().LengthToParam(1), 0);
}

TEST(LengthTableTest, MatchesALinearScan) {
  QzTest::Rng rng(1501);
  for (int trial = 0; trial < 50; ++trial) {
    int const n = 2 + rng.Pick(60);
    bool const uniform = rng.Coin();
    std::vector<double> t(n), L(n);
    double const step = rng.Exp10(-4, 3);
    double tk = rng.U(-10, 10), lk = rng.U(-10, 10);
    for (int k = 0; k < n; ++k) {
      // For k = 0 the uniform branch yields 0, and the next line then stores the real start value.
      // Later uniform lengths build on it as L[0] + k * step instead of a running sum, so rounding
      // does not pile up.
      t[k] = tk, L[k] = uniform ? L[0] + k * step : lk;
      if (k == 0) L[0] = lk;
      tk += rng.U(0.01, 2), lk += rng.U(0.01, 1) * step;
    }
    SCOPED_TRACE("t " + QzTest::Full(t) + " L " + QzTest::Full(L) + " uniform step " +
                 (uniform ? QzTest::Full(step) : "none"));
    LengthTable table;
    Fill(table, t, L);
    if (uniform) table.SetUniform(step);
    for (int i = 0; i < 40; ++i) {
      // s reaches one step past both ends, so the clamps are drawn as well.
      double const s = rng.U(L[0] - step, L[n - 1] + step);
      SCOPED_TRACE("n " + std::to_string(n) + " s " + QzTest::Full(s));
      EXPECT_TRUE(QzTest::NearRel(table.LengthToParam(s), ScanLookup(t, L, s), 1e-12));
    }
  }
}

TEST(LengthTableTest, CountCapacityAndFirstLast) {
  LengthTable table;
  Fill(table, {0, 1, 2}, {0, 4, 9});
  EXPECT_EQ(table.GetCount(), 3);
  EXPECT_GE(table.GetCapacity(), 3);
  EXPECT_EQ(table.GetFirstLength(), 0);
  EXPECT_EQ(table.GetLastLength(), 9);
  // Only sample 0 remains, so the last length is now its 0 and no longer 9.
  table.SetCount(1);  // the capacity stays
  EXPECT_EQ(table.GetLastLength(), 0);
  EXPECT_GE(table.GetCapacity(), 3);
  table.SetCount(2);  // a sample past the old count starts clean
  EXPECT_EQ(table.GetParam(1), 0);
  EXPECT_EQ(table.GetLength(1), 0);
  auto const* bad = RUNTIME_CLASS(CInvalidArgException);
  EXPECT_TRUE(QzTest::Raises([&] { table.GetParam(2); }, bad));
  EXPECT_TRUE(QzTest::Raises([&] { table.SetLength(-1, 0); }, bad));
  table.SetCount(-3);
  EXPECT_EQ(table.GetCount(), 0);
}

TEST(LineFreeFormTest, RangeTableAndClassRecords) {
  LineFreeForm l(2, 5);
  RangeScalar r;
  l.GetRange(r);
  EXPECT_EQ(r, RangeScalar(2, 5));
  EXPECT_EQ(l.GetCount(), 0);
  EXPECT_EQ(l.FindLengthTable(), nullptr);
  EXPECT_EQ(l.LengthToParam(1), 2);  // no table: the range start
  auto const* bad = RUNTIME_CLASS(CInvalidArgException);
  EXPECT_TRUE(QzTest::Raises([&] { l.GetVal(0); }, bad));

  // UseLengthTable provides a table here, where FindLengthTable above still answered null.
  Fill(l.UseLengthTable(), {2, 3, 5}, {0, 1, 3});
  EXPECT_EQ(l.GetCount(), 3);
  EXPECT_EQ(l.GetVal(2), 5);
  EXPECT_TRUE(QzTest::Raises([&] { l.GetVal(3); }, bad));
  // Length 2 is halfway between 1 and 3, hence halfway between the parameters 3 and 5.
  EXPECT_EQ(l.LengthToParam(2), 4);

  LineFreeForm copy(l);  // deep: the copy's table is its own
  copy.UseLengthTable().SetParam(0, 99);
  EXPECT_EQ(l.GetVal(0), 2);
  LineFreeForm assigned;
  assigned = copy;
  // Assignment carries over both the edited table and the end of the range.
  EXPECT_EQ(assigned.GetVal(0), 99);
  EXPECT_EQ(assigned.GetB(), 5);

  EXPECT_EQ(LineFreeForm::GetThisClass(), l.GetRuntimeClass());
  EXPECT_EQ(LineFreeForm::GetThisClass()->m_pBaseClass, Elemt::GetThisClass());
  EXPECT_STREQ(l.GetRuntimeClass()->m_lpszClassName, "LineFreeForm");
  EXPECT_TRUE(l.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(l.Init());
  EXPECT_EQ(l.GetLinearLength(), 0);
}
