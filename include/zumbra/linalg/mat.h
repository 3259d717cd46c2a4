#pragma once
// Mat: the library's dense matrix of doubles. Row count, column count, element count and one
// new[]-owned buffer in row-major order (element (i, j), 0-based, at i * columns + j). The
// element count is rows x columns and never more than the buffer holds: every loop that runs
// "over the element count" trusts it. A matrix without a buffer holds no elements, whatever
// its dimensions say.
//
// Index conventions (no index is checked against the bounds):
//   operator[](k), SetAt, GetElem(i, j), Set(i, j, v), SetRow(i, Mat), SetCol, GetMinor: 0-based
//   operator()(i, j), Element, GetElement, SetRow(i, double*), GetRow, SetColumn, GetColumn,
//   SelectCol, Cols, Copy(r, c, ...): 1-based
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/platform/object.h>
#include <zumbra/platform/types.h>

namespace Qz {

class CArchive;
class CDumpContext;

class ZUMBRA_API Mat : public CObject {
 public:
  int m_nRows = 0;
  int m_nCols = 0;
  // Number of doubles m_pData holds. A matrix without a buffer holds none, whatever this
  // says: GetCount() is 0 for it.
  int m_nCount = 0;
  double* m_pData = nullptr;

  // --- construction, dimensions, storage --------------------------------------------------
  // 0 x 0, no buffer.
  Mat() = default;
  // r x c zeros.
  Mat(int r, int c);
  // r x c zeros when `fill`; otherwise no buffer yet (it comes with the first SetDimensions
  // or with a member that sizes an empty target).
  Mat(int r, int c, bool fill);
  Mat(Mat const& m);
  Mat(Mat&& m) noexcept;
  ~Mat() override;

  int NRows() const { return m_nRows; }
  int NCols() const { return m_nCols; }
  // Columns when `which` is non-zero, else rows.
  int GetDim(int which) const { return which ? m_nCols : m_nRows; }
  void GetDimensions(int& r, int& c) const { r = m_nRows, c = m_nCols; }
  // rows x columns (not the element count).
  int GetStorage() const { return m_nRows * m_nCols; }
  // Element count: what the buffer holds.
  int GetCount() const { return m_pData ? m_nCount : 0; }

  // Nothing when the dimensions are unchanged and a buffer exists. Otherwise a buffer too
  // small for r x c is replaced by r x c new, uninitialised elements; a large enough buffer
  // is kept with its contents.
  virtual void SetDimensions(int r, int c);
  virtual double* GetStore() const { return m_pData; }
  double* GetBuffer() const { return m_pData; }
  // Exact copy: dimensions, element count and elements.
  virtual void Replicate(Mat const& m);
  // These do nothing; they keep the slots of the class library's object.
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  // SetDimensions to m's, then m's rows x columns elements.
  void Copy(Mat const& m);
  // Into a matrix without a buffer or with a zero dimension: takes m's dimensions and
  // elements. Otherwise keeps its dimensions and copies its own element count of elements
  // from m; when m holds fewer, the rest is set to 0.
  Mat& operator=(Mat const& m);
  // Copies the overlapping top-left block (each matrix in its own layout); dimensions kept.
  void CopyOld(Mat const& m);
  // Identity when square, else zeros; then the overlapping top-left block of m.
  void Embed(Mat const& m);
  // Copy the element count of doubles in or out.
  void Initze(double const* p);
  void GetDataCopy(double* out) const;
  void SetAll(double v);
  Mat& operator=(double v) {
    SetAll(v);
    return *this;
  }
  // Zeros, then 1 at (k, k) for k below min(rows, columns).
  void SetToIdentity();
  // Exchanges the linear elements a and b.
  void Swap(short a, short b);
  // The caller's buffer becomes this matrix's (the old one is not released; the matrix
  // releases the new one with delete[]). The element count becomes rows x columns (0 for a
  // null buffer): the buffer must hold that many doubles.
  void AttachStorage(double* p);
  // Shares m's buffer: rows, columns, element count and buffer pointer are copied. Only one
  // of the two may still own it at destruction (give the other AttachStorage(nullptr)).
  void Attach(Mat& m);

  bool Is3D() const { return m_nRows == 3 && m_nCols == 1; }
  bool IsSquare() const { return m_nRows == m_nCols; }
  bool IsLike(Mat const& m) const { return m_nRows == m.m_nRows && m_nCols == m.m_nCols; }
  // Element count, rows and columns each at most 1000000 (negative values fail).
  bool IsValidMemoryObject() const;
  // IsValidMemoryObject and every |element| <= 1e306 (false for NaN); empty is valid.
  bool IsValid() const;
  // Does nothing.
  void Error(char const* /*message*/) {}

