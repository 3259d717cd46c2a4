// Square matrices, Mat3, Mat4 and polynomials. Block members copy only what both matrices
// hold, so that a caller's mis-sized operand never makes them write or read outside a buffer.
#include <zumbra/linalg/mat3.h>
#include <zumbra/linalg/mat4.h>
#include <zumbra/linalg/matsq.h>
#include <zumbra/linalg/polinom.h>
#include <zumbra/suite/planix/point2d.h>

#include <algorithm>
#include <cmath>

namespace Qz {

// --- MatSq ------------------------------------------------------------------------------------

MatSq::MatSq(double a, double b, double c) : Mat(3, 3) {
  m_pData[0] = a;
  m_pData[4] = b;
  m_pData[8] = c;
}

MatSq::~MatSq() = default;

void MatSq::SetDiag(double a, double b, double c) {
  if (!m_pData) return;
  double const v[3] = {a, b, c};
  int const n = std::min({m_nRows, m_nCols, 3});
  for (int k = 0; k < n; ++k) m_pData[k * m_nCols + k] = v[k];
}

void MatSq::CreateRotationMatr(double phi) {
  if (!m_pData || m_nRows < 2 || m_nCols < 2) return;
  double const c = std::cos(phi), s = std::sin(phi);
  m_pData[0] = c;
  m_pData[1] = -s;
  m_pData[m_nCols] = s;
  m_pData[m_nCols + 1] = c;
}

void MatSq::FindTransformToCoordSystem(SMat const& a, SMat const& b, SMat const& c) {
  if (!m_pData) return;
  SMat const* rows[3] = {&a, &b, &c};
  int const nr = std::min(m_nRows, 3), nc = std::min(m_nCols, 3);
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) m_pData[i * m_nCols + j] = rows[i]->GetElem(j);
}

double MatSq::Trace() const {
  if (!m_pData) return 0.0;
  int const n = std::min(m_nRows, m_nCols);
  double t = 0.0;
  for (int k = 0; k < n; ++k) t += m_pData[k * m_nCols + k];
  return t;
}

void MatSq::Minor(int i, int j, MatSq& out) const {
  int const n = m_nRows;
  // Only a square matrix has a minor, and only for a row and a column that it has: a row or
  // column outside would leave one more row or column than out holds.
  if (n < 1 || m_nCols != n || !m_pData || GetCount() < n * n) return;
  if (i < 0 || i >= n || j < 0 || j >= n) return;
  // Read through the source's own buffer and stride: out may be this matrix, which then
  // shrinks in place (each element is written at or before the place it is read from).
  double const* src = m_pData;
  if (out.m_nRows != n - 1 || out.m_nCols != n - 1 || (n > 1 && !out.m_pData))
    out.SetDimensions(n - 1, n - 1);
  double* o = out.m_pData;
  for (int r = 0; r < n; ++r) {
    if (r == i) continue;
    double const* row = src + r * n;
    for (int c = 0; c < n; ++c)
      if (c != j) *o++ = row[c];
  }
}

double MatSq::A(int i, int j) const {
  int const n = m_nRows;
  if (n < 1 || m_nCols != n || !m_pData || i < 0 || i >= n || j < 0 || j >= n) return 0.0;
  MatSq minor(n - 1);
  Minor(i, j, minor);
  double const det = minor.Det();
  return ((i + j) % 2) ? -det : det;
}

void MatSq::GetCharPolinom(Polinom& p) const {
  if (m_nRows != 3 || m_nCols != 3 || !m_pData) return;
  double const* a = m_pData;
  double const m =
      a[0] * a[4] + a[0] * a[8] + a[4] * a[8] - a[1] * a[3] - a[2] * a[6] - a[5] * a[7];
  p.SetDimensions(1, 4);
  p.m_pData[0] = -Det();
  p.m_pData[1] = m;
  p.m_pData[2] = -(a[0] + a[4] + a[8]);
  p.m_pData[3] = 1.0;
}

void MatSq::GetLinPart(MatSq& out) const {
  if (!m_pData || !out.m_pData) return;
  int const nr = std::min(out.m_nRows, m_nRows), nc = std::min(out.m_nCols, m_nCols);
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) out.m_pData[i * out.m_nCols + j] = m_pData[i * m_nCols + j];
}

