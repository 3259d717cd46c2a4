// The linear solvers of Mat: LU decomposition with implicit partial pivoting, determinant,
// inverse and the solution of a square system. The pivot record and the scaling and column
// vectors are 1-based work arrays taken with malloc; running out of memory for them ends the
// process through FatalNumericError, as every caller of these members has always relied on.
#include <zumbra/linalg/mat.h>
#include <zumbra/module/exception.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Qz {

namespace {

// n + 1 entries, index 0 unused.
int* AllocPivots(int n) {
  void* p = std::malloc(sizeof(int) * (static_cast<size_t>(n) + 1));
  if (!p) FatalNumericError("allocation failure in ivector()");
  return static_cast<int*>(p);
}

double* AllocVector(int n) {
  void* p = std::malloc(sizeof(double) * (static_cast<size_t>(n) + 1));
  if (!p) FatalNumericError("allocation failure in dvector()");
  return static_cast<double*>(p);
}

// Frees a malloc'd work array when the scope ends, whichever way it ends.
struct FreeOnExit {
  void* p;
  ~FreeOnExit() { std::free(p); }
};

// A square matrix whose buffer holds all of its n x n elements.
bool HoldsSquare(const Mat& m) {
  return m.m_nRows == m.m_nCols && m.m_nRows >= 0 &&
         (m.m_nRows == 0 || (m.m_pData && m.m_nCount >= m.m_nRows * m.m_nRows));
}

// Crout's decomposition with implicit partial pivoting of the row-major n x n matrix `a`.
// `pivots` and `scale` are 1-based (n + 1 entries).
//
// Each element receives exactly Crout's sums, a_ij - a_i1 a_1j - a_i2 a_2j - ..., subtracted
// in that order of k, but the subtractions are applied a step k at a time over whole rows, so
// that the inner loop runs along contiguous memory. Rows are exchanged whole, which keeps the
// partial sums with their rows; the result, the pivots and the parity are those of the
// column-by-column form.
bool Crout(double* a, int n, int* pivots, double* scale, double& d) {
  d = 1.0;
  for (int i = 0; i < n; ++i) {
    const double* row = a + static_cast<size_t>(i) * n;
    double big = 0.0;
    for (int j = 0; j < n; ++j) {
      const double t = std::fabs(row[j]);
      if (t > big) big = t;
    }
    if (big == 0.0) return false;
    scale[i + 1] = 1.0 / big;
  }
  for (int j = 0; j < n; ++j) {
    double* rowj = a + static_cast<size_t>(j) * n;
    // Column j now holds its finished sums: choose the pivot among rows j..n-1. A later row
    // wins a tie; a column of NaN keeps row j.
    double big = 0.0;
    int imax = j;
    for (int i = j; i < n; ++i) {
      const double t = scale[i + 1] * std::fabs(a[static_cast<size_t>(i) * n + j]);
      if (t >= big) {
        big = t;
        imax = i;
      }
    }
    if (imax != j) {
      double* rowm = a + static_cast<size_t>(imax) * n;
      for (int k = 0; k < n; ++k) {
        const double t = rowm[k];
        rowm[k] = rowj[k];
        rowj[k] = t;
      }
      d = -d;
      scale[imax + 1] = scale[j + 1];
    }
    pivots[j + 1] = imax + 1;
    if (rowj[j] == 0.0) rowj[j] = kTinyPivot;
    if (j + 1 < n) {
      const double pivot = rowj[j];
      for (int i = j + 1; i < n; ++i) {
        double* __restrict rowi = a + static_cast<size_t>(i) * n;
        const double* __restrict rowp = rowj;
        const double l = rowi[j] / pivot;
        rowi[j] = l;
        for (int k = j + 1; k < n; ++k) rowi[k] -= l * rowp[k];
      }
    }
  }
  return true;
}

// Solves L U x = P b in place on b (0-based, n elements) with the factors of Crout and its
// 1-based pivot record. The forward pass skips the leading zeros of the permuted b.
void BackSubstitute(const double* a, int n, const int* pivots, double* b) {
  int first = -1;
  for (int i = 0; i < n; ++i) {
    const int ip = pivots[i + 1] - 1;
    double s = b[ip];
    b[ip] = b[i];
    if (first >= 0) {
      const double* row = a + static_cast<size_t>(i) * n;
      for (int k = first; k < i; ++k) s -= row[k] * b[k];
    } else if (s != 0.0) {
      first = i;
    }
    b[i] = s;
  }
  for (int i = n - 1; i >= 0; --i) {
    const double* row = a + static_cast<size_t>(i) * n;
    double s = b[i];
    for (int k = i + 1; k < n; ++k) s -= row[k] * b[k];
    b[i] = s / row[i];
  }
}

// A work copy of a square matrix's elements: on the stack for small sizes, which are the
// common case of the geometry, on the heap otherwise.
class WorkCopy {
 public:
  WorkCopy(const double* src, int n) {
    const size_t count = static_cast<size_t>(n) * n;
    if (count > kSmall) {
      m_heap.reset(new double[count]);
      m_p = m_heap.get();
    }
    if (count) std::memcpy(m_p, src, sizeof(double) * count);
  }
  double* Get() { return m_p; }

