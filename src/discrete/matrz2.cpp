/*
 * Stores a matrix over Z2 as one packed run of bits, row after row without padding, lowest bit of
 * each byte first, so element (i, j) is bit i * columns + j. Dimensions and the bit length in
 * m_bits have to change together, and m_bOwns is refreshed when storage is replaced. Products,
 * inversion and the Z2 determinant unpack into word-based rows, compute there and pack the result
 * back, while smaller edits go through GetElem and Set. The vector methods at the end work on the
 * same storage.
 */
#include <zumbra/discrete/matrz2.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <zumbra/discrete/matsparce.h>
#include <zumbra/discrete/perm.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/module/constants.h>
#include <zumbra/suite/base/double.h>

#include "discrete/z2words.h"

namespace Qz {

namespace {
// Widened before multiplying, since 50000 x 50000 is 2.5 billion bits and would overflow an int.
std::int64_t BitCount(int r, int c) {
  return static_cast<std::int64_t>(r) * c;
}
// Rounds up to whole bytes: 3 x 3 is 9 bits, and (9 + 7) >> 3 gives 2.
std::int64_t ByteCount(int r, int c) {
  return (BitCount(r, c) + 7) >> 3;
}

// round(x) mod 2 as the lowest bit of the rounded value; NaN reads as 0.
int RoundedParity(double x) {
  const double r = Double::Round(x);
  if (r != r) return 0;
  // fmod keeps the sign of its first argument, so -3 yields -1; comparing with zero instead of 1
  // makes negative odd values count as odd.
  return std::fmod(r, 2.0) != 0.0 ? 1 : 0;
}

// Works on a separate unpacked form, so callers can compute and then overwrite the matrix itself.
internal::z2::Packed Spread(const MatrZ2& m) {
  internal::z2::Packed p;
  internal::z2::Unpack(m.GetData(), m.GetRows(), m.GetCols(), p);
  return p;
}
}  // namespace

// --- construction and storage -----------------------------------------------------------

MatrZ2::MatrZ2() = default;

MatrZ2::MatrZ2(int n) : MatrZ2(n, n) {}

MatrZ2::MatrZ2(int r, int c) {
  SetSize(r, c);
}

MatrZ2::MatrZ2(int n, unsigned char* bytes) : MatrZ2(n, n, bytes) {}

MatrZ2::MatrZ2(int r, int c, unsigned char* bytes) {
  if (r < 0 || c < 0) return;
  m_nRows = r, m_nCols = c;
  // The length is set before the copy because Copy receives a bare pointer with no size of its
  // own.
  m_bits.SetData(nullptr, BitCount(r, c));
  if (bytes) m_bits.Copy(bytes);
  m_bOwns = m_bits.OwnsData();
}

// A negative permutation size becomes 0, and Set then finds the matching square shape it insists
// on.
MatrZ2::MatrZ2(Perm& p) : MatrZ2(p.GetSize() > 0 ? p.GetSize() : 0) {
  Set(p);
}

MatrZ2::MatrZ2(const MatrZ2& m) {
  Copy(m);
}

MatrZ2& MatrZ2::operator=(const MatrZ2& m) {
  Copy(m);
  return *this;
}

MatrZ2::~MatrZ2() = default;

void MatrZ2::Copy(const MatrZ2& m) {
  if (&m == this) return;
  m_nRows = m.m_nRows, m_nCols = m.m_nCols;
  m_bits.SetSize(BitCount(m_nRows, m_nCols));
  if (m.m_bits.HasData()) m.m_bits.CopyTo(m_bits.GetData());
  m_bOwns = m_bits.OwnsData();
}

void MatrZ2::Construct(int r, int c, unsigned char* bytes) {
  if (r < 0 || c < 0) return;
  if (bytes) {
    m_nRows = r, m_nCols = c;
    m_bits.SetSize(BitCount(r, c));
    m_bits.Copy(bytes);
  } else {
    // The bytes already there serve the new dimensions when they are enough.
    if (!m_bits.Reshape(BitCount(r, c))) return;
    // Dimensions change only once Reshape has accepted the new bit count, so a refusal leaves the
    // old shape still matching its bits.
    m_nRows = r, m_nCols = c;
  }
  m_bOwns = m_bits.OwnsData();
}

void MatrZ2::SetSize(int r, int c) {
  if (r < 0 || c < 0) return;
  m_nRows = r, m_nCols = c;
  m_bits.SetSize(BitCount(r, c));
  m_bOwns = m_bits.OwnsData();
}

// The extent comes from the current dimensions, so these must be set first. The caller keeps
// ownership of the buffer, which has to hold GetByteCount() bytes and outlive its use here.
void MatrZ2::AttachData(unsigned char* bytes) {
  m_bits.SetData(bytes, BitCount(m_nRows, m_nCols));
  m_bOwns = false;
}

void MatrZ2::Clear() {
  m_bits.ClearAll();
}

int MatrZ2::GetByteCount() const {
  return static_cast<int>(ByteCount(m_nRows, m_nCols));
}

void MatrZ2::CopyTo(unsigned char* out) const {
  m_bits.CopyTo(out);
}

void MatrZ2::Copy(unsigned char* bytes) {
  m_bits.Copy(bytes);
  m_bOwns = m_bits.OwnsData();
}

unsigned char* MatrZ2::GetRowData(int i) {
  unsigned char* data = m_bits.GetData();
  if (!data || i < 0) return nullptr;
  const std::int64_t offset = static_cast<std::int64_t>(i) * std::lround(m_nCols / 8.0);
  return offset < m_bits.GetByteCount() ? data + offset : nullptr;
}

// Needs room for (rows + 7) / 8 bytes in out. They are zeroed first because the loop only ORs ones
// in, which also makes a matrix without storage yield a zero column. In a 3 x 5 matrix, column 2
// is gathered from bits 2, 7 and 12.
void MatrZ2::GetColumnData(int j, unsigned char* out) const {
  if (!out || j < 0 || j >= m_nCols) return;
  std::memset(out, 0, static_cast<size_t>((m_nRows + 7) >> 3));
  const unsigned char* d = m_bits.GetData();
  if (!d) return;
  std::int64_t pos = j;
  for (int i = 0; i < m_nRows; ++i, pos += m_nCols)
    if ((d[pos >> 3] >> (pos & 7)) & 1u) out[i >> 3] |= static_cast<unsigned char>(1u << (i & 7));
}

void MatrZ2::Copy(int r, int c, const MatrZ2& m) {
  // The block must fit entirely or nothing is written; the 64-bit sums keep a large offset from
  // wrapping past the test.
  if (r < 0 || c < 0 || r + static_cast<std::int64_t>(m.m_nRows) > m_nRows ||
      c + static_cast<std::int64_t>(m.m_nCols) > m_nCols)
    return;
  if (&m == this) return;  // fits only at (0, 0), where it is itself
  if (!m_bits.HasData()) return;
  for (int i = 0; i < m.m_nRows; ++i)
    for (int j = 0; j < m.m_nCols; ++j) Set(r + i, c + j, m.GetElem(i, j));
}

void MatrZ2::Copy(const Mat& m) {
  // A shape mismatch is ignored here, whereas ToMatr resizes its target.
  if (m.NRows() != m_nRows || m.NCols() != m_nCols || !m.GetStore()) return;
  const double* p = m.GetStore();
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j)
      Set(i, j, RoundedParity(p[static_cast<std::int64_t>(i) * m_nCols + j]));
}

