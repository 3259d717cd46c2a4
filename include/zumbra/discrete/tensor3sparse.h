#pragma once
// Tensor3PtrSparse: a sparse three-index array of 64-bit integers. Index (i, j, k), with
// 0 <= i < d0, 0 <= j < d1, 0 <= k < d2, is the entry in row i * d1 + j, column k of a sparse
// matrix of d0 d1 rows and d2 columns; an absent entry reads 0. Each row keeps its entries'
// columns in increasing order, without repeats. The rows are stored either compressed (packed
// one after another) or open (each row with room after its entries, as insertions leave it);
// Set opens the storage and MakeCompressed packs it again. Copies are deep.
//
// d0 is kept as the row count divided by d1, so with d1 = 0 it reads as 0.
#include <cstdint>
#include <vector>

#include <zumbra/export.h>

namespace Qz {

class N3;

class ZUMBRA_API Tensor3PtrSparse {
 public:
  // All dimensions 0.
  Tensor3PtrSparse();
  // Empty, with dimensions d0, d1, d2 (all 0 when one is negative or d0 d1 passes an int).
  Tensor3PtrSparse(int d0, int d1, int d2);
  Tensor3PtrSparse(Tensor3PtrSparse const& t);
  // Deep copy: dimensions and every entry.
  Tensor3PtrSparse& operator=(Tensor3PtrSparse const& t);
  ~Tensor3PtrSparse();

  // False when the dimensions are already these (or are not valid: negative, or d0 d1 past an
  // int); otherwise the tensor is emptied and resized, and true.
  bool SetDimensions(int d0, int d1, int d2);
  bool SetDimensions(const N3& dims);
  // Gives this tensor src's dimensions, emptying it, when they differ; entries are not copied
  // (operator= copies them).
  void Copy(Tensor3PtrSparse const& src);

  // n = 0: d0; 1: d1; 2: d2; other: -1.
  int GetDim(int n) const;
  void GetDims(N3& dims) const;
  void GetCrossSize(int& d0, int& d1) const;
  // d0 d1 d2 (0 when d1 is 0).
  std::int64_t GetSize() const;
  // Equal d0, d1 and d2.
  bool IsSameSize(Tensor3PtrSparse const& t) const;
  // The row number i * d1 + j.
  int I(int i, int j) const;
  // (row / d1, row mod d1) into out; nothing when d1 is 0.
  void GetIndices(int row, int out[2]) const;

  // The stored value at (i, j, k), or 0 when the entry is absent or the index lies outside.
  std::int64_t Get(int i, int j, int k) const;
  std::int64_t GetAt(const N3& idx) const;
  // Stores v at (i, j, k), keeping the row's columns in order; an entry already stored there
  // takes the new value. Nothing for an index outside the tensor.
  void Set(int i, int j, int k, std::int64_t v);
  void Set(const N3& idx, std::int64_t v);
  // Removes every entry; the dimensions stay.
  void Clear();
  // Packs the rows so that no free room remains between them.
  void MakeCompressed();
  bool IsCompressed() const;
  // Number of stored entries.
  std::int64_t GetValueCount() const;
  // Appends every stored value to out, row by row and in column order within a row.
  void ListValues(std::vector<std::int64_t>& out) const;
  // Steps idx through the index space with i fastest: i + 1 when i < d0 - 1; otherwise i = 0
  // and j + 1 when j < d1 - 1; otherwise i = j = 0 and k + 1 when k < d2 - 1; otherwise false
  // with idx unchanged. True after a step.
  bool Increment(N3& idx) const;

 private:
  struct Rec;
  Rec* m_pRec;
};

}  // namespace Qz
