#pragma once
// MatrZ2: a matrix of bits read as elements of Z2, and VectZ2, its one-column form.
//
// Element (i, j), 0-based, is bit i * columns + j of the bit array (HvBitArray's bit order:
// least significant bit of a byte first). Rows follow each other without padding, so a row
// starts on a byte boundary only when the column count is a multiple of 8; the buffer holds
// ceil(rows * columns / 8) bytes. Every byte form below (constructors from bytes, AttachData,
// CopyTo, Copy(unsigned char*), raw Save, GetRowData, GetColumnData, InjectUpper, blobs) uses
// this layout. Every write keeps only the lowest bit of the value given.
//
// Products, inversion and the Z2 determinant work on 64-bit words: the operands are spread
// into word-aligned rows; a product reads tables of the XOR combinations of a few rows of the
// right factor at a time (the method of the four Russians), an inverse is Gauss-Jordan
// elimination on whole rows; the result is packed back.
#include <zumbra/export.h>
#include <zumbra/suite/base/bitarray.h>
#include <zumbra/suite/base/zgroup.h>

namespace Qz {

class Mat;
class Perm;
class MatSparce;

class ZUMBRA_API MatrZ2 {
 public:
  // --- construction and storage ------------------------------------------------------------
  // 0 x 0, no buffer.
  MatrZ2();
  // n x n, or r x c, all zero. A negative dimension gives 0 x 0.
  explicit MatrZ2(int n);
  MatrZ2(int r, int c);
  // The given dimensions; a buffer of its own holding a copy of ceil(r * c / 8) bytes from
  // `bytes`, or no buffer when `bytes` is null (elements then read 0 and writes are lost until
  // AttachData or Copy(unsigned char*) gives one).
  MatrZ2(int n, unsigned char* bytes);
  MatrZ2(int r, int c, unsigned char* bytes);
  // The permutation matrix of p (n x n, n = p's size): row i holds its 1 in column p(i).
  explicit MatrZ2(Perm& p);
  MatrZ2(MatrZ2 const& m);
  MatrZ2& operator=(MatrZ2 const& m);
  virtual ~MatrZ2();

  // Dimensions and bits of m, in a buffer of its own (a copy of itself changes nothing).
  void Copy(MatrZ2 const& m);
  // New dimensions r x c. With bytes, the buffer is replaced by one of its own holding a copy
  // of ceil(r * c / 8) bytes from them. Without bytes the current buffer is kept for the new
  // dimensions when it holds enough bytes (or when there is none); a buffer too small for
  // r x c leaves the matrix unchanged, as do negative dimensions.
  void Construct(int r, int c, unsigned char* bytes);
  // New dimensions r x c, all zero, in a buffer of its own; negative dimensions do nothing.
  void SetSize(int r, int c);
  // The caller's bytes (at least GetByteCount() of them) become the buffer; they are never
  // released here, and the matrix no longer owns a buffer.
  void AttachData(unsigned char* bytes);
  // All bits 0.
  void Clear();

  int GetRows() const { return m_nRows; }
  int GetCols() const { return m_nCols; }
  // ceil(rows * columns / 8)
  int GetByteCount() const;
  // The buffer (null when there is none).
  unsigned char* GetData() { return m_bits.GetData(); }
  unsigned char const* GetData() const { return m_bits.GetData(); }
  // True when the buffer was allocated here and is released here.
  bool OwnsData() const { return m_bOwns; }

  // Element (i, j), 0-based: 0 or 1. Outside the matrix, or without a buffer, it reads 0 and
  // a write does nothing.
  int GetElem(int i, int j) const {
    return InRange(i, j) ? m_bits.Get(static_cast<long long>(i) * m_nCols + j) : 0;
  }
  void Set(int i, int j, int v) {
    if (InRange(i, j)) m_bits.Set(static_cast<long long>(i) * m_nCols + j, (v & 1) != 0);
  }
  // 0 <= i < rows and 0 <= j < columns
  bool InRange(int i, int j) const { return i >= 0 && i < m_nRows && j >= 0 && j < m_nCols; }

  // The buffer's GetByteCount() bytes to `out` (zeros without a buffer); null does nothing.
  void CopyTo(unsigned char* out) const;
  // GetByteCount() bytes from `bytes` into the buffer (one of its own is made when there is
  // none); null does nothing.
  void Copy(unsigned char* bytes);
  // The address of the buffer plus i * round(columns / 8) bytes: row i's bytes when the column
  // count is a multiple of 8. Null when that address is not inside the buffer.
  unsigned char* GetRowData(int i);
  // Column j as a bit string of rows bits into `out` (bit i = element (i, j)); the unused
  // tail bits of the last byte are 0. Nothing for a null `out` or a column outside the matrix.
  void GetColumnData(int j, unsigned char* out) const;
  // All of m into this matrix with m's (0, 0) at (r, c); nothing when m does not fit there.
  void Copy(int r, int c, MatrZ2 const& m);
  // For a Mat of the same dimensions only: element (i, j) = round(m(i, j)) mod 2 (the lowest
  // bit of the rounded value, so -1 gives 1).
  void Copy(Mat const& m);
  // m is resized to rows x columns when its dimensions differ, then m(i, j) = 0.0 or 1.0.
  void ToMatr(Mat& m) const;
  // Writes the matrix to `path` (created or truncated): the hexadecimal text of the bit array
  // (HvBitArray::GetHexString) when `hex` is true, otherwise the GetByteCount() raw bytes.
  // False for a null path or when the file cannot be created or written.
  bool Save(char const* path, bool hex) const;