  // --- element access ---------------------------------------------------------------------
  double& operator[](int k) { return m_pData[k]; }
  double const& operator[](int k) const { return m_pData[k]; }
  void SetAt(int k, double v) { m_pData[k] = v; }
  // 0-based; j = -1 addresses the linear element i.
  double GetElem(int i, int j) const { return j == -1 ? m_pData[i] : m_pData[i * m_nCols + j]; }
  // 0-based; j = -2 (not -1) addresses the linear element i.
  void Set(int i, int j, double v) {
    if (j == -2)
      m_pData[i] = v;
    else
      m_pData[i * m_nCols + j] = v;
  }
  // 1-based row and column.
  double& operator()(int i, int j) { return m_pData[(i - 1) * m_nCols + (j - 1)]; }
  double const& operator()(int i, int j) const { return m_pData[(i - 1) * m_nCols + (j - 1)]; }
  // 1-based; j = -1 addresses the linear element i (1-based).
  double& Element(int i, int j) {
    return j == -1 ? m_pData[i - 1] : m_pData[(i - 1) * m_nCols + (j - 1)];
  }
  double GetElement(int i, int j) const {
    return j == -1 ? m_pData[i - 1] : m_pData[(i - 1) * m_nCols + (j - 1)];
  }

  // --- arithmetic -------------------------------------------------------------------------
  // Element-wise sum or difference; throws MatrExeption* when rows or columns differ.
  Mat operator+(Mat const& m) const;
  Mat operator-(Mat const& m) const;
  // Element-wise over this matrix's element count (m must hold as many).
  Mat& operator+=(Mat const& m);
  Mat& operator-=(Mat const& m);
  Mat& operator*=(double d);
  Mat& operator+=(double d);
  // rows x m.columns: (i, j) = sum over k < m.rows of this(i, k) m(k, j).
  Mat operator*(Mat const& m) const;
  // v as a 3 x 1 column: a rows x 1 matrix.
  Mat operator*(SMat const& v) const;
  // this = this x m; the dimensions become rows x m.columns.
  Mat& operator*=(Mat const& m);
  // this = a x b (a or b may be this matrix); rows = a.rows, columns = b.columns. The
  // buffer is kept when it holds a.rows x b.columns elements, and replaced otherwise.
  void Mult(Mat const& a, Mat const& b);
  // this = m x this for a square m of this matrix's row count; dimensions unchanged.
  void MultLeft(Mat const& m);
  // this = this x m for a square m of this matrix's column count; dimensions unchanged.
  void MultRight(Mat const& m);
  // In place; a matrix without a buffer is left entirely unchanged.
  void Transpose();
  // Element-wise inner product over this matrix's element count.
  double Prod(Mat const& m) const;

  // --- norms, tests, comparisons ----------------------------------------------------------
  // Frobenius norm and its square, over the element count.
  double Norm() const;
  double SquareNorm() const;
  // Largest absolute element; 0 when empty.
  double NormInf() const;
  // Frobenius norm of this - m (and its square) over this matrix's element count.
  double Dist(Mat const& m) const;
  double SquareDist(Mat const& m) const;
  // Divides by the Frobenius norm; false (unchanged) when that is at most tol.
  bool Normalize(double tol = kTol);
  // Largest element (from -1e307) when `largest`, else smallest (from 1e307); an empty
  // matrix gives the starting value.
  double GetMax(bool largest = true) const;
  // (0,0) + (1,1) + (2,2), whatever the size: the matrix must be at least 3 x 3.
  double Tr() const;
  // The first three stored elements (fewer when it holds fewer) are within tol of 0.
  bool IsZero(double tol = kTol) const;
  // Square and within tol of the identity element by element.
  bool IsIdentity(double tol) const;
  bool IsIdentity() const { return IsIdentity(kTol); }
  // |Prod(this, this) - 1| <= tol, or |Norm() - 1| <= tol.
  bool IsUnitary(double tol) const;
  bool IsUnitary() const { return IsUnitary(kTol); }
  // |Prod(this, m)| <= tol.
  bool IsOrtho(Mat const& m, double tol = kTol) const;
  // Every element within 1e-10 of an integer.
  bool IsInteger() const;
  // Same element count and every element within 1e-10 of m's; two matrices without a buffer
  // are equal.
  bool EqualsTo(Mat const& m) const;
  bool operator==(Mat const& m) const { return EqualsTo(m); }
  bool operator!=(Mat const& m) const { return !m.EqualsTo(*this); }
  // For |x| < 1e-10: SquareNorm() < 1e-10; otherwise |Norm() - x| <= 1e-10.
  bool operator==(double x) const;
  // For |x| < 1e-10: SquareNorm() > 1e-10; otherwise Norm() != x exactly (so a norm that
  // == accepts within 1e-10 is still != when not exactly equal).
  bool operator!=(double x) const;
  // 0-based index of the first row with squared norm above 1e-10; -1 when none.
  int FindNonZeroRow() const;
  // out = a copy of this matrix changed so as not to be collinear with it: the first element
  // above 1e-10 is negated when a later one is also above; when it is the only one, the last
  // element (element 0 when it is the last) is set to 1. With no element above 1e-10 (or no
  // element at all) out is the plain copy, and the result is false; otherwise true.
  bool GetAnyNonCollinear(Mat& out) const;