void MatSq::SetLinPart(Mat const& m) {
  if (!m_pData || !m.m_pData) return;
  int const nr = std::min(m_nRows - 1, m.m_nRows), nc = std::min(m_nCols - 1, m.m_nCols);
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) m_pData[i * m_nCols + j] = m.m_pData[i * m.m_nCols + j];
}

void MatSq::SetTranslation(Mat const& t) {
  if (!m_pData || !t.m_pData || m_nCols < 1 || t.m_nCols < 1) return;
  int const nr = std::min(m_nRows - 1, t.m_nRows);
  for (int i = 0; i < nr; ++i) m_pData[i * m_nCols + m_nCols - 1] = t.m_pData[i * t.m_nCols];
}

void MatSq::GetTranslation(Mat& out) const {
  if (!m_pData || m_nRows < 1 || m_nCols < 1) return;
  if (!out.m_pData) out.SetDimensions(m_nRows - 1, 1);
  if (!out.m_pData || out.m_nCols < 1) return;
  int const nr = std::min(m_nRows - 1, out.m_nRows);
  for (int i = 0; i < nr; ++i) out.m_pData[i * out.m_nCols] = m_pData[i * m_nCols + m_nCols - 1];
}

void MatSq::SetAffinne(Mat const& m, Mat const& t) {
  if (!m_pData || m_nRows < 1) return;
  SetAll(0.0);
  SetLinPart(m);
  SetTranslation(t);
  m_pData[(m_nRows - 1) * m_nCols + m_nCols - 1] = 1.0;
}

// --- Mat3 -------------------------------------------------------------------------------------

Mat3::~Mat3() = default;

SMat Mat3::Transform(Point2D const& p) const {
  double const* a = m_pData;
  int const c = m_nCols;
  return SMat(a[0] * p.x + a[1] * p.y + a[2], a[c] * p.x + a[c + 1] * p.y + a[c + 2],
              a[2 * c] * p.x + a[2 * c + 1] * p.y + a[2 * c + 2]);
}

// --- Mat4 -------------------------------------------------------------------------------------

Mat4::Mat4(double a, double b, double c) : MatSq(4) {
  m_pData[0] = a;
  m_pData[5] = b;
  m_pData[10] = c;
}

Mat4::~Mat4() = default;

SMat Mat4::Transf(SMat const& p) const {
  double const* a = m_pData;
  int const c = m_nCols;
  return SMat(a[0] * p.x + a[1] * p.y + a[2] * p.z + a[3],
              a[c] * p.x + a[c + 1] * p.y + a[c + 2] * p.z + a[c + 3],
              a[2 * c] * p.x + a[2 * c + 1] * p.y + a[2 * c + 2] * p.z + a[2 * c + 3]);
}

void Mat4::TransformVector(SMat& v) const {
  double const* a = m_pData;
  int const c = m_nCols;
  v = SMat(a[0] * v.x + a[1] * v.y + a[2] * v.z, a[c] * v.x + a[c + 1] * v.y + a[c + 2] * v.z,
           a[2 * c] * v.x + a[2 * c + 1] * v.y + a[2 * c + 2] * v.z);
}

// --- Polinom ----------------------------------------------------------------------------------

Polinom::~Polinom() = default;

double Polinom::Eval(double x) const {
  int const n = std::min(m_nCols, GetCount());
  double v = 0.0;
  for (int k = n - 1; k >= 0; --k) v = v * x + m_pData[k];
  return v;
}

void Polinom::DivideByRoot(double x) {
  int const d = m_nCols - 1;
  if (d < 1 || GetCount() < d + 1) return;
  // Synthetic division from the top: q_(d-1) = p_d, q_(k-1) = q_k x + p_k; each quotient
  // coefficient replaces the one of p that is no longer needed.
  double* p = m_pData;
  double q = p[d];
  for (int k = d - 1; k >= 1; --k) {
    double const pk = p[k];
    p[k] = q;
    q = q * x + pk;
  }
  p[0] = q;
  SetDimensions(1, d);
}

}  // namespace Qz
