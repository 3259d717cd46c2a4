#include <zumbra/linalg/smat.h>

#include <algorithm>
#include <cmath>

#include <zumbra/linalg/mat.h>
#include <zumbra/module/exception.h>

namespace Qz {

namespace {
// acos is used while the cosine stays this far from +-1; closer to them the angle comes
// from the sine of the normalised cross product.
constexpr double kAcosBand = 1e7 * kTol;
// Below this cross-product norm collinearity is judged from the component ratios.
constexpr double kCrossSmall = 1e-4;
// An oriented angle whose triple product is below this has no defined sign.
constexpr double kOrientSmall = 1e-7 * kTol;
}  // namespace

// --- conversion from matrices ------------------------------------------------------------

SMat::SMat(Mat const& m) : x(0), y(0), z(0) {
  *this = m;
}

SMat& SMat::operator=(Mat const& m) {
  // Only the elements the matrix holds are read; a matrix without a buffer holds none.
  int const n = std::min(3, m.GetCount());
  double const* p = m.GetStore();
  x = n > 0 ? p[0] : 0;
  y = n > 1 ? p[1] : 0;
  z = n > 2 ? p[2] : 0;
  return *this;
}

void SMat::ToMat(Mat& m, bool column) const {
  if (column)
    m.SetDimensions(3, 1);
  else
    m.SetDimensions(1, 3);
  double* p = m.GetStore();
  p[0] = x, p[1] = y, p[2] = z;
}

void SMat::Mult(Mat const& m, SMat const& v) {
  const SMat w = v;
  int const rows = std::min(3, m.NRows()), cols = std::min(3, m.NCols());
  double const* p = m.GetStore();
  double r[3] = {0, 0, 0};
  if (p && m.GetCount() >= m.GetStorage())
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) r[i] += p[i * m.NCols() + j] * w[j];
  Set(r[0], r[1], r[2]);
}

void SMat::MultLeft(Mat const& m) {
  Mult(m, *this);
}

void SMat::Mult(Mat const& a, Mat const& b) {
  // The second column of b; a one-column b offers only its first.
  double r[3] = {0, 0, 0};
  double const* pa = a.GetStore();
  double const* pb = b.GetStore();
  if (pa && pb && b.NCols() > 0 && a.GetCount() >= a.GetStorage() &&
      b.GetCount() >= b.GetStorage()) {
    int const col = b.NCols() > 1 ? 1 : 0;
    int const rows = std::min(3, a.NRows()), inner = std::min(b.NRows(), a.NCols());
    for (int k = 0; k < rows; ++k)
      for (int i = 0; i < inner; ++i) r[k] += pa[k * a.NCols() + i] * pb[i * b.NCols() + col];
  }
  Set(r[0], r[1], r[2]);
}

double SMat::SafeNormScaled() const {
  double const m = GetMaxAbsCoord();
  if (!(m > 0) || !std::isfinite(m)) return m;
  return m * (*this / m).Norm();
}

// --- tests ---------------------------------------------------------------------------------

bool SMat::IsCollinear(SMat const& v, double tol, double* dev) const {
  if (!(tol >= 0)) return false;
  SMat w;
  w.CrossProd(*this, v);
  double const cn = w.Norm();
  if (cn >= kCrossSmall) {
    if (dev) *dev = cn;
    return cn <= tol;
  }
  unsigned char k0 = 0, k1 = 0;
  double const m0 = GetMaxAbsCoord(&k0);
  if (m0 <= tol) return true;
  double const m1 = v.GetMaxAbsCoord(&k1);
  if (m1 <= tol) return true;
  bool const vIsRef = m0 <= m1;
  SMat const& u = vIsRef ? v : *this;
  SMat const& o = vIsRef ? *this : v;
  int const k = vIsRef ? k1 : k0;
  double const f = o[k] / u[k];
  if (dev) *dev = -1;
  for (int i = 0; i < 3; ++i) {
    double const d = std::fabs(f * u[i] - o[i]);
    if (dev && d > *dev) *dev = d;
    if (d > tol) return false;
  }
  return true;
}

