/*
 * Owns a resizable block of bytes with deep copies; Inject overwrites the common prefix without
 * changing the size, and GetBits exposes the same memory as a bit array.
 */
#include <zumbra/suite/base/blob.h>

#include <algorithm>
#include <cstring>

namespace Qz {

Blob::Blob(std::int64_t size) {
  SetSize(size);
}

Blob::Blob(Blob const& src) {
  *this = src;
}

Blob& Blob::operator=(Blob const& src) {
  if (this == &src) return *this;
  Delete();
  if (src.m_nSize > 0) {
    m_pData = new unsigned char[static_cast<size_t>(src.m_nSize)];
    m_nSize = src.m_nSize;
    std::memcpy(m_pData, src.m_pData, static_cast<size_t>(m_nSize));
  }
  return *this;
}

Blob::~Blob() {
  Delete();
}

void Blob::SetSize(std::int64_t size) {
  if (size <= 0) {
    Delete();
    return;
  }
  if (size == m_nSize) return;
  // The new block is filled before the old one is freed, so a failed allocation leaves the
  // contents intact. Growing from 4 to 6 bytes keeps 4 and zeroes 2.
  unsigned char* p = new unsigned char[static_cast<size_t>(size)];
  const std::int64_t keep = std::min(size, m_nSize);
  if (keep > 0) std::memcpy(p, m_pData, static_cast<size_t>(keep));
  std::memset(p + keep, 0, static_cast<size_t>(size - keep));
  delete[] m_pData;
  m_pData = p;
  m_nSize = size;
}

void Blob::Delete() {
  delete[] m_pData;
  m_pData = nullptr;
  m_nSize = 0;
}

void Blob::Inject(Blob const& src) {
  if (&src == this) return;
  const std::int64_t n = std::min(m_nSize, src.m_nSize);
  if (n > 0) std::memcpy(m_pData, src.m_pData, static_cast<size_t>(n));
}

HvBitArray Blob::GetBits() {
  HvBitArray bits;
  // The result borrows this memory: it must not be used after the blob is resized, deleted or
  // destroyed.
  bits.SetData(m_pData, 8 * m_nSize);
  return bits;
}

}  // namespace Qz
