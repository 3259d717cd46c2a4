#pragma once
// Tensor3: a dense three-index array of doubles. Element (a, b, c), 0-based, is stored at
// (c * d0 + a) * d1 + b: c selects a slice of d0 x d1 elements, each slice row-major, so a
// slice can serve as a matrix (GetCrossection). Copies are deep.
#include <zumbra/export.h>

namespace Qz {

class Mat;
class SMat;

class ZUMBRA_API Tensor3 {
 public:
  int m_d0 = 0;
  int m_d1 = 0;
  int m_d2 = 0;
  // Doubles the buffer is used for (d0 * d1 * d2 after any change of dimensions).
  int m_nCount = 0;
  double* m_pData = nullptr;

  // 0 x 0 x 0, no buffer.
  Tensor3() = default;
  // Dimensions d0, d1, d2 and a buffer of d0 d1 d2 uninitialised doubles. Negative
  // dimensions, or more elements than an int counts, give the empty tensor.
  Tensor3(int d0, int d1, int d2);
  Tensor3(Tensor3 const& t);
  Tensor3& operator=(Tensor3 const& t);
  ~Tensor3();

  // New dimensions; the buffer is kept when it holds at least d0 d1 d2 doubles (the new count
  // is recorded), reallocated (uninitialised) otherwise. Negative dimensions do nothing.
  void SetDimensions(int d0, int d1, int d2);
  // Releases the buffer; every field 0.
  void Reset();
  int GetCount() const { return m_nCount; }

  // Fills, or scales, every element.
  Tensor3& operator=(double v);
  Tensor3& operator*=(double v);
  // Element-wise sum or difference; nothing unless all three dimensions agree.
  Tensor3& operator+=(Tensor3 const& t);
  Tensor3& operator-=(Tensor3 const& t);

  // Reference to element (a, b, c), 0-based; an index outside the tensor raises the
  // invalid-argument exception.
  double& Elem(int a, int b, int c);
  double& operator()(int a, int b, int c) { return Elem(a, b, c); }

  // Lends slice c (1-based) to m: m's buffer is set to point at the slice (Mat::AttachStorage)
  // and m reads and writes the tensor's elements in place. m keeps its own dimensions, which
  // must be d0 x d1 or smaller; nothing happens when they are larger or c is outside 1..d2.
  // A buffer m held before is not released (give it m without one, e.g. Mat(d0, d1, false),
  // or one lent by an earlier call). The borrow is the caller's to end: before m is destroyed,
  // and before this tensor is resized, reset or destroyed, call m.AttachStorage(nullptr).
  void GetCrossection(int c, Mat& m);

  // Read into v, or write from v, the min(d2, 3) consecutive values at
  // ((i - 1) d1 + (j - 1)) d2, for 1-based i <= d0 and j <= d1; nothing outside. Components of
  // v past d2 are left as they are.
  void elem(SMat& v, int i, int j) const;
  void put(int i, int j, SMat const& v);
  // These do nothing.
  void print() const {}
  void error(char const*) const {}
};

}  // namespace Qz
