/*
 * Checks how BlobM moves bits between byte blobs and MatrZ2 matrices, and how it spreads the bits
 * of one blob over another at least as long. Expected values are worked out here bit by bit
 * through Bit, with contents drawn from a seeded generator. Where bits must survive a call, the
 * blob or matrix is compared with a copy or twin that the call did not touch.
 */
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "common/testing.h"
#include <zumbra/discrete.h>

#include "discrete/z2_oracle.h"

using Qz::Blob;
using Qz::BlobM;
using Qz::MatrZ2;

namespace {

// Bit k is bit k % 8, lowest first, of byte k / 8: k = 11 reads bit 3 of byte 1. There is no range
// check, so k must stay below 8 times the size.
bool Bit(const Blob& b, std::int64_t k) {
  return (b.GetData()[k >> 3] >> (k & 7)) & 1;
}

Blob RandomBlob(std::int64_t size, QzTest::Rng& rng) {
  Blob b(size);
  for (std::int64_t i = 0; i < size; ++i) b.GetData()[i] = static_cast<unsigned char>(rng());
  return b;
}

}  // namespace

TEST(BlobM, BitsAndCopies) {
  QzTest::Rng rng(1);
  MatrZ2 m = QzTest::Dense::Random(9, 7, rng).ToZ2();
  Blob b(100);
  BlobM::CopyData(b, m);
  // 9 x 7 is 63 bits, so the 100-byte blob is resized to 8 bytes.
  ASSERT_EQ(b.GetSize(), 8);
  MatrZ2 back(9, 7, b.GetData());
  EXPECT_TRUE(back == m);
  Qz::HvBitArray bits = BlobM::GetBits(b);
  // The view counts whole bytes, hence one bit more than the matrix has; the loop below stops at
  // 63. It borrows the bytes of b, which must outlive it.
  EXPECT_EQ(bits.GetSize(), 64);
  EXPECT_FALSE(bits.OwnsData());
  for (int k = 0; k < 63; ++k) EXPECT_EQ(bits.Get(k), m.GetElem(k / 7, k % 7) == 1);
}

TEST(BlobM, InjectUpperMatrBuildsTheUnitUpperTriangle) {
  QzTest::Rng rng(2);
  for (int n : {1, 2, 5, 16, 45}) {
    const int u = n * (n - 1) / 2;
    Blob stored = RandomBlob((u + 7) / 8, rng);
    // Random contents show that the diagonal and the lower triangle are overwritten, not merely
    // left at zero.
    MatrZ2 m = QzTest::Dense::Random(n, n, rng).ToZ2();
    BlobM(&stored).InjectUpperMatr(m);
    int k = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // k advances only right of the diagonal, so bits are used row by row: for n = 5, bits 0 to
        // 3 fill row 0 and bit 4 lands at (1, 2).
        const int want = j == i ? 1 : (j > i ? Bit(stored, k++) : 0);
        ASSERT_EQ(m.GetElem(i, j), want) << n << ": " << i << "," << j;
      }
  }
  // A blob shorter than the triangle gives zeros for the bits it lacks.
  Blob one(1);
  one.GetData()[0] = 0xFF;
  MatrZ2 m(6);
  BlobM(&one).InjectUpperMatr(m);
  EXPECT_EQ(m.GetElem(1, 4), 1);  // bit 7
  EXPECT_EQ(m.GetElem(1, 5), 0);  // bit 8
  // Nothing unattached, nothing for a tall matrix (whose identity would overrun).
  MatrZ2 tall(5, 3), before(5, 3);
  BlobM(&one).InjectUpperMatr(tall);
  BlobM().InjectUpperMatr(m);
  EXPECT_TRUE(tall == before);
}

TEST(BlobM, InjectSpreadsBitsEvenly) {
  QzTest::Rng rng(3);
  struct Case {
    std::int64_t s, d;
  };
  for (const Case& c : {Case{4, 4}, Case{3, 7}, Case{5, 15}, Case{1, 1000}, Case{7, 8}}) {
    Blob src = RandomBlob(c.s, rng), dst = RandomBlob(c.d, rng);
    const Blob before = dst;
    BlobM(&dst).Inject(src);
    std::vector<bool> target(static_cast<size_t>(8 * c.d), false);
    for (std::int64_t k = 0; k < 8 * c.s; ++k) {
      // The product comes before the division, which rounds down: from 3 bytes to 7, bit 1 goes to
      // 2 and bit 23 to 53. With d >= s no two source bits share a target.
      const std::int64_t t = k * c.d / c.s;
      target[static_cast<size_t>(t)] = true;
      ASSERT_EQ(Bit(dst, t), Bit(src, k)) << c.s << "->" << c.d << " bit " << k;
    }
    for (std::int64_t t = 0; t < 8 * c.d; ++t) {
      if (target[static_cast<size_t>(t)]) continue;
      ASSERT_EQ(Bit(dst, t), Bit(before, t));
    }
  }
}

TEST(BlobM, InjectOnBlobsOfMegabytesStaysExact) {
  // Single precision loses the positions here: they collide and run past the blob.
  QzTest::Rng rng(4);
  // Products k * D reach about 1.2e14, so the positions need 64-bit arithmetic.
  const std::int64_t S = 3'000'017, D = 4'999'993;
  Blob src = RandomBlob(S, rng), dst(D);
  BlobM(&dst).Inject(src);
  for (std::int64_t k = 0; k < 8 * S; k += 7919) ASSERT_EQ(Bit(dst, k * D / S), Bit(src, k)) << k;
  // The last 64 bits have the largest positions, and the stride of 7919 could step over them.
  for (std::int64_t k = 8 * S - 64; k < 8 * S; ++k)
    ASSERT_EQ(Bit(dst, k * D / S), Bit(src, k)) << k;
}

TEST(BlobM, InjectRefusesWhatDoesNotFit) {
  QzTest::Rng rng(5);
  Blob src = RandomBlob(8, rng), small = RandomBlob(4, rng), empty;
  const Blob before = small;
  BlobM(&small).Inject(src);
  EXPECT_EQ(0, std::memcmp(small.GetData(), before.GetData(), 4));
  BlobM(&small).Inject(empty);
  EXPECT_EQ(0, std::memcmp(small.GetData(), before.GetData(), 4));
  // With no blob attached the call has only to return.
  BlobM().Inject(src);
}
