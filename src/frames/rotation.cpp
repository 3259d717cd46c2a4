// Rotation records, and the axis and angle of a rotation matrix (MatSq::GetRotation).
#include <zumbra/frames/rotation.h>
#include <zumbra/linalg/matsq.h>
#include <zumbra/linalg/polinom.h>
#include <zumbra/module/exception.h>
#include <zumbra/suite/planix/z.h>

#include <cmath>

namespace Qz {

Rotation::Rotation(double const* p) : SMat(0, 0, 0), angle(0) {
  if (p) SMat::Set(p[0], p[1], p[2]), angle = p[3];
}

Rotation::~Rotation() = default;

bool Rotation::FindRotation(SMat const& from, SMat const& to) {
  // By value: either direction may be this record's own axis, which the cross product
  // overwrites before the angle is measured.
  const SMat f = from, t = to;
  CrossProd(f, t);
  if (!Normalize(0.0)) {
    angle = 0.0;
    return false;
  }
  try {
    angle = f.Angle(t, kTol);
  } catch (MatrExeption* e) {
    e->Delete();
    angle = 0.0;
    return false;
  }
  return std::fabs(angle) > kTol;
}

bool Rotation::IsSame(Rotation const& r) const {
  return std::fabs(x - r.x) <= kTol && std::fabs(y - r.y) <= kTol && std::fabs(z - r.z) <= kTol &&
         std::fabs(angle - r.angle) <= kTol;
}

bool MatSq::GetRotation(Rotation& r) const {
  if (m_nRows != 3 || m_nCols != 3 || !m_pData) return false;
  // The fixed line of A is the kernel of B = A - I: any non-zero row of B's cofactor matrix
  // spans it.
  MatSq b(*this);
  for (int k = 0; k < 3; ++k) b.m_pData[4 * k] -= 1.0;
  bool found = false;
  for (int i = 0; i < 3 && !found; ++i) {
    r.SMat::Set(b.A(i, 0), b.A(i, 1), b.A(i, 2));
    found = r.SquareNorm() > kTol;
  }
  if (!found) return false;
  r.Normalize(kTol);

  // The other two eigenvalues, e^(+-i theta), are the roots of the characteristic polynomial
  // once the eigenvalue 1 is divided out.
  Polinom p;
  GetCharPolinom(p);
  p.DivideByRoot(1.0);
  double const a = p.m_pData[2], bq = p.m_pData[1], c = p.m_pData[0];
  Z root;
  bool complexPair = false;
  if (std::fabs(a) < kTol) {
    if (std::fabs(bq) < kTol) return false;
    root.Set(-c / bq, 0.0);
  } else {
    double const disc = bq * bq - 4.0 * a * c;
    double const f = std::sqrt(std::fabs(disc));
    if (disc < -kTol) {
      root.Set(-bq / (2.0 * a), -f / (2.0 * a));
      complexPair = true;
    } else if (disc < kTol) {
      root.Set(-bq / (2.0 * a), 0.0);
    } else {
      root.Set((f - bq) / (2.0 * a), 0.0);
    }
  }
  r.angle = std::atan2(root.im, root.re);

  // The roots come as a conjugate pair and cannot tell A from its inverse; the skew part of
  // A can: A - A^T = 2 sin(alpha) [n]x for A the rotation by alpha about n. The root taken
  // (the polynomial is monic, so its imaginary part is negative) gives -|theta|, the answer
  // for a rotation by a positive angle about the axis found; a rotation by a negative angle
  // about it gets +|theta|.
  if (complexPair) {
    double const* m = m_pData;
    double const s = r.x * (m[7] - m[5]) + r.y * (m[2] - m[6]) + r.z * (m[3] - m[1]);
    if (s < 0.0) r.angle = -r.angle;
  }
  return true;
}

}  // namespace Qz
