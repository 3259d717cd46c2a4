// The linear solvers of Mat: LU decomposition with implicit partial pivoting, determinant,
// inverse and the solution of a square system. The pivot record and the scaling vector are
// 1-based work arrays taken with malloc; running out of memory for them ends the process
// through FatalNumericError (the callers of these members have no failure path for it).
#include <zumbra/linalg/mat.h>
#include <zumbra/module/exception.h>

#include <algorithm>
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
bool HoldsSquare(Mat const& m) {
  return m.m_nRows == m.m_nCols && m.m_nRows >= 0 &&
         (m.m_nRows == 0 || (m.m_pData && m.m_nCount >= m.m_nRows * m.m_nRows));
}

// Rows handled together in the updates: each element of a trailing row is loaded and stored
// once for this many steps of the elimination.
constexpr int kBlock = 4;

// row[c] = row[c] - l[0] u[0][c] - l[1] u[1][c] - ... for c in [from, to), the subtractions in
// that order: the same numbers as subtracting one step at a time.
void SubtractRows(double* __restrict row, double const* l, double const* const* u, int count,
                  int from, int to) {
  if (count == kBlock) {
    double const l0 = l[0], l1 = l[1], l2 = l[2], l3 = l[3];
    double const* __restrict u0 = u[0];
    double const* __restrict u1 = u[1];
    double const* __restrict u2 = u[2];
    double const* __restrict u3 = u[3];
    for (int c = from; c < to; ++c)
      row[c] = row[c] - l0 * u0[c] - l1 * u1[c] - l2 * u2[c] - l3 * u3[c];
    return;
  }
  for (int t = 0; t < count; ++t) {
    double const lt = l[t];
    double const* __restrict ut = u[t];
    for (int c = from; c < to; ++c) row[c] -= lt * ut[c];
  }
}

// Crout's decomposition with implicit partial pivoting of the row-major n x n matrix `a`.
// `pivots` and `scale` are 1-based (n + 1 entries).
//
// Each element receives exactly Crout's sums, a_ij - a_i1 a_1j - a_i2 a_2j - ..., subtracted
// in that order of k; only the moment at which a subtraction is made differs. Columns are
// taken kBlock at a time: the block's columns are finished (pivot choice and the updates
// inside the block) over all rows, then the block's rows of U to the right, then the rows
// below, each with the block's subtractions in a row. Rows are exchanged whole, which keeps
// the partial sums with their rows. The factors, the pivots and the parity are those of the
// column-by-column form, bit for bit; the inner loops run along contiguous rows.
bool Crout(double* a, int n, int* pivots, double* scale, double& d) {
  d = 1.0;
  for (int i = 0; i < n; ++i) {
    double const* row = a + static_cast<size_t>(i) * n;
    double big = 0.0;
    for (int j = 0; j < n; ++j) {
      double const t = std::fabs(row[j]);
      if (t > big) big = t;
    }
    if (big == 0.0) return false;
    scale[i + 1] = 1.0 / big;
  }
  auto rowAt = [a, n](int i) { return a + static_cast<size_t>(i) * n; };
  for (int jb = 0; jb < n; jb += kBlock) {
    int const je = std::min(jb + kBlock, n);
    for (int j = jb; j < je; ++j) {
      double* rowj = rowAt(j);
      // Column j now holds its finished sums: choose the pivot among rows j..n-1. A later
      // row wins a tie; a column of NaN keeps row j.
      double big = 0.0;
      int imax = j;
      for (int i = j; i < n; ++i) {
        double const t = scale[i + 1] * std::fabs(rowAt(i)[j]);
        if (t >= big) {
          big = t;
          imax = i;
        }
      }
      if (imax != j) {
        double* rowm = rowAt(imax);
        for (int k = 0; k < n; ++k) {
          double const t = rowm[k];
          rowm[k] = rowj[k];
          rowj[k] = t;
        }
        d = -d;
        scale[imax + 1] = scale[j + 1];
      }
      pivots[j + 1] = imax + 1;
      if (rowj[j] == 0.0) rowj[j] = kTinyPivot;
      double const pivot = rowj[j];
      for (int i = j + 1; i < n; ++i) {
        double* __restrict rowi = rowAt(i);
        double const* __restrict rowp = rowj;
        double const l = rowi[j] / pivot;
        rowi[j] = l;
        for (int c = j + 1; c < je; ++c) rowi[c] -= l * rowp[c];
      }
    }
    if (je == n) break;
    double const* u[kBlock];
    for (int t = 0; t < je - jb; ++t) u[t] = rowAt(jb + t);
    // The block's rows of U, right of the block: row r takes the steps jb..r-1.
    for (int r = jb + 1; r < je; ++r) {
      double* rowr = rowAt(r);
      SubtractRows(rowr, rowr + jb, u, r - jb, je, n);
    }
    // The rows below take all the block's steps.
    for (int i = je; i < n; ++i) {
      double* rowi = rowAt(i);
      SubtractRows(rowi, rowi + jb, u, je - jb, je, n);
    }
  }
  return true;
}

