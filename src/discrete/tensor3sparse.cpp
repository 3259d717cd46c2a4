/*
 * Stores 64-bit integers at the cells (i, j, k) of a three-dimensional grid, keeping just the
 * cells that were set. The first two indices fold into a row number, i * d1 + j, and k is the
 * column, so the tensor is a sparse matrix whose columns ascend within a row. The record starts
 * compressed; Set opens it and gives full rows spare room, and MakeCompressed squeezes that room
 * out again. Reading works in both states. The object owns its record from construction on, and
 * copies duplicate it.
 */
#include <zumbra/discrete/tensor3sparse.h>

#include <algorithm>
#include <climits>

#include <zumbra/discrete/n3.h>

namespace Qz {

// The sparse matrix behind the tensor. Row r occupies col/val[start[r] .. start[r + 1]);
// when the storage is open, only its first count[r] places hold entries.
struct Tensor3PtrSparse::Rec {
  int d1 = 0;
  int rows = 0;  // d0 * d1
  int cols = 0;  // d2
  bool compressed = true;
  // Holds rows + 1 offsets even for an empty tensor, so start[r + 1] and start.back() need no
  // check.
  std::vector<size_t> start = std::vector<size_t>(1, 0);
  std::vector<size_t> count;
  std::vector<int> col;
  std::vector<std::int64_t> val;

