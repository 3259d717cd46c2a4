// The quaternion members that are not inner steps of frame composition.
#include <zumbra/frames/quaternion.h>

#include <algorithm>
#include <cmath>

namespace Qz {

namespace {

// Cosines and sines computed from unit quaternions overshoot +-1 by a few units of the last
// place; such an excess is rounding and is clamped. Beyond it the input is not unit and acos
// or asin answer NaN, as they should.
constexpr double kRoundingSlack = 1e-12;

double ClampRounding(double c) {
  if (c > 1.0 && c <= 1.0 + kRoundingSlack) return 1.0;
  if (c < -1.0 && c >= -1.0 - kRoundingSlack) return -1.0;
  return c;
}

// Below this angle exp and log use their first-order form.
constexpr double kSmallAngle = 1e-5;

}  // namespace

H::H(double const* p, unsigned char n) : w(0), x(0), y(0), z(0) {
  if (!p) return;
  double* c[4] = {&w, &x, &y, &z};
  int const count = std::min<int>(n, 4);
  for (int i = 0; i < count; ++i) *c[i] = p[i];
}

bool H::equals(H const& q, double const& tol) const {
  double const d = Dot(q);
  return std::fabs(std::acos(ClampRounding(2.0 * d * d - 1.0))) <= tol;
}

double H::Dist(H const& q) const {
  return 2.0 * std::acos(ClampRounding(std::fabs(Dot(q))));
}

H H::Inverse() const {
  double const n = NormSquare();
  if (n > 0.0) return H(w / n, -x / n, -y / n, -z / n);
  return H();
}

double H::Normalise() {
  double const n = Norm();
  if (n == 0.0) return 0.0;
  w /= n, x /= n, y /= n, z /= n;
  return n;
}

H H::Exp() const {
  // The vector part's norm without its square, which overflows beyond about 1.3e154.
  double const t = SMat(x, y, z).SafeNorm();
  H r(std::cos(t), x, y, z);
  if (t >= kSmallAngle) {
    double const f = std::sin(t) / t;
    r.x *= f, r.y *= f, r.z *= f;
  }
  return r;
}

H H::Log() const {
  H r(0.0, x, y, z);
  if (std::fabs(w) < 1.0) {
    double const t = std::acos(w);
    double const s = std::sin(t);
    if (t >= kSmallAngle && s != 0.0) {
      double const f = t / s;
      r.x *= f, r.y *= f, r.z *= f;
    }
  }
  return r;
}

void H::ToAngleAxis(double& angle, SMat& axis) const {
  double const n2 = x * x + y * y + z * z;
  if (n2 > 0.0) {
    angle = 2.0 * std::acos(ClampRounding(w));
    double const inv = 1.0 / std::sqrt(n2);
    axis.Set(x * inv, y * inv, z * inv);
  } else {
    angle = 0.0;
    axis.Set(1.0, 0.0, 0.0);
  }
}

void H::GetAxis(SMat& axis) const {
  double const n2 = x * x + y * y + z * z;
  if (n2 > 0.0) {
    double const inv = 1.0 / std::sqrt(n2);
    axis.Set(x * inv, y * inv, z * inv);
  } else {
    axis.Set(1.0, 0.0, 0.0);
  }
}

void H::SetAngle(double angle) {
  SMat axis;
  GetAxis(axis);
  FromAngleAxis(angle, axis);
}

void H::ToRotationMatrix(Mat3& m) const {
  double* a = m.m_pData;
  int const c = m.m_nCols;
  a[0] = 1.0 - 2.0 * (y * y + z * z);
  a[1] = 2.0 * (x * y - w * z);
  a[2] = 2.0 * (x * z + w * y);
  a[c] = 2.0 * (x * y + w * z);
  a[c + 1] = 1.0 - 2.0 * (x * x + z * z);
  a[c + 2] = 2.0 * (y * z - w * x);
  a[2 * c] = 2.0 * (x * z - w * y);
  a[2 * c + 1] = 2.0 * (y * z + w * x);
  a[2 * c + 2] = 1.0 - 2.0 * (x * x + y * y);
}

double H::GetRoll(bool reprojectAxis) const {
  if (reprojectAxis) return std::atan2(2.0 * x * y + 2.0 * w * z, 1.0 - 2.0 * (y * y + z * z));
  return std::atan2(2.0 * (w * z + x * y), w * w + x * x - y * y - z * z);
}

double H::GetPitch(bool reprojectAxis) const {
  if (reprojectAxis) return std::atan2(2.0 * y * z + 2.0 * w * x, 1.0 - 2.0 * (x * x + z * z));
  return std::atan2(2.0 * (w * x + y * z), w * w - x * x - y * y + z * z);
}

double H::GetYaw(bool reprojectAxis) const {
  if (reprojectAxis) return std::atan2(2.0 * x * z + 2.0 * w * y, 1.0 - 2.0 * (x * x + y * y));
  return std::asin(ClampRounding(-2.0 * (x * z - w * y)));
}

}  // namespace Qz