// Solves L U x = P b in place on b (0-based, n elements) with the factors of Crout and its
// 1-based pivot record. The forward pass skips the leading zeros of the permuted b.
void BackSubstitute(double const* a, int n, int const* pivots, double* b) {
  int first = -1;
  for (int i = 0; i < n; ++i) {
    int const ip = pivots[i + 1] - 1;
    double s = b[ip];
    b[ip] = b[i];
    if (first >= 0) {
      double const* row = a + static_cast<size_t>(i) * n;
      for (int k = first; k < i; ++k) s -= row[k] * b[k];
    } else if (s != 0.0) {
      first = i;
    }
    b[i] = s;
  }
  for (int i = n - 1; i >= 0; --i) {
    double const* row = a + static_cast<size_t>(i) * n;
    double s = b[i];
    for (int k = i + 1; k < n; ++k) s -= row[k] * b[k];
    b[i] = s / row[i];
  }
}

// The inverse from the factors: column c is the back substitution of the unit vector e_c,
// all columns at once and row by row, so that the inner loops run along rows.
//
// The exchanges of the forward pass move e_c's 1 to row r, pos[r] = c; taken in that order
// of r, the columns of L y = P e_c form the inverse of L, zero above the diagonal, which is
// what skipping each column's leading zeros leaves out. Every element thus receives the same
// subtractions, in the same order, as the column-by-column substitution; the columns are put
// back in place at the end. `pos` has n entries, `row` n doubles.
void InverseFromFactors(double const* a, int n, int const* pivots, int* pos, double* row,
                        double* out) {
  for (int r = 0; r < n; ++r) pos[r] = r;
  for (int i = 0; i < n; ++i) {
    int const ip = pivots[i + 1] - 1;
    int const t = pos[i];
    pos[i] = pos[ip];
    pos[ip] = t;
  }
  // Forward: out row i, columns 0..i, = row i of L^-1 (in the order of pos).
  for (int i = 0; i < n; ++i) {
    double* __restrict oi = out + static_cast<size_t>(i) * n;
    double const* ai = a + static_cast<size_t>(i) * n;
    for (int j = 0; j < n; ++j) oi[j] = 0.0;
    oi[i] = 1.0;
    // Row k of L^-1 is zero right of column k: a block of rows k..k+3 subtracts all four
    // up to column k, and fewer, the later ones, in the three columns after it.
    int k = 0;
    for (; k + kBlock <= i; k += kBlock) {
      double const* u[kBlock];
      for (int t = 0; t < kBlock; ++t) u[t] = out + static_cast<size_t>(k + t) * n;
      SubtractRows(oi, ai + k, u, kBlock, 0, k + 1);
      for (int t = 1; t < kBlock; ++t)
        for (int s = t; s < kBlock; ++s) oi[k + t] -= ai[k + s] * u[s][k + t];
    }
    for (; k < i; ++k) {
      double const l = ai[k];
      double const* __restrict ok = out + static_cast<size_t>(k) * n;
      for (int j = 0; j <= k; ++j) oi[j] -= l * ok[j];
    }
  }
  // Backward, whole rows, from the last.
  for (int i = n - 1; i >= 0; --i) {
    double* __restrict oi = out + static_cast<size_t>(i) * n;
    double const* ai = a + static_cast<size_t>(i) * n;
    for (int k = i + 1; k < n; k += kBlock) {
      int const count = std::min(kBlock, n - k);
      double const* u[kBlock];
      for (int t = 0; t < count; ++t) u[t] = out + static_cast<size_t>(k + t) * n;
      SubtractRows(oi, ai + k, u, count, 0, n);
    }
    double const pivot = ai[i];
    for (int j = 0; j < n; ++j) oi[j] /= pivot;
  }
  // Column r of the result is column pos[r] of the inverse.
  for (int i = 0; i < n; ++i) {
    double* oi = out + static_cast<size_t>(i) * n;
    for (int r = 0; r < n; ++r) row[r] = oi[r];
    for (int r = 0; r < n; ++r) oi[pos[r]] = row[r];
  }
}