  void Resize(int d0, int d1n, int d2) {
    d1 = d1n;
    rows = d0 * d1n;
    cols = d2;
    Clear();
  }
  void Clear() {
    compressed = true;
    start.assign(static_cast<size_t>(rows) + 1, 0);
    count.clear();
    col.clear();
    val.clear();
  }
  // The first dimension is not stored and is lost when d1 is 0: sizes 5 x 0 x 3 read back as 0 x 0
  // x 3.
  int D0() const { return d1 == 0 ? 0 : rows / d1; }
  size_t Entries(int r) const {
    return compressed ? start[static_cast<size_t>(r) + 1] - start[static_cast<size_t>(r)]
                      : count[static_cast<size_t>(r)];
  }
  void Open() {
    if (!compressed) return;
    count.resize(static_cast<size_t>(rows));
    for (size_t r = 0; r < count.size(); ++r) count[r] = start[r + 1] - start[r];
    compressed = false;
  }
};

namespace {
bool ValidDims(int d0, int d1, int d2) {
  return d0 >= 0 && d1 >= 0 && d2 >= 0 && static_cast<std::int64_t>(d0) * d1 <= INT_MAX;
}
}  // namespace

Tensor3PtrSparse::Tensor3PtrSparse() : m_pRec(new Rec) {}

Tensor3PtrSparse::Tensor3PtrSparse(int d0, int d1, int d2) : m_pRec(new Rec) {
  if (ValidDims(d0, d1, d2)) m_pRec->Resize(d0, d1, d2);
}

Tensor3PtrSparse::Tensor3PtrSparse(Tensor3PtrSparse const& t) : m_pRec(new Rec(*t.m_pRec)) {}

Tensor3PtrSparse& Tensor3PtrSparse::operator=(Tensor3PtrSparse const& t) {
  if (&t != this) *m_pRec = *t.m_pRec;
  return *this;
}

Tensor3PtrSparse::~Tensor3PtrSparse() {
  delete m_pRec;
}

// False means nothing was changed, either because the sizes are invalid or because they are
// already set; on true the old entries are gone.
bool Tensor3PtrSparse::SetDimensions(int d0, int d1, int d2) {
  if (!ValidDims(d0, d1, d2)) return false;
  if (d0 == GetDim(0) && d1 == GetDim(1) && d2 == GetDim(2)) return false;
  m_pRec->Resize(d0, d1, d2);
  return true;
}

bool Tensor3PtrSparse::SetDimensions(const N3& dims) {
  return SetDimensions(dims.i, dims.j, dims.k);
}

// Takes the sizes of src but none of its entries; when the sizes already agree, this tensor keeps
// its own entries.
void Tensor3PtrSparse::Copy(Tensor3PtrSparse const& src) {
  if (!IsSameSize(src)) m_pRec->Resize(src.GetDim(0), src.GetDim(1), src.GetDim(2));
}

int Tensor3PtrSparse::GetDim(int n) const {
  switch (n) {
    case 0:
      return m_pRec->D0();
    case 1:
      return m_pRec->d1;
    case 2:
      return m_pRec->cols;
    default:
      return -1;
  }
}

void Tensor3PtrSparse::GetDims(N3& dims) const {
  dims.Set(GetDim(0), GetDim(1), GetDim(2));
}

void Tensor3PtrSparse::GetCrossSize(int& d0, int& d1) const {
  d0 = GetDim(0);
  d1 = GetDim(1);
}

std::int64_t Tensor3PtrSparse::GetSize() const {
  return static_cast<std::int64_t>(m_pRec->rows) * m_pRec->cols;
}

bool Tensor3PtrSparse::IsSameSize(Tensor3PtrSparse const& t) const {
  return GetDim(0) == t.GetDim(0) && GetDim(1) == t.GetDim(1) && GetDim(2) == t.GetDim(2);
}

int Tensor3PtrSparse::I(int i, int j) const {
  return i * m_pRec->d1 + j;
}

void Tensor3PtrSparse::GetIndices(int row, int out[2]) const {
  int const d1 = m_pRec->d1;
  if (d1 == 0 || !out) return;
  out[0] = row / d1;
  out[1] = row % d1;
}

std::int64_t Tensor3PtrSparse::Get(int i, int j, int k) const {
  Rec const& s = *m_pRec;
  if (i < 0 || i >= s.D0() || j < 0 || j >= s.d1 || k < 0 || k >= s.cols) return 0;
  int const r = i * s.d1 + j;
  const size_t n = s.Entries(r);
  if (n == 0) return 0;
  const size_t b = s.start[static_cast<size_t>(r)];
  // The last entry first: rows are mostly filled in increasing column order.
  if (s.col[b + n - 1] == k) return s.val[b + n - 1];
  int const* first = s.col.data() + b;
  // The last entry is already ruled out, so the search covers n - 1 entries, and landing on their
  // end means k is absent.
  int const* at = std::lower_bound(first, first + n - 1, k);
  return at != first + n - 1 && *at == k ? s.val[b + static_cast<size_t>(at - first)] : 0;
}

std::int64_t Tensor3PtrSparse::GetAt(const N3& idx) const {
  return Get(idx.i, idx.j, idx.k);
}

void Tensor3PtrSparse::Set(int i, int j, int k, std::int64_t v) {
  Rec& s = *m_pRec;
  if (i < 0 || i >= s.D0() || j < 0 || j >= s.d1 || k < 0 || k >= s.cols) return;
  const size_t r = static_cast<size_t>(i * s.d1 + j);
  s.Open();
  size_t b = s.start[r];
  size_t n = s.count[r];
  int const* first = s.col.data() + b;
  // upper_bound gives the place after the entries up to k, so an existing k sits just before it.
  // With columns 1, 4, 7 and k = 4, at is 2 and place 1 is overwritten.
  const size_t at = static_cast<size_t>(std::upper_bound(first, first + n, k) - first);
  if (at > 0 && s.col[b + at - 1] == k) {
    s.val[b + at - 1] = v;
    return;
  }
  if (b + n == s.start[r + 1]) {
    // No free room: make room for max(2, n) more entries at the end of this row.
    const size_t grow = std::max<size_t>(2, n);
    s.col.insert(s.col.begin() + static_cast<std::ptrdiff_t>(b + n), grow, 0);
    s.val.insert(s.val.begin() + static_cast<std::ptrdiff_t>(b + n), grow, 0);
    // The inserted places push the later rows back, so their offsets move too; start[r] stays,
    // which keeps b valid. The pointer first is dead after the insert, while the index at still
    // holds.
    for (size_t q = r + 1; q < s.start.size(); ++q) s.start[q] += grow;
  }
  for (size_t p = n; p > at; --p) {
    s.col[b + p] = s.col[b + p - 1];
    s.val[b + p] = s.val[b + p - 1];
  }
  s.col[b + at] = k;
  s.val[b + at] = v;
  s.count[r] = n + 1;
}

void Tensor3PtrSparse::Set(const N3& idx, std::int64_t v) {
  Set(idx.i, idx.j, idx.k, v);
}

void Tensor3PtrSparse::Clear() {
  m_pRec->Clear();
}

void Tensor3PtrSparse::MakeCompressed() {
  Rec& s = *m_pRec;
  if (s.compressed) return;
  size_t out = 0;
  for (size_t r = 0; r < static_cast<size_t>(s.rows); ++r) {
    const size_t b = s.start[r], n = s.count[r];
    // Moving down only: out never passes b.
    for (size_t p = 0; p < n; ++p) {
      s.col[out + p] = s.col[b + p];
      s.val[out + p] = s.val[b + p];
    }
    // start[r] may be overwritten now, since the row lengths come from count and not from the next
    // offset.
    s.start[r] = out;
    out += n;
  }
  s.start[static_cast<size_t>(s.rows)] = out;
  s.col.resize(out);
  s.val.resize(out);
  s.count.clear();
  s.compressed = true;
}

bool Tensor3PtrSparse::IsCompressed() const {
  return m_pRec->compressed;
}

std::int64_t Tensor3PtrSparse::GetValueCount() const {
  Rec const& s = *m_pRec;
  if (s.compressed) return static_cast<std::int64_t>(s.start.back());
  std::int64_t n = 0;
  for (size_t c : s.count) n += static_cast<std::int64_t>(c);
  return n;
}

// Appends to out without clearing it, row by row and by ascending k within a row.
void Tensor3PtrSparse::ListValues(std::vector<std::int64_t>& out) const {
  Rec const& s = *m_pRec;
  for (int r = 0; r < s.rows; ++r) {
    const size_t b = s.start[static_cast<size_t>(r)], n = s.Entries(r);
    out.insert(out.end(), s.val.begin() + static_cast<std::ptrdiff_t>(b),
               s.val.begin() + static_cast<std::ptrdiff_t>(b + n));
  }
}

// Steps i fastest, then j, then k, unlike the storage order. In a 2 x 2 x 2 tensor (1, 0, 0) goes
// to (0, 1, 0); at (1, 1, 1) the result is false and idx stays.
bool Tensor3PtrSparse::Increment(N3& idx) const {
  int const d0 = GetDim(0), d1 = GetDim(1), d2 = GetDim(2);
  if (idx.i < d0 - 1) {
    ++idx.i;
  } else if (idx.j < d1 - 1) {
    idx.i = 0;
    ++idx.j;
  } else if (idx.k < d2 - 1) {
    idx.i = idx.j = 0;
    ++idx.k;
  } else {
    return false;
  }
  return true;
}

}  // namespace Qz
