#include <zumbra/discrete/matsparce.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <zumbra/discrete/matrz2.h>
#include <zumbra/discrete/perm.h>

#include "discrete/z2words.h"

namespace Qz {

namespace {
using Row = MatSparce::Row;

// Replaces the row's contents by n columns.
void Assign(Row& row, const short* cols, size_t n) {
  row.SetSize(static_cast<INT_PTR>(n));
  if (n) std::memcpy(row.GetData(), cols, n * sizeof(short));
}

// The rows of a x b over Z2 (a has `rows` rows, b has `bCols` columns), back to back in
// `cols` with row i at [start[i], start[i + 1]): row i is the XOR of the rows of b listed in
// row i of a. The parities gather in bit masks of b's columns, read back in increasing column
// order, so every row comes out sorted. Successive entries flip bits in four masks in turn, so
// that flips landing in the same word do not each wait for the one before.
void Product(const Row* aRows, int rows, const Row* bRows, int bCols, std::vector<short>& cols,
             std::vector<size_t>& start) {
  using internal::z2::Word;
  cols.clear();
  start.assign(static_cast<size_t>(rows) + 1, 0);
  const size_t stride = static_cast<size_t>(internal::z2::WordsFor(bCols)) + 1;
  std::vector<Word> masks(4 * stride, 0);
  Word* const m0 = masks.data();
  Word* const m1 = m0 + stride;
  Word* const m2 = m1 + stride;
  Word* const m3 = m2 + stride;
  auto flip = [](Word* m, short j) { m[j >> 6] ^= Word(1) << (j & 63); };
  for (int i = 0; i < rows; ++i) {
    const Row& ai = aRows[i];
    const short* ka = ai.GetData();
    const INT_PTR na = ai.GetSize();
    int lo = INT_MAX, hi = -1;  // the span of words touched
    for (INT_PTR t = 0; t < na; ++t) {
      const Row& bk = bRows[ka[t]];
      const INT_PTR nb = bk.GetSize();
      if (!nb) continue;
      const short* p = bk.GetData();
      const short* const e = p + nb;
      lo = std::min(lo, p[0] >> 6);
      hi = std::max(hi, e[-1] >> 6);
      for (; e - p >= 4; p += 4) {
        flip(m0, p[0]);
        flip(m1, p[1]);
        flip(m2, p[2]);
        flip(m3, p[3]);
      }
      for (; p < e; ++p) flip(m0, *p);
    }
    for (int w = lo; w <= hi; ++w) {
      Word bits = m0[w] ^ m1[w] ^ m2[w] ^ m3[w];
      m0[w] = m1[w] = m2[w] = m3[w] = 0;
      for (; bits; bits &= bits - 1)
        cols.push_back(static_cast<short>(64 * w + std::countr_zero(bits)));
    }
    start[static_cast<size_t>(i) + 1] = cols.size();
  }
}
}  // namespace

MatSparce::MatSparce() = default;

MatSparce::MatSparce(short r, short c) {
  Construct(r, c);
}

MatSparce::MatSparce(short n) {
  Construct(n, n);
}

MatSparce::MatSparce(Perm& p) {
  const short n = p.GetSize() > 0 ? p.GetSize() : 0;
  Construct(n, n);
  Set(p);
}

MatSparce::MatSparce(const MatSparce& m) {
  Construct(m.m_nRows, m.m_nCols);
  Copy(m);
}

MatSparce& MatSparce::operator=(const MatSparce& m) {
  if (&m == this) return *this;
  Construct(m.m_nRows, m.m_nCols);
  Copy(m);
  return *this;
}

MatSparce::~MatSparce() {
  Release();
}

void MatSparce::Release() {
  delete[] m_pRows;
  m_pRows = nullptr;
}

void MatSparce::Swap(MatSparce& m) {
  std::swap(m_nRows, m.m_nRows);
  std::swap(m_nCols, m.m_nCols);
  std::swap(m_pRows, m.m_pRows);
}

void MatSparce::Construct(short r, short c) {
  if (r < 0 || c < 0) return;
  Release();
  m_nRows = r, m_nCols = c;
  if (r == 0) return;
  m_pRows = new Row[static_cast<size_t>(r)];
  const INT_PTR grow = static_cast<INT_PTR>(static_cast<float>(c) / 5.0f);
  for (short i = 0; i < r; ++i) m_pRows[i].SetSize(0, grow);
}

void MatSparce::SetSize(short r, short c) {
  if (r < 0 || c < 0) return;
  if (m_pRows && m_nRows >= r) {
    for (short i = 0; i < r; ++i) m_pRows[i].RemoveAll();
  } else {
    Release();
    if (r > 0) m_pRows = new Row[static_cast<size_t>(r)];
  }
  m_nRows = r, m_nCols = c;
}

void MatSparce::Reset() {
  for (short i = 0; i < m_nRows; ++i) m_pRows[i].RemoveAll();
}

const MatSparce::Row& MatSparce::GetRow(short i) const {
  if (i < 0 || i >= m_nRows) AfxThrowInvalidArgException();
  return m_pRows[i];
}

int MatSparce::GetEntryCount() const {
  int n = 0;
  for (short i = 0; i < m_nRows; ++i) n += static_cast<int>(m_pRows[i].GetSize());
  return n;
}

short MatSparce::GetElem(short r, short c) const {
  if (r < 0 || r >= m_nRows) return 0;
  const Row& row = m_pRows[r];
  const short* p = row.GetData();
  const short* e = p + row.GetSize();
  const short* at = std::lower_bound(p, e, c);
  return at != e && *at == c ? 1 : 0;
}

void MatSparce::Set(short r, short c, short v) {
  if (r < 0 || r >= m_nRows || c < 0 || c >= m_nCols) return;
  if (v & 1) {
    Insert(r, c);
    return;
  }
  Row& row = m_pRows[r];
  const short at = Find(row, c, 0);
  if (at >= 0) row.RemoveAt(at);
}

void MatSparce::Insert(short r, short c) {
  if (r < 0 || r >= m_nRows || c < 0 || c >= m_nCols) return;
  Row& row = m_pRows[r];
  const short* p = row.GetData();
  const INT_PTR n = row.GetSize();
  const INT_PTR at = std::upper_bound(p, p + n, c) - p;
  if (at > 0 && p[at - 1] == c) return;  // already listed
  row.InsertAt(at, c);
}

short MatSparce::Find(const Row& row, short c, short from) {
  const INT_PTR n = row.GetSize();
  if (from < 0 || from > n) AfxThrowInvalidArgException();
  const short* p = row.GetData();
  if (!p) return -1;
  const short* at = std::lower_bound(p + from, p + n, c);
  return at != p + n && *at == c ? static_cast<short>(at - p) : short(-1);
}

short MatSparce::Mult(const Row& a, const Row& b) {
  const short* p = a.GetData();
  const short* q = b.GetData();
  if (!p || !q) return 0;
  const short* pe = p + a.GetSize();
  const short* qe = q + b.GetSize();
  unsigned parity = 0;
  while (p < pe && q < qe) {
    const short x = *p, y = *q;
    parity ^= static_cast<unsigned>(x == y);
    p += x <= y;
    q += y <= x;
  }
  return static_cast<short>(parity);
}

void MatSparce::InnerProd(const MatSparce& a, const MatSparce& bt) {
  if (a.m_nCols != bt.m_nCols) return;
  // Every entry is the parity of the columns common to a's row i and bt's row j. Rather than
  // merge each pair of rows, bt is turned back into b once (linear in its entries) and a's
  // rows pick b's rows: the same parities at the cost of the entries actually met.
  MatSparce b;
  if (bt.m_nRows > 0) {
    bt.GetTransposed(b);
  } else {
    b.SetSize(bt.m_nCols, 0);
  }
  Prod(a, b);
}

void MatSparce::Prod(const MatSparce& a, const MatSparce& b) {
  if (a.m_nCols != b.m_nRows) return;
  std::vector<short> cols;
  std::vector<size_t> start;
  Product(a.m_pRows, a.m_nRows, b.m_pRows, b.m_nCols, cols, start);
  // Written straight into this matrix's lists (which keeps their room for the next product)
  // unless this matrix is one of the factors.
  MatSparce fresh;
  MatSparce& out = (&a == this || &b == this) ? fresh : *this;
  out.SetSize(a.m_nRows, b.m_nCols);
  for (short i = 0; i < out.m_nRows; ++i)
    Assign(out.m_pRows[i], cols.data() + start[static_cast<size_t>(i)],
           start[static_cast<size_t>(i) + 1] - start[static_cast<size_t>(i)]);
  if (&out != this) Swap(out);
}

MatSparce& MatSparce::operator*=(const MatSparce& b) {
  if (b.m_nRows != b.m_nCols || b.m_nRows != m_nCols) return *this;
  Prod(*this, b);
  return *this;
}

void MatSparce::MultLeft(const MatSparce& m) {
  if (m.m_nRows != m.m_nCols || m.m_nCols != m_nRows) return;
  Prod(m, *this);
}

void MatSparce::GetTransposed(MatSparce& out) const {
  if (m_nRows <= 0) return;
  std::vector<INT_PTR> count(static_cast<size_t>(m_nCols), 0);
  for (short i = 0; i < m_nRows; ++i)
    for (short c : m_pRows[i])
      if (c >= 0 && c < m_nCols) ++count[static_cast<size_t>(c)];
  MatSparce t;
  t.SetSize(m_nCols, m_nRows);
  std::vector<short*> cursor(static_cast<size_t>(m_nCols), nullptr);
  for (short j = 0; j < m_nCols; ++j) {
    t.m_pRows[j].SetSize(count[static_cast<size_t>(j)]);
    cursor[static_cast<size_t>(j)] = t.m_pRows[j].GetData();
  }
  // Rows are visited in increasing order, so each transposed row fills in increasing order.
  for (short i = 0; i < m_nRows; ++i)
    for (short c : m_pRows[i])
      if (c >= 0 && c < m_nCols) *cursor[static_cast<size_t>(c)]++ = i;
  out.Swap(t);
}

void MatSparce::Copy(const MatSparce& m) {
  if (&m == this) return;
  SetSize(m.m_nRows, m.m_nCols);
  for (short i = 0; i < m_nRows; ++i) m_pRows[i].Copy(m.m_pRows[i]);
}

void MatSparce::SetIdentity() {
  for (short i = 0; i < m_nRows; ++i) {
    m_pRows[i].RemoveAll();
    if (i < m_nCols) m_pRows[i].Add(i);
  }
}

void MatSparce::Set(Perm& p) {
  if (m_nRows != m_nCols || m_nRows != p.GetSize()) return;
  for (short i = 0; i < m_nRows; ++i) {
    m_pRows[i].RemoveAll();
    const short j = p.GetAt(i);
    if (j >= 0 && j < m_nCols) m_pRows[i].Add(j);
  }
}

bool MatSparce::IsIdentity() const {
  for (short i = 0; i < m_nRows; ++i) {
    const Row& row = m_pRows[i];
    if (row.GetSize() != 1 || row.GetData()[0] != i) return false;
  }
  return true;
}

bool MatSparce::operator==(const MatSparce& m) const {
  if (m_nRows != m.m_nRows || m_nCols != m.m_nCols) return false;
  for (short i = 0; i < m_nRows; ++i) {
    const Row& a = m_pRows[i];
    const Row& b = m.m_pRows[i];
    if (a.GetSize() != b.GetSize()) return false;
    if (a.GetSize() && std::memcmp(a.GetData(), b.GetData(), a.GetSize() * sizeof(short)) != 0)
      return false;
  }
  return true;
}

void MatSparce::CopyTo(MatrZ2& z) const {
  if (z.GetRows() < m_nRows || z.GetCols() < m_nCols) return;
  if (z.GetRows() == m_nRows && z.GetCols() == m_nCols) {
    z.Clear();
  } else {
    for (short i = 0; i < m_nRows; ++i)
      for (short j = 0; j < m_nCols; ++j) z.Set(i, j, 0);
  }
  for (short i = 0; i < m_nRows; ++i)
    for (short c : m_pRows[i]) z.Set(i, c, 1);
}

void MatSparce::Copy(const MatrZ2& z, short r, short c) {
  if (r < 0 || c < 0 || r + z.GetRows() > m_nRows || c + z.GetCols() > m_nCols) return;
  internal::z2::Packed p;
  internal::z2::Unpack(z.GetData(), z.GetRows(), z.GetCols(), p);
  std::vector<short> cols;
  for (int i = 0; i < p.rows; ++i) {
    cols.clear();
    const internal::z2::Word* row = p.Row(i);
    for (int w = 0; w < p.stride; ++w)
      for (internal::z2::Word bits = row[w]; bits; bits &= bits - 1)
        cols.push_back(static_cast<short>(c + 64 * w + std::countr_zero(bits)));
    Assign(m_pRows[r + i], cols.data(), cols.size());
  }
}

}  // namespace Qz
