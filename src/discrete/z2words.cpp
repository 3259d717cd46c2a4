#include "discrete/z2words.h"

#include <algorithm>
#include <utility>

namespace Qz::z2 {

namespace {
constexpr bool kLittle = std::endian::native == std::endian::little;

// The 64 bits of a padded row from bit `pos` on (bits past the row read 0).
inline Word RowBits(const Word* row, int stride, int pos) {
  const int i = pos >> 6, s = pos & 63;
  Word v = row[i] >> s;
  if (s && i + 1 < stride) v |= row[i + 1] << (64 - s);
  return v;
}

// Gray-code table of the 2^k XOR combinations of k consecutive rows of b from row `first`:
// entry g is the XOR of the rows whose bits are set in g.
void BuildTable(const Packed& b, int first, int k, Word* table) {
  const int W = b.stride;
  std::fill(table, table + W, Word(0));
  const int n = 1 << k;
  for (int g = 1; g < n; ++g) {
    const int low = std::countr_zero(static_cast<unsigned>(g));
    const Word* prev = table + static_cast<size_t>(g & (g - 1)) * W;
    const Word* row = b.Row(first + low);
    Word* out = table + static_cast<size_t>(g) * W;
    for (int w = 0; w < W; ++w) out[w] = prev[w] ^ row[w];
  }
}

// Bits a table indexes: the cheapest k for n rows, by the cost (2^k + n) / k of a column of A.
int TableBits(int n) {
  int best = 8;
  double bestCost = 1e300;
  for (int k = 3; k <= 8; ++k) {
    const double cost = (double(1 << k) + n) / k;
    if (cost < bestCost) bestCost = cost, best = k;
  }
  return best;
}

// XOR of up to four table rows into the row c.
inline void Accumulate(Word* c, const Word* t0, const Word* t1, const Word* t2, const Word* t3,
                       int W) {
  for (int w = 0; w < W; ++w) c[w] ^= t0[w] ^ t1[w] ^ t2[w] ^ t3[w];
}

inline void XorRow(Word* dst, const Word* src, int from, int to) {
  for (int w = from; w < to; ++w) dst[w] ^= src[w];
}
}  // namespace

void Unpack(const unsigned char* src, int rows, int cols, Packed& out) {
  out.Reset(rows, cols);
  if (!src || rows == 0 || cols == 0) return;
  const std::int64_t nBytes = (static_cast<std::int64_t>(rows) * cols + 7) >> 3;
  const int W = out.stride;
  if (kLittle && (cols & 7) == 0) {
    const size_t rowBytes = static_cast<size_t>(cols >> 3);
    for (int i = 0; i < rows; ++i) std::memcpy(out.Row(i), src + i * rowBytes, rowBytes);
    return;
  }
  const Word tail = LowMask(cols - 64 * (W - 1));
  for (int i = 0; i < rows; ++i) {
    Word* row = out.Row(i);
    const std::int64_t pos = static_cast<std::int64_t>(i) * cols;
    for (int w = 0; w < W; ++w) row[w] = LoadBits(src, nBytes, pos + 64 * w);
    row[W - 1] &= tail;
  }
}

void Pack(const Packed& in, unsigned char* dst) {
  const std::int64_t nBytes = (static_cast<std::int64_t>(in.rows) * in.cols + 7) >> 3;
  if (!dst || nBytes == 0) return;
  if (kLittle && (in.cols & 7) == 0) {
    const size_t rowBytes = static_cast<size_t>(in.cols >> 3);
    for (int i = 0; i < in.rows; ++i) std::memcpy(dst + i * rowBytes, in.Row(i), rowBytes);
    return;
  }
  std::memset(dst, 0, static_cast<size_t>(nBytes));
  for (int i = 0; i < in.rows; ++i) {
    const Word* row = in.Row(i);
    const std::int64_t pos = static_cast<std::int64_t>(i) * in.cols;
    for (int w = 0; w < in.stride; ++w) OrBits(dst, nBytes, pos + 64 * w, row[w]);
  }
}

void Multiply(const Packed& a, const Packed& b, Packed& c) {
  c.Reset(a.rows, b.cols);
  const int n = a.rows, m = a.cols, W = b.stride;
  if (n == 0 || m == 0 || W == 0) return;
  const int k = TableBits(n);
  const size_t tableWords = static_cast<size_t>(W) << k;
  // Four tables a pass: each row of C is read and written once for 4k columns of A.
  std::vector<Word> tables(4 * tableWords + W, 0);
  const Word* zero = tables.data() + 4 * tableWords;  // a row of zeros for unused tables
  const Word mask = LowMask(k);
  for (int k0 = 0; k0 < m; k0 += 4 * k) {
    const Word* t[4];
    int nt = 0;
    for (; nt < 4 && k0 + nt * k < m; ++nt) {
      const int first = k0 + nt * k;
      const int kk = std::min(k, m - first);
      Word* table = tables.data() + nt * tableWords;
      BuildTable(b, first, kk, table);
      t[nt] = table;
    }
    for (int i = 0; i < n; ++i) {
      // Bits of A past its columns are 0, so a short last chunk never indexes a missing entry.
      const Word bits = RowBits(a.Row(i), a.stride, k0);
      if (!bits) continue;
      const Word* r[4];
      for (int q = 0; q < 4; ++q) r[q] = q < nt ? t[q] + ((bits >> (q * k)) & mask) * W : zero;
      Accumulate(c.Row(i), r[0], r[1], r[2], r[3], W);
    }
  }
}

bool Invert(Packed& a, Packed& inv) {
  const int n = a.rows;
  inv.Reset(n, n);
  for (int i = 0; i < n; ++i) inv.SetBit(i, i);
  const int W = a.stride;
  for (int c = 0; c < n; ++c) {
    const int cw = c >> 6;
    const Word bit = Word(1) << (c & 63);
    int p = c;
    while (p < n && !(a.Row(p)[cw] & bit)) ++p;
    if (p == n) return false;
    if (p != c) {
      std::swap_ranges(a.Row(p) + cw, a.Row(p) + W, a.Row(c) + cw);
      std::swap_ranges(inv.Row(p), inv.Row(p) + W, inv.Row(c));
    }
    const Word* pa = a.Row(c);
    const Word* pi = inv.Row(c);
    for (int i = 0; i < n; ++i) {
      if (i == c || !(a.Row(i)[cw] & bit)) continue;
      XorRow(a.Row(i), pa, cw, W);
      XorRow(inv.Row(i), pi, 0, W);
    }
  }
  return true;
}

bool IsInvertible(Packed& a) {
  const int n = a.rows;
  const int W = a.stride;
  for (int c = 0; c < n; ++c) {
    const int cw = c >> 6;
    const Word bit = Word(1) << (c & 63);
    int p = c;
    while (p < n && !(a.Row(p)[cw] & bit)) ++p;
    if (p == n) return false;
    if (p != c) std::swap_ranges(a.Row(p) + cw, a.Row(p) + W, a.Row(c) + cw);
    const Word* pa = a.Row(c);
    for (int i = c + 1; i < n; ++i)
      if (a.Row(i)[cw] & bit) XorRow(a.Row(i), pa, cw, W);
  }
  return true;
}

}  // namespace Qz::z2
