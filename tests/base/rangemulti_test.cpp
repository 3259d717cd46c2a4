/*
 * Checks that indexing an array of two ranges past its end throws, and that full ranges accept
 * even 1e300.
 */
#include <gtest/gtest.h>

#include <zumbra/suite/base/base.h>

#include "common/raises.h"

using Qz::CInvalidArgException;

TEST(CAISimpArr, CheckedPositions) {
  Qz::RangeMulti r(2);
  r[0].Set(1, 2);
  EXPECT_TRUE(r[0].In(1.5));
  EXPECT_FALSE(r[1].In(0));
  EXPECT_TRUE(QzTest::Raises([&] { r[2]; }, RUNTIME_CLASS(CInvalidArgException)));
  double const x[2] = {1.0, 1e300};
  r.SetFull();
  EXPECT_TRUE(r.In(x));
}
