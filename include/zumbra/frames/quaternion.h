#pragma once
// H: the library's quaternion, four doubles w (scalar part), x, y, z (vector part) in this
// order and nothing else, with Hamilton's algebra and the conversions between unit
// quaternions, rotation matrices, angle-axis pairs and axis triples. The default value is the
// zero quaternion, not the identity rotation (that is H(1.0)).
//
// Rotation matrices have the images of the coordinate axes as columns (the axis-matrix
// convention of frames): for a unit quaternion
//   M = | 1 - 2(y2 + z2)   2(xy - wz)       2(xz + wy)     |
//       | 2(xy + wz)       1 - 2(x2 + z2)   2(yz - wx)     |
//       | 2(xz - wy)       2(yz + wx)       1 - 2(x2 + y2) |
// q and -q give the same matrix; comparisons of orientations treat them as equal.
//
// The products, the rotation of a vector and the matrix conversion are inline: they are the
// inner steps of frame composition.
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <zumbra/export.h>
#include <zumbra/linalg/mat3.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/suite/planix/z.h>

namespace Qz {

class ZUMBRA_API H {
 public:
  double w, x, y, z;

  // --- construction and access ------------------------------------------------------------
  // The zero quaternion.
  H() : w(0), x(0), y(0), z(0) {}
  H(double aw, double ax, double ay, double az) : w(aw), x(ax), y(ay), z(az) {}
  // The four components w, x, y, z from p (null gives the zero quaternion).
  explicit H(double const* p) : H(p, 4) {}
  // Zero, then the first n components (at most 4) from p.
  H(double const* p, unsigned char n);
  // The real quaternion (r, 0, 0, 0).
  H(double const& r) : w(r), x(0), y(0), z(0) {}
  H(int const& i) : w(i), x(0), y(0), z(0) {}
  // The pure quaternion (0, v).
  H(SMat const& v) : w(0), x(v.x), y(v.y), z(v.z) {}
  // FromAngleAxis(angle, axis).
  H(double const& angle, SMat const& axis) { FromAngleAxis(angle, axis); }
  // FromRotationMatrix(m).
  explicit H(Mat3 const& m) { FromRotationMatrix(m); }
  // FromAxes: the orientation whose matrix has these three columns.
  H(SMat const& xAxis, SMat const& yAxis, SMat const& zAxis) { FromAxes(xAxis, yAxis, zAxis); }
  explicit H(SMat const* axes) { FromAxes(axes); }
  // (a.re, a.im, 0, 0) and (a.re, a.im, b.re, b.im).
  explicit H(Z const& a) : w(a.re), x(a.im), y(0), z(0) {}
  H(Z const& a, Z const& b) : w(a.re), x(a.im), y(b.re), z(b.im) {}
  H(H const&) = default;
  H& operator=(H const&) = default;

  void Set(Z const& a, Z const& b) { w = a.re, x = a.im, y = b.re, z = b.im; }
  // a = (w, x), b = (y, z).
  void Get(Z& a, Z& b) const { a.Set(w, x), b.Set(y, z); }
  // Replaces the vector part; w stays.
  void SetVector(SMat const& v) { x = v.x, y = v.y, z = v.z; }
  double GetScalar() const { return w; }
  SMat GetVector() const { return SMat(x, y, z); }
  void GetVector(SMat& v) const { v.Set(x, y, z); }

  // Index 0..3: w, x, y, z.
  double operator[](uint64_t i) const { return (&w)[i]; }
  double& operator[](uint64_t i) { return (&w)[i]; }
  double* ptr() { return &w; }
  double const* ptr() const { return &w; }
  void swap(H& q) {
    H t = q;
    q = *this;
    *this = t;
  }
  // Any component is NaN.
  bool IsNaN() const { return std::isnan(w) || std::isnan(x) || std::isnan(y) || std::isnan(z); }

  // --- comparison -------------------------------------------------------------------------
  // Exact comparison of the bit patterns of the four components (-0 and +0 differ).
  bool operator==(H const& q) const { return std::memcmp(&w, &q.w, 4 * sizeof(double)) == 0; }
  bool operator!=(H const& q) const { return !(*this == q); }
  // The rotation angle between the two orientations, |acos(2 d^2 - 1)| with d the dot
  // product, is at most tol (so q equals -q). Unit input is expected: rounding that pushes
  // the cosine a hair beyond +-1 is absorbed; truly non-unit input can give NaN (false).
  bool equals(H const& q, double const& tol) const;
  // 1 - d^2 < tol, d the dot product.
  bool orientationEquals(H const& q, double tol) const {
    double const d = Dot(q);
    return 1.0 - d * d < tol;
  }
  // The angle of the rotation between the two orientations, 2 acos(|d|): 0 for q and -q.
  // Rounding-level excess of |d| over 1 counts as 1; truly non-unit input can give NaN.
  double Dist(H const& q) const;