 private:
  static constexpr size_t kSmall = 64;
  double m_local[kSmall];
  std::unique_ptr<double[]> m_heap;
  double* m_p = m_local;
};

}  // namespace

bool Mat::LUDecompose(int* pivots, double& d) {
  d = 1.0;
  if (!HoldsSquare(*this)) return false;
  const int n = m_nRows;
  double* scale = AllocVector(n);
  FreeOnExit release{scale};
  return Crout(m_pData, n, pivots, scale, d);
}

double Mat::Det() const {
  if (!HoldsSquare(*this)) return 0.0;
  const double* a = m_pData;
  switch (m_nCols) {
    case 0:
      return 1.0;
    case 1:
      return a[0];
    case 2:
      return a[0] * a[3] - a[1] * a[2];
    case 3:
      return a[0] * a[4] * a[8] + a[1] * a[5] * a[6] + a[2] * a[3] * a[7] - a[2] * a[4] * a[6] -
             a[1] * a[3] * a[8] - a[0] * a[5] * a[7];
    default:
      break;
  }
  const int n = m_nCols;
  WorkCopy copy(a, n);
  int* pivots = AllocPivots(n);
  FreeOnExit releasePivots{pivots};
  double* scale = AllocVector(n);
  FreeOnExit releaseScale{scale};
  double d = 1.0;
  // A zero row stops the decomposition before it changes the copy, whose diagonal then holds
  // that row's zero: the determinant is 0 (said directly, so that an infinite element
  // elsewhere cannot turn it into NaN).
  if (!Crout(copy.Get(), n, pivots, scale, d)) return 0.0;
  double det = d;
  const double* lu = copy.Get();
  for (int j = 0; j < n; ++j) det *= lu[static_cast<size_t>(j) * n + j];
  return det;
}

bool Mat::Solve(Mat& b) {
  if (!HoldsSquare(*this)) return false;
  const int n = m_nRows;
  if (b.GetCount() < n) return false;
  double* x = b.m_pData;
  if (n == 2) {
    const double* a = m_pData;
    const double det = a[0] * a[3] - a[1] * a[2];
    // Cramer's rule needs a determinant to divide by; an exactly singular 2 x 2 system takes
    // the LU way of the larger sizes, which answers it as they do.
    if (det != 0.0) {
      const double x0 = (x[0] * a[3] - a[1] * x[1]) / det;
      const double x1 = (a[0] * x[1] - x[0] * a[2]) / det;
      x[0] = x0;
      x[1] = x1;
      return true;
    }
  }
  int* pivots = AllocPivots(n);
  FreeOnExit releasePivots{pivots};
  double d = 1.0;
  // A zero row leaves the pivot record unfilled: the matrix and b stay as they were.
  if (!LUDecompose(pivots, d)) return false;
  BackSubstitute(m_pData, n, pivots, x);
  return true;
}

bool Mat::GetInverse(Mat& out) {
  if (!HoldsSquare(*this)) return false;
  const int n = m_nCols;
  WorkCopy copy(m_pData, n);
  int* pivots = AllocPivots(n);
  FreeOnExit releasePivots{pivots};
  double* scale = AllocVector(n);
  FreeOnExit releaseScale{scale};
  double d = 1.0;
  if (!Crout(copy.Get(), n, pivots, scale, d)) return false;
  if (out.m_nRows != m_nRows || out.m_nCols != m_nCols || !out.m_pData)
    out.SetDimensions(m_nRows, m_nCols);
  // The scaling vector is done with; it serves as the column vector (n + 1 doubles too).
  double* col = scale;
  double* o = out.m_pData;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) col[k] = 0.0;
    col[i] = 1.0;
    BackSubstitute(copy.Get(), n, pivots, col);
    for (int k = 0; k < n; ++k) o[static_cast<size_t>(k) * n + i] = col[k];
  }
  return true;
}

bool Mat::Invert() {
  Mat inverse;
  if (!GetInverse(inverse)) return false;
  CopyOld(inverse);
  return true;
}

bool Mat::GetAnySolution(double x, Mat& out) const {
  const int count = out.GetCount();
  for (int k = 0; k < count; ++k) out.m_pData[k] = 0.0;
  const int n = m_pData ? (m_nCols < m_nCount ? m_nCols : m_nCount) : 0;
  for (int k = 0; k < n; ++k) {
    if (std::fabs(m_pData[k]) > kTol) {
      if (k < count) out.m_pData[k] = x / m_pData[k];
      return true;
    }
  }
  if (count > 0) out.m_pData[0] = 1.0;
  return false;
}

}  // namespace Qz
