/*
 * Checks that residues stay in 0..n-1 for negative values too, and that stepping wraps around.
 */
#include <gtest/gtest.h>

#include <zumbra/suite/base/base.h>

TEST(ZGroup, ResiduesAndSteps) {
  struct Row {
    int n, i, want, min;
  };
  // GetMin takes the residue nearest zero: 3 mod 4 becomes -1, while the tie 3 mod 6 stays
  // positive. An n below 1 gives 0.
  const Row rows[] = {{4, 5, 1, 1}, {4, -1, 3, -1}, {4, -8, 0, 0}, {3, 2, 2, -1},
                      {6, 3, 3, 3}, {1, 9, 0, 0},   {0, 5, 0, 0},  {-2, 5, 0, 0}};
  for (Row const& r : rows) {
    EXPECT_EQ(Qz::ZGroup::Factorize(r.n, r.i), r.want) << r.n << " " << r.i;
    EXPECT_EQ(Qz::ZGroup::GetMin(r.n, r.i), r.min) << r.n << " " << r.i;
  }
  Qz::ZGroup g(3, 2);
  ++g;
  EXPECT_EQ(g.GetValue(), 0);
  EXPECT_TRUE(g == Qz::ZGroup(3, 6));
  EXPECT_TRUE(g != Qz::ZGroup(4, 0));
  Qz::CyclGroup<2> one(1), zero(4);
  EXPECT_EQ(one + one, zero);
  EXPECT_EQ(one * one, 1);
  EXPECT_EQ(Qz::CyclGroup<2>(-3), 1);
  ++zero;
  EXPECT_EQ(zero.GetValue(), 1);
}
