/*
 * Holds a permutation as an array in which slot i contains the image of i and -1 marks an empty
 * slot. m_nSize counts the slots in use and can be smaller than the allocation, whose true size is
 * not recorded. Products and the inverse are assembled in a temporary vector before being stored,
 * so operands may be the object being written.
 */
#include <zumbra/discrete/perm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <zumbra/platform/exception.h>
#include <zumbra/suite/base/zgroup.h>

namespace Qz {

Perm::Perm() = default;

Perm::Perm(short n) {
  Resize(n > 0 ? n : 0);
  Reset();
}

Perm::Perm(short n, short const* images) {
  Resize(n > 0 ? n : 0);
  if (images)
    Copy(images);
  else
    Reset();
}

Perm::Perm(Perm const& q) {
  Copy(q);
}

Perm& Perm::operator=(Perm const& q) {
  Copy(q);
  return *this;
}

Perm::~Perm() {
  delete[] m_pImages;
}

// A newly allocated buffer is uninitialised, so the caller has to fill it, as the constructors do
// through Reset or Copy.
void Perm::Resize(short n) {
  if (n <= 0) {
    delete[] m_pImages;
    m_pImages = nullptr;
    m_nSize = 0;
    return;
  }
  if (n != m_nSize || !m_pImages) {
    delete[] m_pImages;
    m_pImages = new short[static_cast<size_t>(n)];
  }
  m_nSize = n;
}

void Perm::Copy(Perm const& q) {
  if (&q == this) return;
  if (q.m_nSize <= 0 || !q.m_pImages) {
    Resize(0);
    return;
  }
  // A buffer with enough slots in use is kept, so afterwards it may be longer than m_nSize.
  if (!m_pImages || m_nSize < q.m_nSize) {
    delete[] m_pImages;
    m_pImages = new short[static_cast<size_t>(q.m_nSize)];
  }
  m_nSize = q.m_nSize;
  std::memcpy(m_pImages, q.m_pImages, static_cast<size_t>(m_nSize) * sizeof(short));
}

// Growing keeps the old images and marks new slots empty: (1, 0) extended to 4 becomes (1, 0, -1,
// -1). Shrinking only lowers the count.
void Perm::SetLength(short n) {
  if (n <= 0) return;
  if (n > m_nSize || !m_pImages) {
    short* p = new short[static_cast<size_t>(n)];
    std::fill(p, p + n, short(-1));
    if (m_pImages) std::memcpy(p, m_pImages, static_cast<size_t>(m_nSize) * sizeof(short));
    delete[] m_pImages;
    m_pImages = p;
  }
  m_nSize = n;
}

void Perm::Copy(short const* images) {
  if (!images || !m_pImages) return;
  // The source must supply m_nSize entries; memmove allows it to overlap this object's own array.
  std::memmove(m_pImages, images, static_cast<size_t>(m_nSize) * sizeof(short));
}

void Perm::Reset() {
  if (!m_pImages) return;
  for (short i = 0; i < m_nSize; ++i) m_pImages[i] = i;
}

void Perm::Empty() {
  if (m_pImages) std::fill(m_pImages, m_pImages + m_nSize, short(-1));
}

short& Perm::operator[](short i) {
  if (i < 0 || i >= m_nSize || !m_pImages) AfxThrowInvalidArgException();
  return m_pImages[i];
}

short Perm::GetFirstEmpty(short from) const {
  if (from < -1) return -1;
  for (int i = from < 0 ? 0 : from; i < m_nSize; ++i)
    if (m_pImages[i] == -1) return static_cast<short>(i);
  return -1;
}

// Applies a first, then b: with a = (1, 2, 0) and b = (0, 2, 1) the result is (2, 1, 0). The
// length is this object's own, not taken from the factors.
void Perm::Prod(Perm const& a, Perm const& b) {
  if (m_nSize <= 0) return;
  std::vector<short> out(static_cast<size_t>(m_nSize));
  for (short i = 0; i < m_nSize; ++i) out[static_cast<size_t>(i)] = b.GetAt(a.GetAt(i));
  std::memcpy(m_pImages, out.data(), out.size() * sizeof(short));
}

Perm& Perm::operator*=(Perm const& q) {
  if (m_nSize <= 0) return *this;
  std::vector<short> out(static_cast<size_t>(m_nSize));
  for (short i = 0; i < m_nSize; ++i) out[static_cast<size_t>(i)] = q.GetAt(m_pImages[i]);
  std::memcpy(m_pImages, out.data(), out.size() * sizeof(short));
  return *this;
}

void Perm::GetInverse(Perm& out) const {
  short const n = m_nSize;
  // Slots that no image reaches stay -1, so a partly filled permutation gets a partial inverse.
  // (2, 0, 1) inverts to (1, 2, 0).
  std::vector<short> inv(static_cast<size_t>(n), short(-1));
  for (short i = 0; i < n; ++i) {
    short const j = m_pImages[i];
    if (j >= 0 && j < n) inv[static_cast<size_t>(j)] = i;
  }
  if (n <= 0) {
    out.Resize(0);
    return;
  }
  if (out.m_nSize < n || !out.m_pImages) {
    delete[] out.m_pImages;
    out.m_pImages = new short[static_cast<size_t>(n)];
  }
  out.m_nSize = n;
  std::memcpy(out.m_pImages, inv.data(), inv.size() * sizeof(short));
}

void Perm::MultBySwap(short a, short b) {
  if (a < 0 || b < 0 || a >= m_nSize || b >= m_nSize || a == b) return;
  std::swap(m_pImages[a], m_pImages[b]);
}

// Maps two equal blocks onto each other, overwriting their previous images. With a = 0, b = 3 and
// count = 2, 0 and 3 trade places, as do 1 and 4.
void Perm::SetMove(short a, short b, short count) {
  if (count <= 0 || a < 0 || b < 0) return;
  if (a + count > m_nSize || b + count > m_nSize) return;
  if (a < b + count && b < a + count) return;  // the blocks overlap
  for (short k = 0; k < count; ++k) {
    m_pImages[a + k] = static_cast<short>(b + k);
    m_pImages[b + k] = static_cast<short>(a + k);
  }
}

// A shift of 1 turns (0, 1, 2, 3) into (3, 0, 1, 2).
void Perm::ShiftCyclic(short k) {
  if (m_nSize <= 0) return;
  int const s = ZGroup::Factorize(m_nSize, k);
  if (s == 0) return;
  // Moving every image s places on is a right rotation by s.
  std::rotate(m_pImages, m_pImages + (m_nSize - s), m_pImages + m_nSize);
}

// Discards the old images, sets 0 to k - 1 at even spacing and fills the gaps with the rest in
// order. For n = 7 and k = 3, b is 2 and x is 1, giving (3, 0, 4, 1, 5, 2, 6).
void Perm::Spread(short k) {
  short const n = m_nSize;
  if (n <= 0 || k <= 0 || k >= n) return;
  int const b = n / k;
  int const x = (b + 1) / 2;
  std::vector<short> t(static_cast<size_t>(n), short(-1));
  for (int j = 0; j < k; ++j) t[static_cast<size_t>(x + b * j)] = static_cast<short>(j);
  size_t at = 0;
  // There are exactly n - k free slots for the n - k remaining values, so the search for a gap
  // cannot run off the end.
  for (int v = k; v < n; ++v) {
    while (t[at] != -1) ++at;
    t[at] = static_cast<short>(v);
  }
  std::memcpy(m_pImages, t.data(), t.size() * sizeof(short));
}

bool Perm::operator==(Perm const& q) const {
  if (m_nSize != q.m_nSize) return false;
  return m_nSize == 0 || std::equal(m_pImages, m_pImages + m_nSize, q.m_pImages);
}

}  // namespace Qz
