#pragma once
// HvBitArray: a string of bits over a byte buffer, addressed from 0.
//
// Bit order: bit i of the array is bit (i mod 8) of byte i / 8, counting from the least
// significant bit of the byte (value (byte >> (i % 8)) & 1). Every byte form of the bit
// matrices and blobs uses this order. On a little-endian machine it makes bit i of the array
// bit (i mod 64) of the 64-bit word loaded from byte 8 * (i / 64), which the word-level
// kernels rely on.
//
// The array either owns its buffer (allocated by SetSize or a copy, released here) or uses
// bytes a caller attached with SetData (never released here). Bits past the size in the last
// byte are not part of the array: comparisons, IsClear and the hexadecimal text ignore them.
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/platform/cstring.h>

namespace Qz {

class ZUMBRA_API HvBitArray {
 public:
  HvBitArray() = default;
  // nBits zero bits in a buffer of its own; a negative count gives an empty array.
  explicit HvBitArray(std::int64_t nBits);
  // Deep copy: the copy owns a buffer of its own, whatever the source's.
  HvBitArray(HvBitArray const& src);
  // Takes over the source's buffer and its ownership; the source is left empty.
  HvBitArray(HvBitArray&& src) noexcept;
  HvBitArray& operator=(HvBitArray const& src);
  HvBitArray& operator=(HvBitArray&& src) noexcept;
  ~HvBitArray();

  // nBits zero bits in a buffer of its own (an owned buffer of the same byte count is reused;
  // an attached one is let go, not released). nBits <= 0 leaves no buffer.
  void SetSize(std::int64_t nBits);
  // Uses the caller's bytes for nBits bits from now on; they are never released here. A null
  // `bytes` leaves the array without a buffer but with the size nBits (reads give 0).
  void SetData(unsigned char* bytes, std::int64_t nBits);
  // Reads the same buffer as nBits bits from now on, keeping its ownership; false (nothing
  // changes) when the buffer holds fewer than ceil(nBits / 8) bytes or nBits is negative.
  // Without a buffer only the size changes.
  bool Reshape(std::int64_t nBits);
  // Lets the buffer go (releasing it when owned); the size becomes 0.
  void Release();

  // All bits 0 (the whole buffer, unused tail bits included).
  void ClearAll();
  // Bit i; false outside 0..size-1 or without a buffer.
  bool Get(std::int64_t i) const {
    return i >= 0 && i < m_nBits && m_pData && ((m_pData[i >> 3] >> (i & 7)) & 1u);
  }
  // Writes bit i; nothing outside 0..size-1 or without a buffer.
  void Set(std::int64_t i, bool b) {
    if (i < 0 || i >= m_nBits || !m_pData) return;
    unsigned char const mask = static_cast<unsigned char>(1u << (i & 7));
    if (b)
      m_pData[i >> 3] |= mask;
    else
      m_pData[i >> 3] &= static_cast<unsigned char>(~mask);
  }

  // Size and bits of `src` into a buffer of its own (a copy of itself changes nothing).
  void Copy(HvBitArray const& src);
  // GetByteCount() bytes from `bytes` into the buffer (a buffer of its own is made first when
  // there is none); a null pointer does nothing.
  void Copy(unsigned char const* bytes);
  // GetByteCount() bytes of the buffer to `out` (zeros when there is no buffer); a null `out`
  // does nothing.
  void CopyTo(unsigned char* out) const;

  // Bits in the array, and the bytes they take: ceil(size / 8).
  std::int64_t GetSize() const { return m_nBits; }
  std::int64_t GetByteCount() const { return (m_nBits + 7) >> 3; }
  unsigned char* GetData() { return m_pData; }
  unsigned char const* GetData() const { return m_pData; }
  bool HasData() const { return m_pData != nullptr; }
  // True when the buffer was allocated here and is released here.
  bool OwnsData() const { return m_bOwns; }

  // The bytes as text, two upper-case hexadecimal digits a byte (high nibble first), bytes in
  // buffer order, so that bit 0 is the low bit of the second digit. Unused tail bits read as
  // 0. Empty text for an empty array.
  CString GetHexString() const;
  // No bit set (an empty array is clear).
  bool IsClear() const;
  // Different sizes, or some bit differs.
  bool operator!=(HvBitArray const& other) const;
  bool operator==(HvBitArray const& other) const { return !(*this != other); }

 private:
  unsigned char* m_pData = nullptr;
  std::int64_t m_nBits = 0;
  bool m_bOwns = false;
  // Bytes the buffer holds (it may hold more than the size needs after Reshape).
  std::int64_t m_nCapacity = 0;
};

}  // namespace Qz