  // --- algebra over Z2 ---------------------------------------------------------------------
  // The rows x m.columns product: (i, j) = XOR over k of (this(i, k) AND m(k, j)). When the
  // inner sizes differ (columns != m.rows) there is no product: the result is 0 x 0.
  MatrZ2 operator*(MatrZ2 const& m) const;
  // this = this x m (dimensions become rows x m.columns); nothing when the inner sizes differ.
  MatrZ2& operator*=(MatrZ2 const& m);
  // this = m x this for a square m of this matrix's row count (m may be this matrix);
  // nothing otherwise.
  void MultLeft(MatrZ2 const& m);
  // Real product: v_i = sum_j this(i, j) * v_j for i below rows. v holds columns values on
  // entry and receives rows values (it must hold max(rows, columns)); null does nothing.
  void MultVect(double* v) const;
  // Equal dimensions and equal bits.
  bool operator==(MatrZ2 const& m) const;
  bool operator!=(MatrZ2 const& m) const { return !(*this == m); }
  // No bit set.
  bool IsZero() const;
  // All zero, then (i, i) = 1 for i below min(rows, columns).
  void SetIdentity();
  // Square and equal to the identity (a 0 x 0 matrix is).
  bool IsIdentity() const;
  // For a square matrix, exchanges (i, j) and (j, i). The dimensions are not swapped, so a
  // non-square matrix is left unchanged.
  void Transpose();
  // The real determinant of the 0/1 matrix (Mat::Det); -1e307 for a non-square matrix, 1 for
  // 0 x 0. Past about 40 x 40 its parity is no longer reliable: use DetZ2 for Z2.
  double Det() const;
  // The determinant over Z2, decided by Gaussian elimination mod 2: 1 exactly when the matrix
  // is invertible over Z2 (a 0 x 0 matrix is). 0 for a non-square matrix.
  CyclGroup<2> DetZ2() const;
  // Replaces a square matrix invertible over Z2 by its inverse over Z2 (Gauss-Jordan
  // elimination mod 2) and is true; false, and unchanged, for a non-square or singular one.
  bool Invert();
  // n(n - 1)/2 for a square n x n matrix, -1 otherwise.
  int GetUpperSize() const;
  // For a square matrix, fills the strictly upper triangle row by row from the bit string:
  // (0, 1), (0, 2), ..., (0, n-1), (1, 2), ..., (n-2, n-1) take bits 0, 1, 2, ... The diagonal
  // and the lower triangle are unchanged; a non-square matrix or null bits change nothing.
  void InjectUpper(unsigned char const* bits);
  // For a square matrix whose size equals p's: (i, j) = 1 exactly when j = p(i) (an empty
  // mark -1 leaves row i zero); otherwise nothing.
  void Set(Perm& p);

 protected:
  int m_nRows = 0;
  int m_nCols = 0;
  HvBitArray m_bits;
  bool m_bOwns = false;
};

class ZUMBRA_API VectZ2 : public MatrZ2 {
 public:
  // Empty; n zeros; n bits copied from ceil(n / 8) bytes (no buffer when bytes is null).
  VectZ2() = default;
  explicit VectZ2(int n) : MatrZ2(n, 1) {}
  VectZ2(int n, unsigned char* bytes) : MatrZ2(n, 1, bytes) {}
  VectZ2(VectZ2 const&) = default;
  VectZ2& operator=(VectZ2 const&) = default;
  ~VectZ2() override;

  // Element i (0 outside the vector); Set writes the lowest bit of v.
  int operator[](int i) const { return GetElem(i, 0); }
  void Set(int i, int v) { MatrZ2::Set(i, 0, v); }
  // Index of the first set element; -1 when none.
  int GetNonZeroCoord() const;
  // v = m x v (MatrZ2::MultLeft).
  void MultLeft(MatrZ2 const& m) { MatrZ2::MultLeft(m); }
  // v_i = parity of the number of column indices listed in row i of s at which v is set, for
  // i below n. Nothing when s has fewer than n rows; listed columns outside the vector count
  // as 0.
  void MultLeft(MatSparce const& s);
  // Writes into b a basis of the vectors orthogonal to v over Z2: for each j other than the
  // first set index i, row j is e_j + v_j e_i; row i repeats row 0 (or row 1 when i = 0) so
  // that b has no empty row. Nothing when n < 2, when b is not an (at least n) x n matrix, or
  // when v is zero.
  void GetOrthoBasis(MatrZ2& b) const;

  using MatrZ2::Set;
};

}  // namespace Qz