// A work copy of a square matrix's elements: on the stack for small sizes, which are the
// common case of the geometry, on the heap otherwise.
class WorkCopy {
 public:
  WorkCopy(double const* src, int n) {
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
  int const n = m_nRows;
  double* scale = AllocVector(n);
  FreeOnExit release{scale};
  return Crout(m_pData, n, pivots, scale, d);
}

double Mat::Det() const {
  if (!HoldsSquare(*this)) return 0.0;
  double const* a = m_pData;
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
  int const n = m_nCols;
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
  double const* lu = copy.Get();
  for (int j = 0; j < n; ++j) det *= lu[static_cast<size_t>(j) * n + j];
  return det;
}

bool Mat::Solve(Mat& b) {
  if (!HoldsSquare(*this)) return false;
  int const n = m_nRows;
  if (b.GetCount() < n) return false;
  double* x = b.m_pData;
  if (n == 2) {
    double const* a = m_pData;
    double const det = a[0] * a[3] - a[1] * a[2];
    // Cramer's rule needs a determinant to divide by; an exactly singular 2 x 2 system takes
    // the LU way of the larger sizes, which answers it as they do.
    if (det != 0.0) {
      double const x0 = (x[0] * a[3] - a[1] * x[1]) / det;
      double const x1 = (a[0] * x[1] - x[0] * a[2]) / det;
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
  int const n = m_nCols;
  WorkCopy copy(m_pData, n);
  // The pivot record, followed by the column order that its exchanges make.
  int* pivots = AllocPivots(2 * n + 1);
  FreeOnExit releasePivots{pivots};
  double* scale = AllocVector(n);
  FreeOnExit releaseScale{scale};
  double d = 1.0;
  if (!Crout(copy.Get(), n, pivots, scale, d)) return false;
  if (out.m_nRows != m_nRows || out.m_nCols != m_nCols || !out.m_pData)
    out.SetDimensions(m_nRows, m_nCols);
  // The scaling vector is done with; it serves as the row vector (n + 1 doubles too).
  InverseFromFactors(copy.Get(), n, pivots, pivots + n + 1, scale, out.m_pData);
  return true;
}

bool Mat::Invert() {
  Mat inverse;
  if (!GetInverse(inverse)) return false;
  CopyOld(inverse);
  return true;
}

bool Mat::GetAnySolution(double x, Mat& out) const {
  int const count = out.GetCount();
  for (int k = 0; k < count; ++k) out.m_pData[k] = 0.0;
  int const n = m_pData ? (m_nCols < m_nCount ? m_nCols : m_nCount) : 0;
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
