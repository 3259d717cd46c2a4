#pragma once
// SMat: a point or a direction in space. Three doubles x, y, z and nothing else (no virtual
// table), so that an array of n vectors is 3n contiguous doubles and a vector passes as a
// double[3]. The arithmetic is inline; what needs a matrix, text, XML, the viewer or another
// module lives in smat.cpp.
#include <cmath>
#include <string>

#include <zumbra/export.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/etri.h>

namespace Qz {

class CString;
class Mat;
class PCExBase;
class Point2D;

class ZUMBRA_API SMat {
 public:
  double x, y, z;

  // --- construction, access, conversion ---------------------------------------------------
  SMat() : x(0), y(0), z(0) {}
  SMat(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  SMat(SMat const&) = default;
  // Copies three doubles from `p`, which must not be null.
  explicit SMat(double const* p) : x(p[0]), y(p[1]), z(p[2]) {}
  // The first three stored elements of `m`, whatever its dimensions; components the matrix
  // does not hold (fewer than three elements, or no buffer) are 0.
  explicit SMat(Mat const& m);

  SMat& operator=(SMat const&) = default;
  // As SMat(const Mat&).
  SMat& operator=(Mat const& m);
  void Replicate(Mat const& m) { *this = m; }
  void Copy(SMat const& v) { *this = v; }
  void CopyData(SMat const& v) { *this = v; }

  // Copy three doubles from `p`, or to `out`; a null pointer does nothing.
  void Initze(double const* p) {
    if (p) x = p[0], y = p[1], z = p[2];
  }
  void GetDataCopy(double* out) const {
    if (out) out[0] = x, out[1] = y, out[2] = z;
  }

  void Set(double ax, double ay, double az) { x = ax, y = ay, z = az; }
  void SetValues(double ax, double ay, double az) { Set(ax, ay, az); }
  void SetAll(double v) { x = y = z = v; }
  SMat& operator=(double v) {
    SetAll(v);
    return *this;
  }

  // 0-based component access; the index is not checked.
  void SetCoord(int i, double v) { (&x)[i] = v; }
  double GetElem(int i) const { return (&x)[i]; }
  double& operator[](int i) { return (&x)[i]; }
  double const& operator[](int i) const { return (&x)[i]; }
  // 1-based component access, as the rows of a 3 x 1 column; `Element` ignores j.
  double GetElement(int i) const { return (&x)[i - 1]; }
  double& operator()(int i) { return (&x)[i - 1]; }
  double const& operator()(int i) const { return (&x)[i - 1]; }
  double& Element(int i, int /*j*/) { return (&x)[i - 1]; }

  void GetCoord(double& ox, double& oy, double& oz) const { ox = x, oy = y, oz = z; }
  double* GetBuffer() { return &x; }
  double const* GetBuffer() const { return &x; }
  double* GetStore() { return &x; }
  double const* GetStore() const { return &x; }

  // `m` becomes 3 x 1 (column) or 1 x 3 and receives x, y, z.
  void ToMat(Mat& m, bool column) const;
  // x and y from the 2D point; z is kept.
  void Copy2D(Point2D const& p);
  // Writes x and y into the 2D point.
  void CopyTo(Point2D& p) const;

  // --- arithmetic -------------------------------------------------------------------------
  SMat operator+(SMat const& v) const { return SMat(x + v.x, y + v.y, z + v.z); }
  SMat operator-(SMat const& v) const { return SMat(x - v.x, y - v.y, z - v.z); }
  SMat& operator+=(SMat const& v) {
    x += v.x, y += v.y, z += v.z;
    return *this;
  }
  SMat& operator-=(SMat const& v) {
    x -= v.x, y -= v.y, z -= v.z;
    return *this;
  }
  SMat& operator*=(double d) {
    x *= d, y *= d, z *= d;
    return *this;
  }
  // Divides even by zero (giving infinities or NaN).
  SMat operator/(double d) const { return SMat(x / d, y / d, z / d); }
  // Does nothing when d is exactly 0.
  SMat& operator/=(double d) {
    if (d != 0) x /= d, y /= d, z /= d;
    return *this;
  }
  void SwapDirection() { x = -x, y = -y, z = -z; }
  // this = (1 - t) a + t b, component by component.
  void Combine(SMat const& a, SMat const& b, double t) {
    double const s = 1 - t;
    x = s * a.x + t * b.x, y = s * a.y + t * b.y, z = s * a.z + t * b.z;
  }
  // Spherical combination of the directions a and b at t, computed by the suite's sphere
  // services (a request to DMID_GLOBE through dynaModuleMatr). When the request fails the
  // vector is left unchanged.
  void CombineS2(SMat const& a, SMat const& b, double t);

  // --- products, norms, distances ---------------------------------------------------------
  double Prod(SMat const& v) const { return x * v.x + y * v.y + z * v.z; }
  // (a - this) . (b - this)
  double ProdScalar(SMat const& a, SMat const& b) const { return (a - *this).Prod(b - *this); }
  // this = a x b (a and b may be this vector).
  void CrossProd(SMat const& a, SMat const& b) {
    double const cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
    x = cx, y = cy, z = cz;
  }
  // this = (p1 - p0) x (p2 - p0): the normal of the triangle p0 p1 p2.
  void CrossProd(SMat const& p0, SMat const& p1, SMat const& p2) { CrossProd(p1 - p0, p2 - p0); }
  // this = a x b normalised with 1e-21; false (the unnormalised product stays) when the
  // product is no longer than that.
  bool CrossProdNormalized(SMat const& a, SMat const& b) {
    CrossProd(a, b);
    return Normalize(1e-21);
  }
  // this . (a x b)
  double MixProd(SMat const& a, SMat const& b) const {
    return x * (a.y * b.z - a.z * b.y) + y * (a.z * b.x - a.x * b.z) + z * (a.x * b.y - a.y * b.x);
  }
  // |this x v|: the area of the parallelogram of the two vectors.
  double Area(SMat const& v) const {
    SMat c;
    c.CrossProd(*this, v);
    return c.Norm();
  }
  double SquareNorm() const { return x * x + y * y + z * z; }
  double Norm() const { return std::sqrt(SquareNorm()); }
  // Whether every component is finite.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  // This vector divided by its largest magnitude when its squared norm overflows (components
  // beyond about 1e154) and every component is finite; otherwise this vector as it is. The
  // direction is kept, and the length stays far above any tolerance.
  SMat ScaledForNorm() const {
    if (!std::isinf(SquareNorm()) || !IsFinite()) return *this;
    return *this / GetMaxAbsCoord();
  }
  // |this| without the overflow of its squared norm: valid coordinates reach 1e306, whose
  // squares do not exist in double, and differences below 1e-154 would square to nothing.
  // An infinite or NaN component gives its largest magnitude (infinity) or NaN.
  [[gnu::always_inline]] double SafeNorm() const {
    double const n2 = SquareNorm();
    if (n2 > 1e-290 && n2 < 1e290) [[likely]]
      return std::sqrt(n2);
    return SafeNormScaled();
  }
  // SafeNorm's way beyond the range of the squares: the norm of this vector over its largest
  // magnitude, times that magnitude. Out of line, so that SafeNorm itself inlines.
  double SafeNormScaled() const;
  double DistSquare(SMat const& v) const { return (*this - v).SquareNorm(); }
  double SquareDist(SMat const& v) const { return DistSquare(v); }
  double Dist(SMat const& v) const { return std::sqrt(DistSquare(v)); }
  // Largest absolute component difference.
  double DistMax(SMat const& v) const { return (*this - v).GetMaxAbsCoord(nullptr); }
  // Largest absolute component; `index` (if given) gets 2 when |z| exceeds both others, else
  // 1 when |y| exceeds |x|, else 0 (ties go to the lower index).
  double GetMaxAbsCoord(unsigned char* index = nullptr) const {
    double const ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    unsigned char k = az > ax && az > ay ? 2 : (ay > ax ? 1 : 0);
    if (index) *index = k;
    return k == 2 ? az : (k == 1 ? ay : ax);
  }
  // Smallest absolute component; `index` gets 2 when |z| is below both others, else 1 when
  // |y| is below |x|, else 0 (ties go to the lower index).
  double GetMinAbsCoord(unsigned char* index = nullptr) const {
    double const ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    unsigned char k = az < ax && az < ay ? 2 : (ay < ax ? 1 : 0);
    if (index) *index = k;
    return k == 2 ? az : (k == 1 ? ay : ax);
  }
  // Index of the only component larger than 1e-10 in absolute value; -1 when none or more
  // than one is.
  int GetAxis() const {
    int k = -1, n = 0;
    for (int i = 0; i < 3; ++i)
      if (std::fabs((&x)[i]) > kTol) k = i, ++n;
    return n == 1 ? k : -1;
  }

  // --- normalisation and length -----------------------------------------------------------
  // False and no change when the norm is at most `tol`; otherwise divides by the norm (with a
  // second pass when rounding left the squared norm further than tol from 1) and is true.
  bool Normalize(double tol = kTol) {
    double n = Norm();
    if (std::isinf(n)) {
      // Scaled down first, so that valid coordinates up to 1e306 still give a direction
      // rather than NaN.
      if (!IsFinite()) return false;
      *this = ScaledForNorm();
      n = Norm();
    } else if (tol >= n) {
      return false;
    }
    x /= n, y /= n, z /= n;
    // A vector divided by its norm (now a number between tol and the largest double) has a
    // squared norm within a few ulps (below 2e-15) of 1: the second pass can only be asked
    // for by a tighter tol, and the squared norm is formed only then.
    if (tol >= kRoundingBand) return true;
    double const s = SquareNorm();
    if (std::fabs(s - 1) > tol) {
      double const r = std::sqrt(s);
      x /= r, y /= r, z /= r;
    }
    return true;
  }
  // Divides by the norm and returns it; a norm below 1e-10 is returned with the vector kept.
  double NormalizeReturnNorm() {
    double const n = Norm();
    if (n < kTol) return n;
    x /= n, y /= n, z /= n;
    return n;
  }
  // Scales to length `len`; false (unchanged) when the vector is not longer than 1e-10.
  bool SetLength(double len) {
    if (!Normalize(kTol)) return false;
    *this *= len;
    return true;
  }
  // Sets the components and normalises them; a too short vector keeps the given values.
  bool SetDirection(double ax, double ay, double az) {
    Set(ax, ay, az);
    return Normalize(kTol);
  }

  // --- tests ------------------------------------------------------------------------------
  // Every component within 1e-10 of v's.
  bool operator==(SMat const& v) const { return IsSame(v, kTol, false); }
  bool EqualsTo(SMat const& v) const { return IsSame(v, kTol, false); }
  bool operator!=(SMat const& v) const { return !IsSame(v, kTol, false); }
  // Length test: for |len| < 1e-7 the vector must be shorter than 1e-10, otherwise its norm
  // must be within 1e-10 of len.
  bool operator==(double len) const {
    return std::fabs(len) < 1e-7 ? Norm() < kTol : std::fabs(Norm() - len) <= kTol;
  }
  bool operator!=(double len) const { return !(*this == len); }
  // Every component within tol of the given value.
  bool Is(double ax, double ay, double az, double tol = kTol) const {
    return std::fabs(x - ax) <= tol && std::fabs(y - ay) <= tol && std::fabs(z - az) <= tol;
  }
  // Every component within tol of v's; with `orOpposite`, also when within tol of -v's.
  bool IsSame(SMat const& v, double tol = kTol, bool orOpposite = false) const {
    if (Is(v.x, v.y, v.z, tol)) return true;
    return orOpposite && Is(-v.x, -v.y, -v.z, tol);
  }
  bool IsZero(double tol = kTol) const { return Is(0, 0, 0, tol); }
  bool IsUnitary(double tol = kTol) const { return std::fabs(Norm() - 1) <= tol; }
  // |this . v| <= tol, without normalising either vector.
  bool IsOrtho(SMat const& v, double tol = kTol) const { return std::fabs(Prod(v)) <= tol; }
  bool IsComplanar(SMat a, SMat b) const { return std::fabs(MixProd(a, b)) <= kTol; }
  // Every |component| <= 1e306 (false for NaN).
  bool IsValid() const {
    return std::fabs(x) <= kMaxCoord && std::fabs(y) <= kMaxCoord && std::fabs(z) <= kMaxCoord;
  }
  // Collinearity with an absolute tolerance. While |this x v| >= 1e-4 the answer is
  // |this x v| <= tol (written to *dev). Below that the components are compared through
  // the ratio of the largest components: *dev gets the largest component deviation (or -1
  // when none was computed); a vector whose largest component is within tol of 0 is
  // collinear with anything (dev not written). A negative or NaN tol gives false.
  bool IsCollinear(SMat const& v, double tol = kTol, double* dev = nullptr) const;
  // Both vectors have a component above tol in absolute value, they are collinear (tol) and
  // point the same way (respectively opposite ways).
  bool IsSameDirection(SMat const& v, double tol = kTol) const;
  bool IsOpposite(SMat const& v, double tol = kTol) const;

  // --- angles and orientation -------------------------------------------------------------
  // Angle in [0, pi]. Near 0 and pi, where acos loses precision, it comes from the sine.
  // Throws MatrExeption* ("SMat::Angle(): One of vectors has zero length") when either
  // vector is shorter than tol.
  double Angle(SMat const& v, double tol = kTol) const;
  // Angle at this point between a - this and b - this (throws as above).
  double Angle(SMat const& a, SMat const& b) const { return (a - *this).Angle(b - *this, kTol); }
  // Angle between the two lines, in [0, pi/2] (throws as Angle).
  double GetAngleLines(SMat const& v) const;
  // Signed angle from this to v about `axis`: negative when this . (v x axis) < -1e-10.
  // When the axis lies in the plane of the vectors (or they are parallel): 3pi (kNoAngle)
  // for non-collinear vectors, pi for opposite and 0 for same-direction ones. Throws as Angle.
  double GetAngleOriented(SMat const& v, SMat const& axis) const;
  // GetAngleOriented on copies of this, v and axis normalised with 1e-12 (a copy too short to
  // normalise is used as given).
  double GetAngleOrient(SMat v, SMat axis) const;
  // Sign of this . (a x b): eTriUndefined when its magnitude is below 1e-30.
  ETri GetOrient(SMat const& a, SMat const& b) const {
    double const d = MixProd(a, b);
    if (std::fabs(d) < 1e-30) return eTriUndefined;
    return d > 0 ? eTriYes : eTriNo;
  }
  // GetOrient as 1.0 (yes), -1.0 (no) or 0.0 (undefined).
  double GetOrientation(SMat const& a, SMat const& b) const {
    const ETri t = GetOrient(a, b);
    return t == eTriYes ? 1.0 : (t == eTriNo ? -1.0 : 0.0);
  }
  // Position of this point projected on the segment a b, as a fraction of its length (0 at a,
  // 1 at b); 1e307 (kNoValue) when the segment is shorter than 1e-10.
  double GetRatio(SMat const& a, SMat const& b) const {
    SMat u = b - a;
    double const len = u.Norm();
    if (len < kTol) return kNoValue;
    u /= len;
    return (*this - a).Prod(u) / len;
  }

  // --- coordinates, rotation, projection --------------------------------------------------
  // Homogeneous 2D point: (r cos phi, r sin phi, 1).
  void SetPolar(double r, double phi) { Set(r * std::cos(phi), r * std::sin(phi), 1); }
  // Cylinder about the x axis: (h, r cos phi, r sin phi).
  void SetCylindrical(double r, double phi, double h) {
    Set(h, r * std::cos(phi), r * std::sin(phi));
  }
  // out = (radius about the x axis, angle atan2(z, y), height x). On the axis (radius below
  // 1e-10) the angle is undefined and out[1] is left as it was.
  void GetCylindrical(double out[3]) const {
    out[0] = std::sqrt(y * y + z * z);
    if (out[0] >= kTol) out[1] = std::atan2(z, y);
    out[2] = x;
  }
  // Unit direction of azimuth `alpha` (about z) and elevation `beta`.
  void SetEulerAngles(double alpha, double beta) {
    double const cb = std::cos(beta);
    Set(std::cos(alpha) * cb, std::sin(alpha) * cb, std::sin(beta));
  }
  // Rotation by phi about coordinate axis 0 (x), 1 (y) or 2 (z). The y rotation turns the
  // pair (x, z) as a plane rotation. Any other axis value makes the vector (0, 0, 0).
  void Rotate(double phi, int axis);
  // Rotation by phi about `axis` (normalised here, right-hand rule); false and no change when
  // the axis is not longer than 1e-10.
  bool Rotate(SMat const& axis, double phi) {
    SMat a = axis;
    if (!a.Normalize(kTol)) return false;
    double const w = std::cos(0.5 * phi), s = std::sin(0.5 * phi);
    a *= s;
    SMat t;
    t.CrossProd(a, *this);  // u x v
    SMat t2;
    t2.CrossProd(a, t);  // u x (u x v)
    x += 2 * (w * t.x + t2.x);
    y += 2 * (w * t.y + t2.y);
    z += 2 * (w * t.z + t2.z);
    return true;
  }
  // Rotate(axis, phi) without a result.
  void RotateEx(SMat const& axis, double phi) { Rotate(axis, phi); }
  // Makes this vector orthogonal to v: a zero vector, or one collinear with v (tol), becomes
  // a unit vector orthogonal to v; otherwise one Gram-Schmidt step (length not restored).
  // False only when v is zero while this is neither zero nor collinear with it.
  bool MakeOrtho(SMat const& v, double tol = kTol);
  // out = a unit vector orthogonal to this one, built from the coordinate axis most nearly
  // orthogonal to it. Throws the Angle exception for a zero vector.
  void GetAnyOrthoVect(SMat& out) const;
  // Removes the component along n (normalised here; a too short n is used as given, so a
  // zero n changes nothing).
  void ProjectToPlane(SMat n) {
    n.Normalize(kTol);
    double const d = n.Prod(*this);
    x -= d * n.x, y -= d * n.y, z -= d * n.z;
  }
  // Projection onto the plane spanned by a and b.
  void ProjectToPlane(SMat const& a, SMat const& b) {
    SMat n;
    n.CrossProd(a, b);
    n.Normalize(0);
    ProjectToPlane(n);
  }

  // this = upper-left 3 x 3 block of m times v (v may be this vector).
  void Mult(Mat const& m, SMat const& v);
  // this = upper-left 3 x 3 block of m times this.
  void MultLeft(Mat const& m);
  // this_k = sum over the rows i of b of a(k, i) b(i, 1): rows 0..2 of a times the second
  // column of b. A one-column b has no second column; its only column is used instead.
  void Mult(Mat const& a, Mat const& b);

  // --- text, persistence, dumps -----------------------------------------------------------
  // " %.<precision>f" for x, y and z in turn, then "\n" when `newLine`, else two blanks.
  CString ToString(unsigned char precision = 3, bool newLine = false) const;
  // ToString trimmed of white space at both ends.
  std::string ToStdString(unsigned char precision = 3, bool newLine = false) const;
  // Stores the three components as one element `name` ("D3" when null), or loads them from
  // it. When loading with `zeroIfMissing` and no such child exists, the vector becomes
  // (0, 0, 0); otherwise a missing element leaves it as it was.
  void PersistXML(PCExBase& ctx, char const* name = nullptr, bool zeroIfMissing = false);
  // Reads three doubles from each child element `name` of the context's current element into
  // array[0], array[1], ..., at most `count` of them. Without a current element or a match
  // the array keeps its contents.
  static void Read3DArrayXML(PCExBase& ctx, char const* name, SMat* array, int count);
  // Debug drawing of this point (size 6, lilac) in the suite's viewer; does nothing without a
  // viewer. The dump is named `text` when `textIsName`, else "SMat <address> " + text.
  void Dump(bool show = true, bool mode = false, char const* text = nullptr,
            bool textIsName = false) const;
  void Dp() const { Dump(true, false, nullptr, false); }
};

inline SMat operator*(double d, SMat const& v) {
  return SMat(d * v.x, d * v.y, d * v.z);
}
inline SMat operator*(SMat const& v, double d) {
  return SMat(d * v.x, d * v.y, d * v.z);
}
inline SMat operator-(SMat const& v) {
  return SMat(-v.x, -v.y, -v.z);
}

}  // namespace Qz