  // --- rows, columns, blocks --------------------------------------------------------------
  // Row i (1-based) = v[0 .. columns - 1].
  void SetRow(int i, double const* v);
  // Row i (0-based) = m's first stored elements, as many as this matrix has columns (fewer
  // when m holds fewer).
  void SetRow(int i, Mat const& m);
  // Row i (1-based) into out's buffer: min(columns, out's element count) elements.
  void GetRow(int i, Mat& out) const;
  // Column j (1-based) = v[0 .. rows - 1].
  void SetColumn(int j, double const* v);
  void SetColumn(int j, SMat const& v) { SetColumn(j, v.GetBuffer()); }
  // Column j (1-based) = m's first column.
  void SetColumn(int j, Mat const& m);
  // Column j (0-based) = v's components, one per row (at most 3 rows).
  void SetCol(int j, SMat const& v);
  // Column j (1-based) into out's first column.
  void GetColumn(int j, Mat& out) const;
  // This (sized m.rows x 1 when it has no buffer) = column j (1-based) of m; j = -1 takes
  // m's first rows linear elements.
  void SelectCol(Mat const& m, int j);
  // This (sized m.rows x 3 / x 4 when it has no buffer) gets in row k the columns a, b, c
  // (and d) of m's row k (1-based).
  void SelectCol(Mat const& m, int a, int b, int c);
  void SelectCol(Mat const& m, int a, int b, int c, int d);
  // This (sized m.rows x (to - from + 1) when it has no buffer) = columns from..to of m.
  void Cols(Mat const& m, int from, int to);
  // Columns from..to of m copied into this starting at column `at` (1-based); this takes m's
  // dimensions when it has no buffer.
  void Cols(int at, Mat const& m, int from, int to);
  // The block rows r0..r1, columns c0..c1 of m (1-based, inclusive; r1 < 0: m's last row,
  // c1 < 0: its last column) copied into this with its top-left at (r, c) (1-based).
  void Copy(int r, int c, int r0, int r1, int c0, int c1, Mat const& m);
  // out = the block rows r0..r1, columns c0..c1 (0-based, inclusive); nothing when the
  // bounds are reversed or outside this matrix.
  void GetMinor(int r0, int r1, int c0, int c1, Mat& out) const;
  // This (sized m.rows x (m.columns - 1) when it has no buffer): (i, j) = m(i, j + 1) - m(i, 0).
  void ToZero(Mat const& m);

  // --- geometry ---------------------------------------------------------------------------
  // For a square [R t; 0 1] rigid transform: [R^T -R^T t; 0 1]. Non-square: unchanged.
  void OrthogonalInverse();
  // Rotation by phi about the first three elements of `axis` (not normalised), embedded into
  // this matrix (a larger square matrix keeps the identity outside the 3 x 3 block).
  void FindRotation(double phi, Mat const& axis);

  // --- linear solvers (mat_solve.cpp) -----------------------------------------------------
  // LU decomposition in place with implicit partial pivoting (Crout). `pivots` holds
  // rows + 1 entries, filled at 1..n; d gets the parity (+1 / -1) of the row exchanges.
  // False for a matrix with a zero row (matrix unchanged, d = 1), and likewise for a
  // non-square matrix. A zero pivot is replaced by 1e-20 (kTinyPivot), so other singular
  // matrices pass and later give very large values.
  bool LUDecompose(int* pivots, double& d);
  // Determinant (direct for up to 3 x 3, LU otherwise; 0 for a zero row, and 0 for a
  // non-square matrix, which has none).
  double Det() const;
  // Solves this x = b for b's n elements, writing x over b. A 2 x 2 matrix with a non-zero
  // determinant goes by Cramer's rule (matrix unchanged); otherwise this matrix is left
  // holding its LU factors. False, with the matrix and b unchanged, for a matrix with a zero
  // row, a non-square matrix or a b holding fewer than n elements.
  bool Solve(Mat& b);
  // out = the inverse; false when a row is zero or the matrix is not square (out is then
  // left as it was). A singular matrix without a zero row passes with the pivot 1e-20 and
  // gives very large entries.
  bool GetInverse(Mat& out);
  // In place; false (unchanged) when GetInverse fails.
  bool Invert();
  // One solution of sum c_j y_j = x, c being this matrix's first row: out (already sized) is
  // zeroed and gets x / c_k at the first coefficient above 1e-10; false (out[0] = 1) when
  // there is none.
  bool GetAnySolution(double x, Mat& out) const;

  // --- raw file form ----------------------------------------------------------------------
  // Reads element-count doubles (machine byte order, column-major, no header) into a matrix
  // whose dimensions are set. 1 on success, -1 when reading fails, 0 when the file cannot be
  // opened. A short file fills only the leading (column-major) positions.
  int Load(char const* path);
  // Writes dir + "/" + name, joined in a buffer of `size` characters (at most 56 with the
  // terminator): every element once, column-major. Returns the number of elements written;
  // 0 when the file cannot be opened, a write fails, or the joined path does not fit (then
  // nothing is written anywhere).
  int Send2F(char const* dir, char const* name, UINT64 size) const;
};

ZUMBRA_API Mat operator*(double d, Mat const& m);
ZUMBRA_API Mat operator-(Mat const& m);

}  // namespace Qz
