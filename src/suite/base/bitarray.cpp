/*
 * Stores a packed array of bits in a byte buffer that is either owned or borrowed through SetData;
 * the ownership flag decides what Release frees and whether SetSize may reuse the buffer. Copying
 * from another array goes through SetSize and so lands in memory of this object's own, while
 * copying from raw bytes writes into the current buffer, even a borrowed one. Bits past the end of
 * the last byte may hold anything, so the comparison, IsClear and the hex output mask them off.
 */
#include <zumbra/suite/base/bitarray.h>

#include <cstring>
#include <utility>

namespace Qz {

namespace {
// Mask of the bits of the last byte that belong to an array of nBits bits.
unsigned char TailMask(std::int64_t nBits) {
  // Bits count from the low end of the byte: 11 bits leave r = 3 and the mask 0x07, while 16 bits
  // leave r = 0, where the whole last byte counts.
  int const r = static_cast<int>(nBits & 7);
  return r == 0 ? 0xFF : static_cast<unsigned char>((1u << r) - 1u);
}
}  // namespace

HvBitArray::HvBitArray(std::int64_t nBits) {
  SetSize(nBits);
}

HvBitArray::HvBitArray(HvBitArray const& src) {
  Copy(src);
}

HvBitArray::HvBitArray(HvBitArray&& src) noexcept
    : m_pData(src.m_pData),
      m_nBits(src.m_nBits),
      m_bOwns(src.m_bOwns),
      m_nCapacity(src.m_nCapacity) {
  src.m_pData = nullptr;
  src.m_nBits = 0;
  src.m_bOwns = false;
  src.m_nCapacity = 0;
}

HvBitArray& HvBitArray::operator=(HvBitArray const& src) {
  Copy(src);
  return *this;
}

HvBitArray& HvBitArray::operator=(HvBitArray&& src) noexcept {
  if (this != &src) {
    // Release leaves this object empty, so the swaps pass that empty state on to src.
    Release();
    std::swap(m_pData, src.m_pData);
    std::swap(m_nBits, src.m_nBits);
    std::swap(m_bOwns, src.m_bOwns);
    std::swap(m_nCapacity, src.m_nCapacity);
  }
  return *this;
}

HvBitArray::~HvBitArray() {
  Release();
}

void HvBitArray::Release() {
  if (m_bOwns) delete[] m_pData;
  m_pData = nullptr;
  m_nBits = 0;
  m_bOwns = false;
  m_nCapacity = 0;
}

void HvBitArray::SetSize(std::int64_t nBits) {
  if (nBits <= 0) {
    Release();
    return;
  }
  const std::int64_t bytes = (nBits + 7) >> 3;
  // An owned buffer of exactly the right capacity is reused; a borrowed one is let go without
  // being written to.
  if (!(m_bOwns && m_pData && m_nCapacity == bytes)) {
    Release();
    m_pData = new unsigned char[static_cast<size_t>(bytes)];
    m_bOwns = true;
    m_nCapacity = bytes;
  }
  m_nBits = nBits;
  std::memset(m_pData, 0, static_cast<size_t>(bytes));
}

void HvBitArray::SetData(unsigned char* bytes, std::int64_t nBits) {
  Release();
  m_pData = bytes;
  m_nBits = nBits < 0 ? 0 : nBits;
  m_bOwns = false;
  m_nCapacity = bytes ? GetByteCount() : 0;
}

bool HvBitArray::Reshape(std::int64_t nBits) {
  if (nBits < 0) return false;
  // A buffer of 2 bytes can be reshaped up to 16 bits; 17 bits need 3 bytes and are refused.
  // Contents are neither moved nor cleared.
  if (m_pData && ((nBits + 7) >> 3) > m_nCapacity) return false;
  m_nBits = nBits;
  return true;
}

void HvBitArray::ClearAll() {
  if (m_pData) std::memset(m_pData, 0, static_cast<size_t>(GetByteCount()));
}

void HvBitArray::Copy(HvBitArray const& src) {
  if (&src == this) return;
  if (src.m_nBits <= 0) {
    Release();
    return;
  }
  SetSize(src.m_nBits);
  if (src.m_pData) std::memcpy(m_pData, src.m_pData, static_cast<size_t>(GetByteCount()));
}

void HvBitArray::Copy(unsigned char const* bytes) {
  if (!bytes || m_nBits <= 0) return;
  // An array can have a size but no buffer, after SetData with null for example; it gets a buffer
  // of its own here.
  if (!m_pData) {
    const std::int64_t n = m_nBits;
    SetSize(n);
  }
  std::memmove(m_pData, bytes, static_cast<size_t>(GetByteCount()));
}

void HvBitArray::CopyTo(unsigned char* out) const {
  if (!out) return;
  const size_t n = static_cast<size_t>(GetByteCount());
  if (m_pData)
    std::memmove(out, m_pData, n);
  else
    std::memset(out, 0, n);
}

CString HvBitArray::GetHexString() const {
  static char const kDigits[] = "0123456789ABCDEF";
  const std::int64_t n = GetByteCount();
  std::string s(static_cast<size_t>(2 * n), '0');
  if (m_pData) {
    for (std::int64_t b = 0; b < n; ++b) {
      unsigned char v = m_pData[b];
      // With 11 bits, the bytes FF FF print as FF07.
      if (b == n - 1) v &= TailMask(m_nBits);
      s[static_cast<size_t>(2 * b)] = kDigits[v >> 4];
      s[static_cast<size_t>(2 * b + 1)] = kDigits[v & 15];
    }
  }
  return CString(std::move(s));
}

bool HvBitArray::IsClear() const {
  const std::int64_t n = GetByteCount();
  if (!m_pData || n == 0) return true;
  for (std::int64_t b = 0; b + 1 < n; ++b)
    if (m_pData[b]) return false;
  return (m_pData[n - 1] & TailMask(m_nBits)) == 0;
}

bool HvBitArray::operator!=(HvBitArray const& other) const {
  if (m_nBits != other.m_nBits) return true;
  const std::int64_t n = GetByteCount();
  if (n == 0) return false;
  // A missing buffer reads as zeros, so the two arrays are equal just when both are clear.
  if (!m_pData || !other.m_pData) return IsClear() != other.IsClear() || !IsClear();
  if (n > 1 && std::memcmp(m_pData, other.m_pData, static_cast<size_t>(n - 1)) != 0) return true;
  unsigned char const m = TailMask(m_nBits);
  return (m_pData[n - 1] & m) != (other.m_pData[n - 1] & m);
}

}  // namespace Qz
