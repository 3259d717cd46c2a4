/*
 * Pins the exact version string, so changing it means updating this test.
 */
#include <gtest/gtest.h>
#include <zumbra/zumbra.h>

TEST(Version, IsSemantic) {
  EXPECT_STREQ(Qz::GetVersionString(), "0.1.0");
}