  // --- algebra ----------------------------------------------------------------------------
  H operator+(H const& q) const { return H(w + q.w, x + q.x, y + q.y, z + q.z); }
  H operator-(H const& q) const { return H(w - q.w, x - q.x, y - q.y, z - q.z); }
  H operator-() const { return H(-w, -x, -y, -z); }
  H operator*(double s) const { return H(w * s, x * s, y * s, z * s); }
  H operator/(double s) const { return H(w / s, x / s, y / s, z / s); }
  // Hamilton product this * q.
  H operator*(H const& q) const;
  double Dot(H const& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }
  double NormSquare() const { return w * w + x * x + y * y + z * z; }
  double Norm() const { return std::sqrt(NormSquare()); }
  // Conjugate over NormSquare(); the zero quaternion when that is not positive.
  H Inverse() const;
  // The conjugate (w, -x, -y, -z): the inverse of a unit quaternion.
  H UnitInverse() const { return H(w, -x, -y, -z); }
  // Divides the four components by the norm and returns the norm. The zero quaternion has no
  // direction: it is left zero and 0 is returned.
  double Normalise();
  // exp of the pure quaternion (0, v): (cos t, sin t v / t), t = |v| (w is not read); for
  // t < 1e-5 the vector part is v itself.
  H Exp() const;
  // Inverse of Exp for a unit quaternion: (0, t v / sin t), t = acos(w); for t < 1e-5, and
  // when |w| >= 1, the vector part is v itself.
  H Log() const;
  // The vector rotated by this quaternion, taken as unit: v + 2w (u x v) + 2u x (u x v),
  // u the vector part.
  SMat operator*(SMat const& v) const {
    SMat r = v;
    Rotate(r);
    return r;
  }
  void Rotate(SMat& v) const {
    // t = 2 (u x v); v' = v + w t + u x t.
    double const tx = 2.0 * (y * v.z - z * v.y);
    double const ty = 2.0 * (z * v.x - x * v.z);
    double const tz = 2.0 * (x * v.y - y * v.x);
    v.x += w * tx + (y * tz - z * ty);
    v.y += w * ty + (z * tx - x * tz);
    v.z += w * tz + (x * ty - y * tx);
  }

  // --- conversions ------------------------------------------------------------------------
  // w = cos(angle / 2), vector = sin(angle / 2) axis; the axis must be unit.
  void FromAngleAxis(double const& angle, SMat const& axis) {
    double const h = 0.5 * angle, s = std::sin(h);
    w = std::cos(h), x = s * axis.x, y = s * axis.y, z = s * axis.z;
  }
  // angle = 2 acos(w), axis = the normalised vector part; angle 0 and axis (1, 0, 0) without
  // a vector part. A w a hair beyond +-1 through rounding counts as +-1.
  void ToAngleAxis(double& angle, SMat& axis) const;
  // The normalised vector part; (1, 0, 0) when it is zero.
  void GetAxis(SMat& axis) const;
  // Keeps GetAxis and sets w = cos(angle / 2), vector = sin(angle / 2) axis.
  void SetAngle(double angle);
  // The standard trace method; m has the axes as columns.
  void FromRotationMatrix(Mat3 const& m) { FromMatrix(m.m_pData, m.m_nCols); }
  // The matrix of the data model (m must be 3 x 3).
  void ToRotationMatrix(Mat3& m) const;
  // The orientation whose matrix has axes[0..2] (or x, y, z) as columns.
  void FromAxes(SMat const* axes) { FromAxes(axes[0], axes[1], axes[2]); }
  void FromAxes(SMat const& xa, SMat const& ya, SMat const& za) {
    double const m[9] = {xa.x, ya.x, za.x, xa.y, ya.y, za.y, xa.z, ya.z, za.z};
    FromMatrix(m, 3);
  }
  // The three columns of ToRotationMatrix.
  void ToAxes(SMat* axes) const { ToAxes(axes[0], axes[1], axes[2]); }
  void ToAxes(SMat& xa, SMat& ya, SMat& za) const { xa = xAxis(), ya = yAxis(), za = zAxis(); }
  SMat xAxis() const {
    return SMat(1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y + w * z), 2.0 * (x * z - w * y));
  }
  SMat yAxis() const {
    return SMat(2.0 * (x * y - w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z + w * x));
  }
  SMat zAxis() const {
    return SMat(2.0 * (x * z + w * y), 2.0 * (y * z - w * x), 1.0 - 2.0 * (x * x + y * y));
  }

