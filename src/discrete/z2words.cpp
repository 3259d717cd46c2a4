#include "discrete/z2words.h"

#include <algorithm>
#include <utility>

namespace Qz::internal::z2 {

namespace {
constexpr bool kLittle = std::endian::native == std::endian::little;

// The 64 bits of a padded row from bit `pos` on (bits past the row read 0).
inline Word RowBits(const Word* row, int stride, int pos) {
  const int i = pos >> 6, s = pos & 63;
  Word v = row[i] >> s;
  if (s && i + 1 < stride) v |= row[i + 1] << (64 - s);
  return v;
}

// Gray-code table of the 2^k XOR combinations of k consecutive rows of b from row `first`,
// restricted to the words [w0, w0 + width) of each row: entry g is the XOR of the rows whose
// bits are set in g. VB is the vector width in bytes the loops are written for.
template <int VB>
__attribute__((always_inline)) inline void BuildTable(const Packed& b, int first, int k, int w0,
                                                      int width, Word* __restrict table) {
  typedef Word V __attribute__((vector_size(VB)));
  constexpr int L = VB / static_cast<int>(sizeof(Word));
  std::fill(table, table + width, Word(0));
  const int n = 1 << k;
  for (int g = 1; g < n; ++g) {
    const int low = std::countr_zero(static_cast<unsigned>(g));
    const Word* prev = table + static_cast<size_t>(g & (g - 1)) * width;
    const Word* row = b.Row(first + low) + w0;
    Word* out = table + static_cast<size_t>(g) * width;
    int w = 0;
    for (; w + L <= width; w += L) {
      V x, y;
      std::memcpy(&x, prev + w, VB);
      std::memcpy(&y, row + w, VB);
      x ^= y;
      std::memcpy(out + w, &x, VB);
    }
    for (; w < width; ++w) out[w] = prev[w] ^ row[w];
  }
}

// c ^= the XOR of the eight table rows t[0..7], over `width` words.
template <int VB>
__attribute__((always_inline)) inline void Accumulate(Word* __restrict c, const Word* const* t,
                                                      int width) {
  typedef Word V __attribute__((vector_size(VB)));
  constexpr int L = VB / static_cast<int>(sizeof(Word));
  const Word* __restrict t0 = t[0];
  const Word* __restrict t1 = t[1];
  const Word* __restrict t2 = t[2];
  const Word* __restrict t3 = t[3];
  const Word* __restrict t4 = t[4];
  const Word* __restrict t5 = t[5];
  const Word* __restrict t6 = t[6];
  const Word* __restrict t7 = t[7];
  int w = 0;
  for (; w + L <= width; w += L) {
    V x0, x1, x2, x3, x4, x5, x6, x7, acc;
    std::memcpy(&x0, t0 + w, VB);
    std::memcpy(&x1, t1 + w, VB);
    std::memcpy(&x2, t2 + w, VB);
    std::memcpy(&x3, t3 + w, VB);
    std::memcpy(&x4, t4 + w, VB);
    std::memcpy(&x5, t5 + w, VB);
    std::memcpy(&x6, t6 + w, VB);
    std::memcpy(&x7, t7 + w, VB);
    std::memcpy(&acc, c + w, VB);
    acc ^= ((x0 ^ x1) ^ (x2 ^ x3)) ^ ((x4 ^ x5) ^ (x6 ^ x7));
    std::memcpy(c + w, &acc, VB);
  }
  for (; w < width; ++w)
    c[w] ^= ((t0[w] ^ t1[w]) ^ (t2[w] ^ t3[w])) ^ ((t4[w] ^ t5[w]) ^ (t6[w] ^ t7[w]));
}

// Bits a table indexes: the cheapest k for n rows of A, by the cost (2^k + n) / k of building
// and reading a table, per column of A.
int TableBits(int n) {
  int best = 8;
  double bestCost = 1e300;
  for (int k = 3; k <= 8; ++k) {
    const double cost = (double(1 << k) + n) / k;
    if (cost < bestCost) bestCost = cost, best = k;
  }
  return best;
}

constexpr int kTables = 8;

// The method of the four Russians: the columns of A are taken kTables * k at a time; for each
// group the XOR combinations of the matching rows of B are tabulated, and every row of C picks
// one entry of each table by the bits of A.
template <int VB>
__attribute__((always_inline)) inline void MultiplyWith(const Packed& a, const Packed& b,
                                                        Packed& c) {
  const int n = a.rows, m = a.cols, W = b.stride;
  // Past 6 bits the tables no longer stay near the core, which costs more than the fewer passes
  // save.
  const int k = std::min(6, TableBits(n));
  // Columns of C are done in blocks narrow enough that the tables of a pass (at most 256 KB)
  // stay in the second-level cache while every row of A reads them.
  constexpr size_t kTableBytes = 256 * 1024;
  const int block = std::clamp(static_cast<int>(kTableBytes / (kTables * sizeof(Word)) >> k), 1, W);
  const size_t tableWords = static_cast<size_t>(block) << k;
  std::vector<Word> tables(kTables * tableWords + block, 0);
  const Word* zero = tables.data() + kTables * tableWords;  // a row of zeros for unused tables
  const Word mask = LowMask(k);
  for (int w0 = 0; w0 < W; w0 += block) {
    const int width = std::min(block, W - w0);
    for (int k0 = 0; k0 < m; k0 += kTables * k) {
      const Word* t[kTables];
      int nt = 0;
      for (; nt < kTables && k0 + nt * k < m; ++nt) {
        const int first = k0 + nt * k;
        Word* table = tables.data() + nt * tableWords;
        BuildTable<VB>(b, first, std::min(k, m - first), w0, width, table);
        t[nt] = table;
      }
      const Word* r[kTables];
      for (int i = 0; i < n; ++i) {
        // Bits of A past its columns are 0, so a short last chunk never indexes a missing
        // entry.
        const Word bits = RowBits(a.Row(i), a.stride, k0);
        if (!bits) continue;
        for (int q = 0; q < kTables; ++q)
          r[q] = q < nt ? t[q] + ((bits >> (q * k)) & mask) * width : zero;
        Accumulate<VB>(c.Row(i) + w0, r, width);
      }
    }
  }
}

void MultiplyBase(const Packed& a, const Packed& b, Packed& c) {
  MultiplyWith<16>(a, b, c);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void MultiplyAvx2(const Packed& a, const Packed& b, Packed& c) {
  MultiplyWith<32>(a, b, c);
}
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

inline void XorRow(Word* dst, const Word* src, int from, int to) {
  for (int w = from; w < to; ++w) dst[w] ^= src[w];
}

// Gauss-Jordan's pivot for column c of the n x n matrix a: the first row from c down whose bit
// c is set is swapped into row c (in `also` too, when given, whole rows there). False when
// there is none: the matrix is singular.
bool RaisePivot(Packed& a, int c, Packed* also) {
  const int n = a.rows, W = a.stride;
  const int cw = c >> 6;
  const Word bit = Word(1) << (c & 63);
  int p = c;
  while (p < n && !(a.Row(p)[cw] & bit)) ++p;
  if (p == n) return false;
  if (p != c) {
    // The words left of column c are zero in both rows of a by now.
    std::swap_ranges(a.Row(p) + cw, a.Row(p) + W, a.Row(c) + cw);
    if (also) std::swap_ranges(also->Row(p), also->Row(p) + W, also->Row(c));
  }
  return true;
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
  if (a.rows == 0 || a.cols == 0 || b.stride == 0) return;
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2()) return MultiplyAvx2(a, b, c);
#endif
  MultiplyBase(a, b, c);
}

bool Invert(Packed& a, Packed& inv) {
  const int n = a.rows;
  inv.Reset(n, n);
  for (int i = 0; i < n; ++i) inv.SetBit(i, i);
  const int W = a.stride;
  for (int c = 0; c < n; ++c) {
    if (!RaisePivot(a, c, &inv)) return false;
    const int cw = c >> 6;
    const Word bit = Word(1) << (c & 63);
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
    if (!RaisePivot(a, c, nullptr)) return false;
    const int cw = c >> 6;
    const Word bit = Word(1) << (c & 63);
    const Word* pa = a.Row(c);
    for (int i = c + 1; i < n; ++i)
      if (a.Row(i)[cw] & bit) XorRow(a.Row(i), pa, cw, W);
  }
  return true;
}

}  // namespace Qz::internal::z2