void MatrZ2::ToMatr(Mat& m) const {
  if (m.NRows() != m_nRows || m.NCols() != m_nCols || !m.GetStore())
    m.SetDimensions(m_nRows, m_nCols);
  // Fetched after the possible SetDimensions, which may replace the store.
  double* p = m.GetStore();
  if (!p) return;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j)
      p[static_cast<std::int64_t>(i) * m_nCols + j] = GetElem(i, j) ? 1.0 : 0.0;
}

bool MatrZ2::Save(const char* path, bool hex) const {
  if (!path) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = true;
  if (hex) {
    const CString text = m_bits.GetHexString();
    const size_t n = static_cast<size_t>(text.GetLength());
    ok = std::fwrite(text.GetString(), 1, n, f) == n;
  } else {
    const size_t n = static_cast<size_t>(GetByteCount());
    if (n) {
      std::vector<unsigned char> bytes(n);
      CopyTo(bytes.data());
      ok = std::fwrite(bytes.data(), 1, n, f) == n;
    }
  }
  // fclose comes first in the condition so the file is closed even after a failed write, and an
  // error while flushing still turns the result false.
  return std::fclose(f) == 0 && ok;
}

// --- algebra over Z2 ----------------------------------------------------------------------

MatrZ2 MatrZ2::operator*(const MatrZ2& m) const {
  // Incompatible shapes give an empty default matrix, not an error.
  if (m_nCols != m.m_nRows) return MatrZ2();
  internal::z2::Packed c;
  internal::z2::Multiply(Spread(*this), Spread(m), c);
  MatrZ2 out(m_nRows, m.m_nCols);
  internal::z2::Pack(c, out.GetData());
  return out;
}

