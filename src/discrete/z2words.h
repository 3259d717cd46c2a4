#pragma once
// Word-level kernels over Z2 shared by the bit matrices. A bit matrix keeps its rows unpadded
// in bytes; the kernels work on a padded copy whose rows start on 64-bit words, so that a row
// operation is a loop of word XORs.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Qz::internal::z2 {

using Word = std::uint64_t;

inline int WordsFor(std::int64_t bits) {
  return static_cast<int>((bits + 63) >> 6);
}

// 8 bytes at p as a little-endian word (bit k of the word is bit k of the byte string).
inline Word LoadWord(const unsigned char* p) {
  Word w;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&w, p, sizeof w);
  } else {
    w = 0;
    for (int k = 0; k < 8; ++k) w |= static_cast<Word>(p[k]) << (8 * k);
  }
  return w;
}
inline void StoreWord(unsigned char* p, Word w) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &w, sizeof w);
  } else {
    for (int k = 0; k < 8; ++k) p[k] = static_cast<unsigned char>(w >> (8 * k));
  }
}

// The 64 bits starting at bit `pos` of a buffer of nBytes bytes; bits past the buffer read 0.
inline Word LoadBits(const unsigned char* p, std::int64_t nBytes, std::int64_t pos) {
  const std::int64_t b = pos >> 3;
  const int s = static_cast<int>(pos & 7);
  if (b + 9 <= nBytes) {
    const Word lo = LoadWord(p + b);
    return s ? (lo >> s) | (static_cast<Word>(p[b + 8]) << (64 - s)) : lo;
  }
  Word w = 0;
  for (int k = 0; k < 9 && b + k < nBytes; ++k) {
    const Word byte = p[b + k];
    const int at = 8 * k - s;
    if (at >= 64) break;
    w |= at >= 0 ? byte << at : byte >> -at;
  }
  return w;
}

// ORs the 64 bits of w into a buffer of nBytes bytes from bit `pos` on; bits that would land
// past the buffer are dropped.
inline void OrBits(unsigned char* p, std::int64_t nBytes, std::int64_t pos, Word w) {
  const std::int64_t b = pos >> 3;
  const int s = static_cast<int>(pos & 7);
  if (b + 9 <= nBytes) {
    StoreWord(p + b, LoadWord(p + b) | (w << s));
    if (s) p[b + 8] |= static_cast<unsigned char>(w >> (64 - s));
    return;
  }
  for (int k = 0; k < 9 && b + k < nBytes; ++k) {
    const int at = 8 * k - s;
    if (at >= 64) break;
    p[b + k] |= static_cast<unsigned char>(at >= 0 ? w >> at : w << -at);
  }
}

// Mask of the low `bits` bits of a word (all ones for 64).
inline Word LowMask(int bits) {
  return bits >= 64 ? ~Word(0) : ((Word(1) << bits) - 1);
}

// A bit matrix with every row padded to whole words.
struct Packed {
  int rows = 0;
  int cols = 0;
  int stride = 0;  // words a row
  std::vector<Word> w;

  Packed() = default;
  Packed(int r, int c) { Reset(r, c); }
  void Reset(int r, int c) {
    rows = r, cols = c, stride = WordsFor(c);
    w.assign(static_cast<size_t>(rows) * stride, 0);
  }
  Word* Row(int i) { return w.data() + static_cast<size_t>(i) * stride; }
  const Word* Row(int i) const { return w.data() + static_cast<size_t>(i) * stride; }
  bool Get(int i, int j) const { return (Row(i)[j >> 6] >> (j & 63)) & 1u; }
  void Flip(int i, int j) { Row(i)[j >> 6] ^= Word(1) << (j & 63); }
  void SetBit(int i, int j) { Row(i)[j >> 6] |= Word(1) << (j & 63); }
};

// Spreads an unpadded rows x cols bit matrix (null: all zero) into word-aligned rows.
void Unpack(const unsigned char* src, int rows, int cols, Packed& out);
// Packs word-aligned rows into an unpadded buffer of ceil(rows * cols / 8) bytes, which is
// overwritten whole (its unused tail bits become 0).
void Pack(const Packed& in, unsigned char* dst);

// C = A x B over Z2 (A.cols == B.rows); C is sized here and may not be A or B.
void Multiply(const Packed& a, const Packed& b, Packed& c);
// Gauss-Jordan elimination of the square a; on success a is the identity, inv (sized here)
// holds the inverse and the result is true. False for a singular a (a and inv then hold
// partial results).
bool Invert(Packed& a, Packed& inv);
// Whether the square a is invertible over Z2 (a is destroyed).
bool IsInvertible(Packed& a);

}  // namespace Qz::internal::z2
