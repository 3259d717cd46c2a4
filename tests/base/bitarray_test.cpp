/*
 * Checks a packed bit array, from its bit order to its handling of memory. SetData makes the array
 * work directly on the caller's bytes, while copying it, or filling one that has no bytes, gives
 * it a buffer of its own. Comparison, hex text and the clear test all ignore bits past the size.
 */
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <zumbra/suite/base/base.h>

using Qz::HvBitArray;

TEST(HvBitArray, BitOrderIsLowBitFirstAndTheHexFollowsTheBytes) {
  HvBitArray a(20);
  EXPECT_EQ(a.GetByteCount(), 3);
  EXPECT_TRUE(a.IsClear());
  a.Set(0, true);
  a.Set(9, true);
  a.Set(19, true);
  EXPECT_EQ(a.GetData()[0], 0x01);
  // Bit 9 is bit 1 of byte 1, hence 0x02; bit 19 is bit 3 of byte 2, hence 0x08.
  EXPECT_EQ(a.GetData()[1], 0x02);
  EXPECT_EQ(a.GetData()[2], 0x08);
  EXPECT_EQ(std::string(a.GetHexString()), "010208");
  EXPECT_TRUE(a.Get(9));
  EXPECT_FALSE(a.Get(8));
  a.Set(9, false);
  EXPECT_FALSE(a.Get(9));
  // Outside the array: reads false, writes nothing.
  a.Set(20, true);
  a.Set(-1, true);
  EXPECT_FALSE(a.Get(20));
  EXPECT_EQ(std::string(a.GetHexString()), "010008");
  EXPECT_EQ(std::string(HvBitArray().GetHexString()), "");
}

TEST(HvBitArray, TailBitsAreNotPartOfTheArray) {
  // 13 bits leave 5 in the second byte, a mask of 0x1F: 0xF0 and 0x10 both become 0x10, and 0xE0
  // below becomes 0.
  unsigned char x[2] = {0x0F, 0xF0}, y[2] = {0x0F, 0x10};
  HvBitArray a, b;
  a.SetData(x, 13);
  b.SetData(y, 13);
  EXPECT_FALSE(a != b);  // they differ only in bits 13..15
  EXPECT_EQ(std::string(a.GetHexString()), "0F10");
  unsigned char z[2] = {0x00, 0xE0};
  HvBitArray c;
  c.SetData(z, 13);
  EXPECT_TRUE(c.IsClear());
  EXPECT_TRUE(a != c);
  HvBitArray d(14);
  EXPECT_TRUE(d != c);  // sizes differ
}

TEST(HvBitArray, OwnershipCopiesAndMoves) {
  unsigned char bytes[4] = {0xAA, 0x55, 0x01, 0x80};
  HvBitArray view;
  view.SetData(bytes, 32);
  EXPECT_FALSE(view.OwnsData());
  view.Set(0, true);
  EXPECT_EQ(bytes[0], 0xAB);  // writes reach the caller's bytes

  HvBitArray copy(view);
  EXPECT_TRUE(copy.OwnsData());
  EXPECT_TRUE(copy == view);
  copy.ClearAll();
  EXPECT_EQ(bytes[1], 0x55);

  HvBitArray moved(std::move(copy));
  EXPECT_EQ(copy.GetSize(), 0);
  EXPECT_TRUE(moved.IsClear());
  moved = view;
  unsigned char out[4] = {};
  moved.CopyTo(out);
  EXPECT_EQ(0, std::memcmp(out, bytes, 4));
  unsigned char const in[4] = {1, 2, 3, 4};
  moved.Copy(in);
  EXPECT_EQ(moved.GetData()[3], 4);
  moved.Copy(static_cast<unsigned char const*>(nullptr));
  moved.CopyTo(nullptr);

  EXPECT_TRUE(moved.Reshape(16));
  EXPECT_EQ(moved.GetByteCount(), 2);
  EXPECT_TRUE(moved.Reshape(32));
  // Shrinking to 16 kept room for 4 bytes, so 32 bits fit again, but 33 would need a fifth byte.
  EXPECT_FALSE(moved.Reshape(33));
  HvBitArray none;
  none.SetData(nullptr, 12);
  EXPECT_FALSE(none.Get(3));
  none.Copy(in);  // makes a buffer of its own
  EXPECT_TRUE(none.OwnsData());
  EXPECT_EQ(none.GetData()[0], 1);
}