MatrZ2& MatrZ2::operator*=(const MatrZ2& m) {
  if (m_nCols != m.m_nRows) return *this;
  // The product is finished in its own matrix before this one changes, so m may be this same
  // matrix.
  MatrZ2 product = *this * m;
  // The byte count decides, not the shape: 2 x 3 times 3 x 4 goes from 6 bits to 8, still one
  // byte, so an attached buffer can stay in use.
  if (m_bits.OwnsData() || !m_bits.HasData() || product.GetByteCount() != GetByteCount()) {
    *this = product;
  } else {
    // Attached bytes of the right size keep serving the matrix.
    m_nCols = product.m_nCols;
    m_bits.Reshape(BitCount(m_nRows, m_nCols));
    product.CopyTo(m_bits.GetData());
  }
  return *this;
}

void MatrZ2::MultLeft(const MatrZ2& m) {
  // A square left factor keeps the shape unchanged, which is why the result fits the existing
  // buffer.
  if (m.m_nRows != m.m_nCols || m.m_nRows != m_nRows) return;
  internal::z2::Packed c;
  internal::z2::Multiply(Spread(m), Spread(*this), c);
  if (!m_bits.HasData()) {
    if (BitCount(m_nRows, m_nCols) == 0) return;
    m_bits.SetSize(BitCount(m_nRows, m_nCols));
    m_bOwns = true;
  }
  internal::z2::Pack(c, m_bits.GetData());
}

// Sums are ordinary real sums, not parities: row 1 1 0 applied to (2, 3, 5) gives 5. The array
// serves as input and output, so it needs room for the larger of the row and column counts.
void MatrZ2::MultVect(double* v) const {
  if (!v) return;
  // Copied because v[i] is overwritten while later rows still need the original entries.
  std::vector<double> x(v, v + m_nCols);
  for (int i = 0; i < m_nRows; ++i) {
    double s = 0;
    for (int j = 0; j < m_nCols; ++j)
      if (GetElem(i, j)) s += x[static_cast<size_t>(j)];
    v[i] = s;
  }
}

bool MatrZ2::operator==(const MatrZ2& m) const {
  if (m_nRows != m.m_nRows || m_nCols != m.m_nCols) return false;
  return !(m_bits != m.m_bits);
}

bool MatrZ2::IsZero() const {
  return m_bits.IsClear();
}

// A non-square matrix gets ones along its shorter diagonal.
void MatrZ2::SetIdentity() {
  Clear();
  const int n = m_nRows < m_nCols ? m_nRows : m_nCols;
  for (int i = 0; i < n; ++i) Set(i, i, 1);
}

bool MatrZ2::IsIdentity() const {
  if (m_nRows != m_nCols) return false;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j)
      if (GetElem(i, j) != (i == j ? 1 : 0)) return false;
  return true;
}

void MatrZ2::Transpose() {
  if (m_nRows != m_nCols || !m_bits.HasData()) return;
  // Visits each pair above the diagonal once; running over the full square would swap every pair
  // back.
  for (int i = 0; i < m_nRows; ++i)
    for (int j = i + 1; j < m_nCols; ++j) {
      const int a = GetElem(i, j), b = GetElem(j, i);
      if (a != b) Set(i, j, b), Set(j, i, a);
    }
}

// Determinant of the 0/1 entries taken as real numbers. Rows 011, 101, 110 give 2 here but 0 in
// DetZ2. The empty matrix has determinant 1.
double MatrZ2::Det() const {
  if (m_nRows != m_nCols) return -kNoValue;
  if (m_nRows == 0) return 1.0;
  Mat a(m_nRows, m_nCols);
  ToMatr(a);
  return a.Det();
}

// Over Z2 a determinant is 1 exactly when the matrix is invertible, so an invertibility test is
// enough.
CyclGroup<2> MatrZ2::DetZ2() const {
  if (m_nRows != m_nCols) return CyclGroup<2>(0);
  internal::z2::Packed a = Spread(*this);
  return CyclGroup<2>(internal::z2::IsInvertible(a) ? 1 : 0);
}

