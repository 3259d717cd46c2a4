// Wb4D and AffinTransf: the affine map x -> M x + t, its inverse and its homogeneous matrix.
#include <zumbra/frames/affine.h>

#include <algorithm>
#include <cmath>

#include "affine_internal.h"

namespace Qz {

namespace internal {

bool CheckedInverse(Mat const& m, Mat& out) {
  int const n = m.NRows();
  if (n != m.NCols() || n < 0) return false;
  if (n == 0) {
    out.Replicate(m);
    return true;
  }
  if (m.GetCount() < n * n) return false;
  // GetInverse works on its own copy of the elements; the matrix is not written.
  if (!const_cast<Mat&>(m).GetInverse(out)) return false;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // The identity is subtracted from the finished sum: started from -1, the sum of huge
      // terms would swallow it.
      double s = 0;
      for (int k = 0; k < n; ++k) s += m.GetElem(i, k) * out.GetElem(k, j);
      if (!(std::fabs(s - (i == j ? 1.0 : 0.0)) <= kInverseCheckTol)) return false;
    }
  return true;
}

}  // namespace internal

// --- AffinTransf ----------------------------------------------------------------------------

AffinTransf::AffinTransf(int n) : matrix(std::max(n, 0)) {}

AffinTransf::AffinTransf(Mat const& m) {
  // The empty matrix takes the source's dimensions: a copy that kept its own size (0 x 0)
  // would receive nothing.
  matrix.Replicate(m);
}

AffinTransf::AffinTransf(AffinTransf const& a) : translation(a.translation) {
  matrix.Replicate(a.matrix);
}

AffinTransf& AffinTransf::operator=(AffinTransf const& a) {
  // MatSq's own assignment keeps the target's size; a transform takes the source's.
  if (this != &a) matrix.Replicate(a.matrix);
  translation = a.translation;
  return *this;
}

AffinTransf::~AffinTransf() = default;

bool AffinTransf::Invert() {
  Mat inverse;
  if (!internal::CheckedInverse(matrix, inverse)) return false;
  int const n = matrix.NRows();
  int const k = std::min(n, 3);
  // x = M^-1 (y - t): the inverse translation is -M^-1 t. Components of t beyond n belong to
  // the identity that extends M, whose inverse negates them.
  SMat t = -1.0 * translation;
  for (int i = 0; i < k; ++i) {
    double s = 0;
    for (int j = 0; j < k; ++j) s += inverse.GetElem(i, j) * translation[j];
    t[i] = -s;
  }
  // Beyond three dimensions t is 0 from component 3 on; an inverse that would move those
  // components has no translation of three doubles.
  for (int i = 3; i < n; ++i) {
    double s = 0;
    for (int j = 0; j < 3; ++j) s += inverse.GetElem(i, j) * translation[j];
    if (!(std::fabs(s) <= kTol)) return false;
  }
  matrix.Replicate(inverse);
  translation = t;
  return true;
}

void AffinTransf::ToProjective(MatSq& P) const {
  if (&P == &matrix) {
    // P is this transform's own matrix: size it only once M has been read.
    const AffinTransf copy(*this);
    copy.ToProjective(P);
    return;
  }
  int const rows = std::max(matrix.NRows(), 0), cols = std::max(matrix.NCols(), 0);
  int const n = std::max(rows, cols), size = n + 1;
  P.SetDimensions(size, size);
  double* p = P.GetBuffer();
  double const* m = matrix.GetBuffer();
  if (rows == 3 && cols == 3 && m && matrix.GetCount() >= 9) {
    // The common map of space, written out: sixteen stores and no library calls.
    double const e[16] = {m[0], m[1], m[2], translation.x, m[3], m[4], m[5], translation.y,
                          m[6], m[7], m[8], translation.z, 0,    0,    0,    1};
    for (int i = 0; i < 16; ++i) p[i] = e[i];
    return;
  }
  // The identity, M where it lies (as far as its buffer holds it), t in column n.
  std::fill(p, p + size * size, 0.0);
  for (int r = 0; r < size; ++r) p[r * size + r] = 1;
  if (m && matrix.GetCount() >= rows * cols) {
    for (int r = 0; r < rows; ++r) std::copy(m + r * cols, m + (r + 1) * cols, p + r * size);
  }
  for (int r = 0; r < std::min(n, 3); ++r) p[r * size + n] = translation[r];
}

}  // namespace Qz
