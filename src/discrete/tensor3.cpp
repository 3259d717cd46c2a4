/*
 * Keeps a dense block of doubles in one owned heap array, with three dimensions and an element
 * count beside it. SetDimensions sizes the array without filling it, so values come from a fill, a
 * copy or put. Bad sizes or indices leave the data as it was without a report, except in Elem,
 * which throws. Elem and GetCrossection treat the third index as the slowest, while elem and put
 * keep the values of one (i, j) pair side by side.
 */
#include <zumbra/discrete/tensor3.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/platform/exception.h>

namespace Qz {

namespace {
// d0 d1 d2, or -1 when a dimension is negative or the count passes an int.
std::int64_t Count(int d0, int d1, int d2) {
  if (d0 < 0 || d1 < 0 || d2 < 0) return -1;
  const std::int64_t n = static_cast<std::int64_t>(d0) * d1;
  // Checked before the second product, which could otherwise pass 64 bits. 50000 x 50000 x 1
  // already reaches 2.5e9 here and gives -1, while 50000 x 50000 x 0 gives 0.
  if (n > INT_MAX) return d2 == 0 ? 0 : -1;
  const std::int64_t m = n * d2;
  return m > INT_MAX ? -1 : m;
}
}  // namespace

Tensor3::Tensor3(int d0, int d1, int d2) {
  SetDimensions(d0, d1, d2);
}

Tensor3::Tensor3(Tensor3 const& t) {
  *this = t;
}

Tensor3& Tensor3::operator=(Tensor3 const& t) {
  if (&t == this) return *this;
  Reset();
  m_d0 = t.m_d0, m_d1 = t.m_d1, m_d2 = t.m_d2;
  if (t.m_pData && t.m_nCount > 0) {
    m_pData = new double[static_cast<size_t>(t.m_nCount)];
    m_nCount = t.m_nCount;
    std::memcpy(m_pData, t.m_pData, static_cast<size_t>(m_nCount) * sizeof(double));
  }
  return *this;
}

Tensor3::~Tensor3() {
  delete[] m_pData;
}

void Tensor3::SetDimensions(int d0, int d1, int d2) {
  const std::int64_t n = Count(d0, d1, d2);
  if (n < 0) return;
  // m_nCount is the last size set, not the capacity: going from 10 elements to 4 keeps the array,
  // but going back to 10 allocates again.
  if (!m_pData || m_nCount < n) {
    delete[] m_pData;
    m_pData = n > 0 ? new double[static_cast<size_t>(n)] : nullptr;
  }
  m_d0 = d0, m_d1 = d1, m_d2 = d2;
  m_nCount = static_cast<int>(n);
}

void Tensor3::Reset() {
  delete[] m_pData;
  m_pData = nullptr;
  m_d0 = m_d1 = m_d2 = m_nCount = 0;
}

Tensor3& Tensor3::operator=(double v) {
  if (m_pData) std::fill(m_pData, m_pData + m_nCount, v);
  return *this;
}

Tensor3& Tensor3::operator*=(double v) {
  for (int n = 0; m_pData && n < m_nCount; ++n) m_pData[n] *= v;
  return *this;
}

Tensor3& Tensor3::operator+=(Tensor3 const& t) {
  if (t.m_d0 != m_d0 || t.m_d1 != m_d1 || t.m_d2 != m_d2 || !m_pData || !t.m_pData) return *this;
  int const n = std::min(m_nCount, t.m_nCount);
  for (int e = 0; e < n; ++e) m_pData[e] += t.m_pData[e];
  return *this;
}

Tensor3& Tensor3::operator-=(Tensor3 const& t) {
  if (t.m_d0 != m_d0 || t.m_d1 != m_d1 || t.m_d2 != m_d2 || !m_pData || !t.m_pData) return *this;
  int const n = std::min(m_nCount, t.m_nCount);
  for (int e = 0; e < n; ++e) m_pData[e] -= t.m_pData[e];
  return *this;
}

double& Tensor3::Elem(int a, int b, int c) {
  if (a < 0 || a >= m_d0 || b < 0 || b >= m_d1 || c < 0 || c >= m_d2 || !m_pData)
    AfxThrowInvalidArgException();
  // With sizes 2 x 3 x 4, Elem(1, 2, 3) lands at (3 * 2 + 1) * 3 + 2 = 23, the last of 24.
  return m_pData[(static_cast<std::int64_t>(c) * m_d0 + a) * m_d1 + b];
}

void Tensor3::GetCrossection(int c, Mat& m) {
  if (c < 1 || c > m_d2 || !m_pData) return;
  const std::int64_t slice = static_cast<std::int64_t>(m_d0) * m_d1;
  if (m.NRows() < 0 || m.NCols() < 0 || static_cast<std::int64_t>(m.NRows()) * m.NCols() > slice)
    return;
  // c counts from 1: with 2 x 3 slices, c = 2 starts at element 6.
  m.AttachStorage(m_pData + (c - 1) * slice);
}

void Tensor3::elem(SMat& v, int i, int j) const {
  if (i < 1 || i > m_d0 || j < 1 || j > m_d1 || !m_pData) return;
  const std::int64_t at = ((static_cast<std::int64_t>(i) - 1) * m_d1 + (j - 1)) * m_d2;
  // With d2 = 2 just v[0] and v[1] are written, and v[2] keeps its value.
  int const n = std::min(m_d2, 3);
  if (at + n > m_nCount) return;
  for (int e = 0; e < n; ++e) v[e] = m_pData[at + e];
}

void Tensor3::put(int i, int j, SMat const& v) {
  if (i < 1 || i > m_d0 || j < 1 || j > m_d1 || !m_pData) return;
  const std::int64_t at = ((static_cast<std::int64_t>(i) - 1) * m_d1 + (j - 1)) * m_d2;
  int const n = std::min(m_d2, 3);
  if (at + n > m_nCount) return;
  for (int e = 0; e < n; ++e) m_pData[at + e] = v[e];
}

}  // namespace Qz