bool MatrZ2::Invert() {
  if (m_nRows != m_nCols) return false;
  internal::z2::Packed a = Spread(*this), inv;
  // The inverse is built apart from the matrix, so a singular one is left unchanged.
  if (!internal::z2::Invert(a, inv)) return false;
  if (!m_bits.HasData()) {
    // Only a 0 x 0 matrix (the identity) is invertible without a buffer.
    if (m_nRows == 0) return true;
    m_bits.SetSize(BitCount(m_nRows, m_nCols));
    m_bOwns = true;
  }
  internal::z2::Pack(inv, m_bits.GetData());
  return true;
}

// Counts entries strictly above the diagonal: 4 x 4 gives 6, and sizes 0 and 1 give 0. Callers can
// tell a non-square matrix by the -1.
int MatrZ2::GetUpperSize() const {
  if (m_nRows != m_nCols) return -1;
  return static_cast<int>(static_cast<std::int64_t>(m_nRows) * (m_nRows - 1) / 2);
}

// Bits are consumed row by row: for 4 x 4, bits 0 to 2 fill row 0, bits 3 and 4 row 1, bit 5 row
// 2. The diagonal and lower part stay as they were.
void MatrZ2::InjectUpper(const unsigned char* bits) {
  if (m_nRows != m_nCols || !bits) return;
  std::int64_t k = 0;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = i + 1; j < m_nCols; ++j, ++k) Set(i, j, (bits[k >> 3] >> (k & 7)) & 1);
}

void MatrZ2::Set(Perm& p) {
  if (m_nRows != m_nCols || m_nRows != p.GetSize()) return;
  Clear();
  for (int i = 0; i < m_nRows; ++i) {
    const int j = p.GetAt(static_cast<short>(i));
    // An image outside the range, such as the -1 of an empty slot, leaves its row zero.
    if (j >= 0 && j < m_nCols) Set(i, j, 1);
  }
}

// --- VectZ2 ------------------------------------------------------------------------------

VectZ2::~VectZ2() = default;

int VectZ2::GetNonZeroCoord() const {
  const unsigned char* d = m_bits.GetData();
  if (!d) return -1;
  const std::int64_t nBytes = m_bits.GetByteCount();
  for (std::int64_t b = 0; b < nBytes; ++b)
    if (d[b]) {
      const int i = static_cast<int>(8 * b + std::countr_zero(static_cast<unsigned>(d[b])));
      // The last byte can carry bits beyond the final row. As the lowest set bit was taken,
      // landing there means no real coordinate is set.
      return i < m_nRows ? i : -1;
    }
  return -1;
}

void VectZ2::MultLeft(const MatSparce& s) {
  const int n = m_nRows;
  if (s.GetRows() < n || m_nCols != 1) return;
  // A snapshot is needed because Set overwrites coordinates that later rows still read.
  std::vector<unsigned char> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<unsigned char>(GetElem(i, 0));
  for (int i = 0; i < n; ++i) {
    const CArray<short, short>& row = s.GetRow(static_cast<short>(i));
    unsigned parity = 0;
    for (short c : row)
      if (c >= 0 && c < n) parity ^= v[static_cast<size_t>(c)];
    Set(i, static_cast<int>(parity));
  }
}

// Each row j other than i is unit vector j plus v[j] times unit vector i, whose product with v is
// v[j] + v[j] = 0. For v = (0, 1, 1), i is 1 and the rows are 100, 100, 011. A zero vector leaves
// b untouched.
void VectZ2::GetOrthoBasis(MatrZ2& b) const {
  const int n = m_nRows;
  if (n < 2 || b.GetCols() != n || b.GetRows() < n) return;
  const int i = GetNonZeroCoord();
  if (i < 0) return;
  b.Clear();
  for (int j = 0; j < n; ++j) {
    if (j == i) continue;
    b.Set(j, j, 1);
    b.Set(j, i, (*this)[j]);
  }
  // Only n - 1 independent rows exist, so row i repeats another one; n >= 2 guarantees there is
  // one to repeat.
  const int src = i != 0 ? 0 : 1;
  for (int j = 0; j < n; ++j) b.Set(i, j, b.GetElem(src, j));
}

}  // namespace Qz
