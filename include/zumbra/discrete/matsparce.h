#pragma once
// MatSparce: a sparse matrix over Z2 (entries 0 or 1). Row i is the list, in increasing
// order and without repeats, of the columns j with entry (i, j) = 1. Products cost in
// proportion to the entries, never to rows x columns.
#include <zumbra/export.h>
#include <zumbra/platform/carray.h>

namespace Qz {

class Perm;
class MatrZ2;

class ZUMBRA_API MatSparce {
 public:
  using Row = CArray<short, short>;

  // 0 x 0, no row lists.
  MatSparce();
  // Construct(r, c) or Construct(n, n): all zero.
  MatSparce(short r, short c);
  explicit MatSparce(short n);
  // The n x n permutation matrix of p (n = p's size): row i holds its 1 in column p(i).
  explicit MatSparce(Perm& p);
  MatSparce(MatSparce const& m);
  // A copy of m (assignment from itself changes nothing).
  MatSparce& operator=(MatSparce const& m);
  virtual ~MatSparce();

  // r empty row lists (growth step: the integer part of c / 5); dimensions r x c. Negative
  // dimensions do nothing.
  void Construct(short r, short c);
  // Dimensions r x c, all zero. The row lists are kept when there are at least r of them
  // (the first r are emptied), replaced by r new ones otherwise. Negative dimensions do
  // nothing.
  void SetSize(short r, short c);
  // Empties every row.
  void Reset();

  short GetRows() const { return m_nRows; }
  short GetCols() const { return m_nCols; }
  // Row i's list; a row outside the matrix raises the invalid-argument exception.
  Row const& GetRow(short i) const;
  // Number of entries equal to 1.
  int GetEntryCount() const;

  // 1 when c is in row r's list, else 0 (also outside the matrix).
  short GetElem(short r, short c) const;
  // An odd v inserts c into row r's list, an even one removes it; nothing outside the matrix.
  void Set(short r, short c, short v);
  // Inserts c into row r's list before the first entry greater than c. A column already
  // listed, or a place outside the matrix, leaves the row as it is.
  void Insert(short r, short c);
  // Position of c in the sorted list, searching from position `from` on; -1 when absent.
  // A start outside 0..size raises the invalid-argument exception.
  static short Find(Row const& row, short c, short from);
  // Parity (0 or 1) of the number of columns common to the two sorted lists: one forward pass
  // through both.
  static short Mult(Row const& a, Row const& b);

  // this = a x b over Z2 where bt holds the transpose of b: rows of a times rows of bt.
  // The result is a.rows x bt.rows; nothing when a's and bt's column counts differ. a or bt
  // may be this matrix.
  void InnerProd(MatSparce const& a, MatSparce const& bt);
  // this = a x b over Z2, sized a.rows x b.columns; nothing when a's columns differ from b's
  // rows. a or b may be this matrix.
  void Prod(MatSparce const& a, MatSparce const& b);
  // this = this x b for a square b of this matrix's column count (b may be this); nothing
  // otherwise.
  MatSparce& operator*=(MatSparce const& b);
  // this = m x this for a square m of this matrix's row count (m may be this); nothing
  // otherwise.
  void MultLeft(MatSparce const& m);
  // out = the transpose (columns x rows): out's row i lists, in increasing j, the rows j whose
  // list holds i. Nothing for a matrix without rows; out may be this matrix.
  void GetTransposed(MatSparce& out) const;
  // SetSize to m's dimensions and a copy of every row list; a copy of itself changes nothing.
  void Copy(MatSparce const& m);
  // Row i lists (i) (rows past the column count stay empty).
  void SetIdentity();
  // For a square matrix whose size equals p's: row i lists (p(i)) (an empty mark leaves row i
  // empty); otherwise nothing.
  void Set(Perm& p);
  // Every row i lists exactly (i) (a matrix without rows is the identity).
  bool IsIdentity() const;
  // Same dimensions and equal row lists.
  bool operator==(MatSparce const& m) const;
  bool operator!=(MatSparce const& m) const { return !(*this == m); }
  // z(i, j) = GetElem(i, j) for every row and column of this matrix; nothing when z is smaller
  // than this matrix in either dimension.
  void CopyTo(MatrZ2& z) const;
  // For each row i of z: row r + i is emptied and then lists c + j for every set z(i, j), in
  // increasing j. Nothing when z does not fit at (r, c).
  void Copy(MatrZ2 const& z, short r, short c);

 protected:
  short m_nRows = 0;
  short m_nCols = 0;
  Row* m_pRows = nullptr;

 private:
  void Release();
  void Swap(MatSparce& m);
};

}  // namespace Qz
