// The shared test helpers: the seed can be replaced from the environment, and a near check
// that fails names both values in full.
#include "common/testing.h"

namespace {

TEST(SharedTestHelpers, NearChecksPrintBothValues) {
  auto r = QzTest::NearAbs(1.0, 1.0 + 1e-9, 1e-12);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("1.000000001"), std::string::npos) << r.message();
  EXPECT_TRUE(QzTest::NearRel(1e10, 1e10 + 1, 1e-9));
  EXPECT_TRUE(QzTest::NearAbs(Qz::SMat(1, 2, 3), Qz::SMat(1, 2, 3 + 1e-13), 1e-12));
}

TEST(SharedTestHelpers, SeedComesFromTheEnvironment) {
  setenv("ZUMBRA_SEED", "77", 1);
  QzTest::Rng a(5);
  unsetenv("ZUMBRA_SEED");
  QzTest::Rng b(5);
  EXPECT_EQ(a.Seed(), 77u);
  EXPECT_EQ(b.Seed(), 5u);
  QzTest::Rng c(5);
  EXPECT_EQ(b.U(0, 1), c.U(0, 1));
}

TEST(SharedTestHelpers, EigenRoundTrip) {
  Qz::Mat m(2, 3);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) m.Set(i, j, i * 3 + j);
  Qz::Mat back = QzTest::FromEigen(QzTest::ToEigen(m));
  for (int k = 0; k < 6; ++k) EXPECT_EQ(back[k], m[k]);
}

}  // namespace