bool SMat::IsSameDirection(SMat const& v, double tol) const {
  return GetMaxAbsCoord() > tol && v.GetMaxAbsCoord() > tol && IsCollinear(v, tol) && Prod(v) > 0;
}

bool SMat::IsOpposite(SMat const& v, double tol) const {
  return GetMaxAbsCoord() > tol && v.GetMaxAbsCoord() > tol && IsCollinear(v, tol) && Prod(v) < 0;
}

// --- angles --------------------------------------------------------------------------------

double SMat::Angle(SMat const& v, double tol) const {
  double const n0 = Norm(), n1 = v.Norm();
  if (n0 < tol || n1 < tol) throw new MatrExeption(MatrErr::kAngleZeroLength);
  double const c = Prod(v) / (n1 * n0);
  if (c >= -1 + kAcosBand && c <= 1 - kAcosBand) return std::acos(c);
  SMat a = *this, b = v;
  a.Normalize(kTol);
  b.Normalize(kTol);
  double const s = std::min(1.0, a.Area(b));
  double const r = std::asin(s);
  // The sign of the cosine picks the branch: comparing it with -tol would answer 0 for
  // opposite vectors whenever tol >= 1.
  return c < 0 ? kPi - r : r;
}

double SMat::GetAngleLines(SMat const& v) const {
  double const a = Angle(v, kTol);
  return a > kHalfPi ? kPi - a : a;
}

double SMat::GetAngleOriented(SMat const& v, SMat const& axis) const {
  double const a = Angle(v, kTol);
  SMat w;
  w.CrossProd(v, axis);
  double const t = Prod(w);
  if (std::fabs(t) >= kOrientSmall) return t < -kTol ? -a : a;
  if (!IsCollinear(v, kTol)) return kNoAngle;
  if (Prod(v) < -kTol) return kPi;
  return 0;
}

double SMat::GetAngleOrient(SMat v, SMat axis) const {
  SMat t = *this;
  t.Normalize(1e-12);
  v.Normalize(1e-12);
  axis.Normalize(1e-12);
  return t.GetAngleOriented(v, axis);
}

// --- rotation and orthogonality ------------------------------------------------------------

void SMat::Rotate(double phi, int axis) {
  double const c = std::cos(phi), s = std::sin(phi);
  double r[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  switch (axis) {
    case 0:
      r[0] = 1, r[4] = c, r[5] = -s, r[7] = s, r[8] = c;
      break;
    case 1:
      r[0] = c, r[2] = -s, r[4] = 1, r[6] = s, r[8] = c;
      break;
    case 2:
      r[0] = c, r[1] = -s, r[3] = s, r[4] = c, r[8] = 1;
      break;
    default:
      break;  // no such axis: R stays zero
  }
  Set(r[0] * x + r[1] * y + r[2] * z, r[3] * x + r[4] * y + r[5] * z,
      r[6] * x + r[7] * y + r[8] * z);
}

bool SMat::MakeOrtho(SMat const& v, double tol) {
  if (x == 0 && y == 0 && z == 0) {
    v.GetAnyOrthoVect(*this);
    return true;
  }
  double const d = v.Prod(*this);
  if (d == 0) return true;
  if (IsCollinear(v, tol)) {
    v.GetAnyOrthoVect(*this);
    return true;
  }
  double const e = v.SquareNorm();
  if (!(e > 0)) return false;
  double const f = d / e;
  x -= f * v.x, y -= f * v.y, z -= f * v.z;
  return true;
}

void SMat::GetAnyOrthoVect(SMat& out) const {
  static const SMat axes[3] = {SMat(1, 0, 0), SMat(0, 1, 0), SMat(0, 0, 1)};
  const SMat self = *this;  // out may be this vector
  int k = 0;
  double a = self.GetAngleLines(axes[0]);
  if (a < kQuarterPi) {
    for (int i = 1; i < 3; ++i) {
      double const b = self.GetAngleLines(axes[i]);
      if (a < b) k = i, a = b;
    }
  }
  out = axes[k];
  out.MakeOrtho(self, 1e-13);
  out.Normalize(kTol);
}

}  // namespace Qz