  // Euler angles. With reprojectAxis: roll = atan2(2xy + 2wz, 1 - 2(y2 + z2)), pitch =
  // atan2(2yz + 2wx, 1 - 2(x2 + z2)), yaw = atan2(2xz + 2wy, 1 - 2(x2 + y2)). Without:
  // roll = atan2(2(wz + xy), w2 + x2 - y2 - z2), pitch = atan2(2(wx + yz), w2 - x2 - y2 + z2),
  // yaw = asin(-2(xz - wy)), its argument a hair beyond +-1 through rounding taken as +-1.
  double GetRoll(bool reprojectAxis = true) const;
  double GetPitch(bool reprojectAxis = true) const;
  double GetYaw(bool reprojectAxis = true) const;

 private:
  // FromRotationMatrix over nine row-major doubles with the given row stride.
  void FromMatrix(double const* m, int stride) {
    double const* r0 = m;
    double const* r1 = m + stride;
    double const* r2 = m + 2 * stride;
    double const t = r0[0] + r1[1] + r2[2];
    if (t > 0.0) {
      double r = std::sqrt(t + 1.0);
      w = 0.5 * r;
      r = 0.5 / r;
      x = (r2[1] - r1[2]) * r;
      y = (r0[2] - r2[0]) * r;
      z = (r1[0] - r0[1]) * r;
      return;
    }
    double const* rows[3] = {r0, r1, r2};
    int i = r1[1] > r0[0] ? 1 : 0;
    if (r2[2] > rows[i][i]) i = 2;
    int const j = (i + 1) % 3, k = (j + 1) % 3;
    double* v[3] = {&x, &y, &z};
    double r = std::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0);
    *v[i] = 0.5 * r;
    r = 0.5 / r;
    w = (rows[k][j] - rows[j][k]) * r;
    *v[j] = (rows[j][i] + rows[i][j]) * r;
    *v[k] = (rows[k][i] + rows[i][k]) * r;
  }
};

// The inline products read w, x and y, z as pairs of adjacent doubles.
static_assert(sizeof(H) == 4 * sizeof(double), "H is its four components and nothing else");

#if defined(__SSE2__)
namespace internal {
// The two doubles of v rearranged by the shuffle of 32-bit words `order` (0x44: both lanes
// v0, 0xEE: both v1, 0x4E: swapped). Unlike the shuffle of doubles it writes a fresh
// register, so a pair used again needs no copy first.
template <int order>
inline __m128d Lanes(__m128d v) {
  return _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(v), order));
}
}  // namespace internal
#endif

inline H H::operator*(H const& q) const {
#if defined(__SSE2__)
  // The same four sums, term by term and in the same order, two components per register:
  // (w, x) and (y, z) of the product each take four products. The adjacent pairs (x, y) are
  // loaded as they lie rather than shuffled together, and the signs of w' are set on the
  // factors (-x x, -y y): a negation rounds nothing, so the result is the scalar form's to the
  // last bit. Broadcasts and swaps go through internal::Lanes.
  __m128d const wx = _mm_loadu_pd(&w), xy = _mm_loadu_pd(&x), yz = _mm_loadu_pd(&y);
  __m128d const qwx = _mm_loadu_pd(&q.w), qxy = _mm_loadu_pd(&q.x), qyz = _mm_loadu_pd(&q.y);
  __m128d const nxy = _mm_xor_pd(xy, _mm_set1_pd(-0.0));
  __m128d const sw = internal::Lanes<0x44>(wx), sz = internal::Lanes<0xEE>(yz);
  __m128d const sx = _mm_unpacklo_pd(nxy, xy), sy = _mm_unpackhi_pd(nxy, xy);  // (-x, x), (-y, y)
  // w' = w qw - x qx - y qy - z qz,  x' = w qx + x qw + y qz - z qy
  __m128d a = _mm_mul_pd(sw, qwx);
  a = _mm_add_pd(a, _mm_mul_pd(sx, internal::Lanes<0x4E>(qwx)));
  a = _mm_add_pd(a, _mm_mul_pd(sy, qyz));
  a = _mm_sub_pd(a, _mm_mul_pd(sz, internal::Lanes<0x4E>(qyz)));
  // y' = w qy + y qw + z qx - x qz,  z' = w qz + z qw + x qy - y qx
  __m128d b = _mm_mul_pd(sw, qyz);
  b = _mm_add_pd(b, _mm_mul_pd(yz, internal::Lanes<0x44>(qwx)));
  b = _mm_add_pd(b, _mm_mul_pd(_mm_shuffle_pd(yz, wx, 3), qxy));
  b = _mm_sub_pd(b, _mm_mul_pd(xy, _mm_shuffle_pd(qyz, qwx, 3)));
  H r;
  _mm_storeu_pd(&r.w, a);
  _mm_storeu_pd(&r.y, b);
  return r;
#else
  return H(w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
           w * q.y + y * q.w + z * q.x - x * q.z, w * q.z + z * q.w + x * q.y - y * q.x);
#endif
}

}  // namespace Qz
