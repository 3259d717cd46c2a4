/*
 * Checks that a byte blob keeps its contents when resized, copied or partly overwritten, and that
 * a negative size gives an empty one.
 */
#include <gtest/gtest.h>

#include <zumbra/suite/base/base.h>

using Qz::Blob;

TEST(Blob, SizesAndInjection) {
  Blob b(3);
  b.GetData()[0] = 7, b.GetData()[2] = 9;
  b.SetSize(5);
  EXPECT_EQ(b.GetSize(), 5);
  EXPECT_EQ(b.GetData()[2], 9);
  EXPECT_EQ(b.GetData()[4], 0);
  Blob src(2);
  src.GetData()[0] = 1, src.GetData()[1] = 2;
  b.Inject(src);
  EXPECT_EQ(b.GetData()[1], 2);
  EXPECT_EQ(b.GetData()[2], 9);
  Blob small(1);
  small.Inject(b);
  EXPECT_EQ(small.GetData()[0], 1);
  Qz::HvBitArray bits = b.GetBits();
  EXPECT_EQ(bits.GetSize(), 40);
  EXPECT_TRUE(bits.Get(0));
  // Byte 1 holds 2, so its bit 1 is bit 9 of the whole.
  EXPECT_TRUE(bits.Get(9));
  Blob copy(b);
  b.Delete();
  EXPECT_EQ(b.GetSize(), 0);
  EXPECT_EQ(copy.GetData()[2], 9);
  EXPECT_EQ(Blob(-3).GetSize(), 0);
}
