// Frame: conversions between a frame and its parent, composition, matrices and transforms,
// projections to the frame's plane, orientation and interpolation; the Mat4 and Ray members
// that work on frames.
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <zumbra/frames/frame.h>
#include <zumbra/frames/quaternion.h>
#include <zumbra/frames/rotation.h>
#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/mat4.h>
#include <zumbra/linalg/matsq.h>
#include <zumbra/lines/ray.h>
#include <zumbra/suite/planix/point2d.h>
#include <zumbra/suite/planix/ray2d.h>

#include "frame_internal.h"

namespace Qz {

using namespace internal;

namespace {

// The tail of a frame's conversion: g takes the converted origin and first two axes, its
// third axis is completed right-handed and turned back when g was left-handed, and g is
// stamped.
void InstallAxes(Frame& g, SMat const& o, SMat const& a0, SMat const& a1, bool positive) {
  g.origin = o;
  g.axes[0] = a0;
  g.axes[1] = a1;
  // Init(2, true) without its own stamp: the frame is stamped once, when it is complete.
  g.axes[2].CrossProd(a0, a1);
  if (!positive) g.axes[2].SwapDirection();
  g.SetModifiedNow();
}

// Whether the axes are orthonormal within `band`, from squared norms and products alone.
bool OrthonormalWithin(SMat const* a, double band) {
  return std::fabs(a[0].SquareNorm() - 1) <= band && std::fabs(a[1].SquareNorm() - 1) <= band &&
         std::fabs(a[2].SquareNorm() - 1) <= band && std::fabs(a[0].Prod(a[1])) <= band &&
         std::fabs(a[2].Prod(a[0])) <= band && std::fabs(a[2].Prod(a[1])) <= band;
}

// Whether the axes are orthonormal to rounding (kRoundingBand).
bool OrthonormalToRounding(SMat const* a) {
  return OrthonormalWithin(a, kRoundingBand);
}

// Whether the axes of both frames are orthonormal within `band` (squared norms within it of 1,
// products within it of 0) and both origins are in range, as RepairForMatrix's first test
// asks at a band of its own. NaN fails.
bool BothOrthonormalWithin(Frame const& f, Frame const& g, double band) {
  if (!(std::fabs(f.origin.x) <= kMaxOriginX && std::fabs(g.origin.x) <= kMaxOriginX)) return false;
#if defined(__SSE2__)
  static_assert(sizeof(SMat) == 3 * sizeof(double), "the axes are nine contiguous doubles");
  double const* p = &f.axes[0].x;
  double const* q = &g.axes[0].x;
  // The two frames side by side, one per lane: the six entries of both Gram matrices cost
  // what one frame's would.
  __m128d v[9];
  for (int k = 0; k < 9; ++k) v[k] = _mm_set_pd(q[k], p[k]);
  auto dot = [&v](int i, int j) {
    return _mm_add_pd(
        _mm_add_pd(_mm_mul_pd(v[3 * i], v[3 * j]), _mm_mul_pd(v[3 * i + 1], v[3 * j + 1])),
        _mm_mul_pd(v[3 * i + 2], v[3 * j + 2]));
  };
  // Squared norms are compared with 1 -+ band directly (the difference from 1 that a
  // subtraction would form is exact there), products through their magnitude; the tests are
  // combined as a tree, so that the answer waits for the slowest entry only.
  __m128d const hi = _mm_set1_pd(1 + band), lo = _mm_set1_pd(1 - band), lim = _mm_set1_pd(band),
                sign = _mm_set1_pd(-0.0);
  auto unit = [&](__m128d n) { return _mm_and_pd(_mm_cmple_pd(n, hi), _mm_cmpge_pd(n, lo)); };
  auto small = [&](__m128d e) { return _mm_cmple_pd(_mm_andnot_pd(sign, e), lim); };
  __m128d const ok = _mm_and_pd(_mm_and_pd(unit(dot(0, 0)), unit(dot(1, 1))),
                                _mm_and_pd(_mm_and_pd(unit(dot(2, 2)), small(dot(0, 1))),
                                           _mm_and_pd(small(dot(0, 2)), small(dot(1, 2)))));
  return _mm_movemask_pd(ok) == 3;
#else
  return OrthonormalWithin(f.axes, band) && OrthonormalWithin(g.axes, band);
#endif
}

// Axes unit and pairwise orthogonal as IsValid wants them (the origin is not looked at).
bool AxesOrthonormal(SMat const* a) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(a[i].Norm() - 1) <= kValidTol)) return false;
  return std::fabs(a[0].Prod(a[1])) <= kValidTol && std::fabs(a[2].Prod(a[0])) <= kValidTol &&
         std::fabs(a[2].Prod(a[1])) <= kValidTol;
}

// Band of |2 sin| below which the axis of a rotation matrix is not read from its
// antisymmetric part.
constexpr double kRotationSinBand = 0.01;

}  // namespace

// --- points, vectors and rays ---------------------------------------------------------------

void Frame::ToGlobal(HvPoint& p) const {
  SMat v(p.x, p.y, p.z);
  ToGlobal(v);
  p.x = v.x, p.y = v.y, p.z = v.z;
}

void Frame::ToLocal(Point_Qz& p) const {
  SMat v(p.x, p.y, p.z);
  ToLocal(v);
  p.x = v.x, p.y = v.y, p.z = v.z;
}

void Frame::ToGlobal(Ray& r) const {
  ToGlobal(r.origin);
  ToGlobalVector(r.direction);
}

void Frame::ToLocal(Ray& r) const {
  ToLocal(r.origin);
  ToLocalVector(r.direction);
}

void Frame::ToFrame(Frame const& f, SMat& p) const {
  ToGlobal(p);
  f.ToLocal(p);
}

void Frame::ToFrameVector(SMat& v, Frame const& f) const {
  ToFrame(f, v);
}

void Frame::ToFrame(Frame const& f, Ray& r) const {
  ToGlobal(r);
  f.ToLocal(r);
}

// --- frames ---------------------------------------------------------------------------------

void Frame::ToGlobal(Frame& g, bool keepHandedness) const {
  bool const positive = keepHandedness ? g.GetOrientation() : true;
  // Everything is read before g is written: g may be this frame.
  const SMat o = AxesTimes(axes, g.origin) + origin;
  SMat a0 = AxesTimes(axes, g.axes[0]);
  SMat a1 = AxesTimes(axes, g.axes[1]);
  a0.Normalize(kTol);
  if (std::fabs(a0.Prod(a1)) > kTol) OrthoTo(a1, a0);
  a1.Normalize(kTol);
  InstallAxes(g, o, a0, a1, positive);
}

void Frame::ToLocal(Frame& g, bool keepHandedness) const {
  bool const positive = keepHandedness ? g.GetOrientation() : true;
  const SMat o = AxesTransposeTimes(axes, g.origin - origin);
  const SMat a0 = AxesTransposeTimes(axes, g.axes[0]);
  SMat a1 = AxesTransposeTimes(axes, g.axes[1]);
  if (std::fabs(a0.Prod(a1)) > kTol) OrthoTo(a1, a0);
  InstallAxes(g, o, a0, a1, positive);
}

Frame Frame::operator*(Frame const& f) const {
  // The product of the two homogeneous matrices, formed on the twelve doubles: the matrices'
  // last rows (0, 0, 0, 1) only add zeros. As with ToMatrix, invalid frames are repaired
  // first; the product is then loaded as FromMatrix does (stamp, MakeValid(0)). Factors
  // orthonormal well inside the rounding band need neither repair nor a check of their
  // product, which is then orthonormal to rounding and would be left as it is.
  bool const fine = BothOrthonormalWithin(*this, f, kProductFactorBand);
  if (!fine) {
    RepairForMatrix();
    f.RepairForMatrix();
  }
  // Formed before the product frame is built: the stamp its construction takes is a
  // read-modify-write of the process-wide clock, after which the product only has to be
  // stored.
  SMat const* const b[4] = {&f.axes[0], &f.axes[1], &f.axes[2], &f.origin};
#if defined(__SSE2__)
  // x and y of each column in one register, z apart: the sums are AxesTimes's, term by
  // term and in its order, so that the product is the same to the last bit.
  __m128d const c0 = _mm_loadu_pd(&axes[0].x), c1 = _mm_loadu_pd(&axes[1].x),
                c2 = _mm_loadu_pd(&axes[2].x);
  __m128d xy[4];
  double z[4];
  for (int j = 0; j < 4; ++j) {
    SMat const& v = *b[j];
    xy[j] =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(c0, _mm_set1_pd(v.x)), _mm_mul_pd(c1, _mm_set1_pd(v.y))),
                   _mm_mul_pd(c2, _mm_set1_pd(v.z)));
    z[j] = axes[0].z * v.x + axes[1].z * v.y + axes[2].z * v.z;
  }
  xy[3] = _mm_add_pd(xy[3], _mm_loadu_pd(&origin.x));
  z[3] += origin.z;
  // Built unset and filled in whole: its construction takes the one fresh stamp that the
  // load gives it (an identity frame would take two more, each a move of the process-wide
  // clock, only for the axes to be overwritten at once).
  Frame product(static_cast<unsigned char>(0));
  SMat* const out[4] = {&product.axes[0], &product.axes[1], &product.axes[2], &product.origin};
  for (int j = 0; j < 4; ++j) {
    _mm_storeu_pd(&out[j]->x, xy[j]);
    out[j]->z = z[j];
  }
#else
  SMat p[4];
  for (int j = 0; j < 4; ++j) p[j] = AxesTimes(axes, *b[j]);
  p[3] += origin;
  Frame product(static_cast<unsigned char>(0));
  for (int j = 0; j < 3; ++j) product.axes[j] = p[j];
  product.origin = p[3];
#endif
  // A product of orthonormal frames is orthonormal to rounding, and the repair would change
  // nothing beyond it: it runs only where the product strays further.
  if (!fine && !OrthonormalToRounding(product.axes)) product.MakeValid(0);
  return product;
}

Frame& Frame::operator*=(Frame const& f) {
  const Frame product = *this * f;
  CopyGeometry(product);
  SetModifiedNow();
  return *this;
}

void Frame::MultLeft(Frame const& f) {
  const Frame product = f * *this;
  CopyGeometry(product);
  SetModifiedNow();
}

Frame Frame::operator/(Frame const& f) const {
  Frame copy(*this);
  f.ToLocal(copy, false);
  return copy;
}

Frame& Frame::operator/=(Frame const& f) {
  f.ToLocal(*this, false);
  return *this;
}

void Frame::Invert() {
  const SMat o = -AxesTransposeTimes(axes, origin);
  Mat t(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.Set(r, c, axes[r][c]);  // A^T
  SetAxes(t);
  origin = o;
  SetModifiedNow();
}

// --- matrices and transforms ----------------------------------------------------------------

void Frame::SetAxes(Mat const& m) {
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r) axes[i][r] = m.GetElem(r, i);
  SetModifiedNow();
}

void Frame::RepairForMatrix() const {
  // Axes orthonormal to rounding pass IsValid's band by far: tested first on squares alone.
  if (OrthonormalToRounding(axes) && std::fabs(origin.x) <= kMaxOriginX) return;
  if (IsValid()) return;
  // The matrix forms are const but repair the frame they are asked of, so that no product
  // is ever formed with the axes of a broken frame.
  Frame& self = const_cast<Frame&>(*this);
  bool const leftHanded = axes[0].MixProd(axes[1], axes[2]) < -kTol;
  self.MakeValid(0);
  if (AxesOrthonormal(axes)) return;
  // MakeValid could not orthogonalise (parallel or vanishing axes): keep axis 0 when it has
  // a direction and complete it, otherwise fall back to the identity orientation.
  SMat a0 = axes[0];
  if (a0.Normalize(kTol) && self.SetAxisRand(0, a0, 1)) {
    if (leftHanded) self.axes[2].SwapDirection();
    self.SetModifiedNow();
  } else {
    self.ResetOrientation();
  }
}

void Frame::ToMatrix(Mat& m) const {
  if (!m.GetStore() || m.NRows() < 3 || m.NCols() < 3) return;
  RepairForMatrix();
  if (m.NCols() == 3) {
    GetMatrix(m);
    return;
  }
  if (m.NRows() >= 4 && m.NCols() >= 4) {
    Mat a(3, 3);
    GetMatrix(a);
    m.Embed(a);
    m.Set(3, 3, 1);
  } else {
    GetMatrix(m);
  }
  for (int r = 0; r < 3; ++r) m.Set(r, 3, origin[r]);
}

void Frame::ToMatrix(double* const out) const {
  if (!out) return;
  Mat m(4, 4);
  ToMatrix(m);
  m.Transpose();
  for (int k = 0; k < 16; ++k) out[k] = m[k];
}

void Frame::GetTransform(Mat& m, SMat& t) const {
  GetMatrix(m);
  t = origin;
}

void Frame::SetTransform(MatSq const& T) {
  // The product sums over the four rows of the frame's matrix.
  if (T.NRows() < 3 || T.NCols() != 4 || !T.GetStore()) return;
  Mat m(4, 4);
  ToMatrix(m);
  FromMatrix(T * m);
}

// --- projection to the plane of axes 0 and 1 ------------------------------------------------

void Frame::Project(SMat const& p, Point2D& q, double* h) const {
  const SMat d = p - origin;
  q.x = axes[0].Prod(d);
  q.y = axes[1].Prod(d);
  if (h) *h = axes[2].Prod(d);
}

void Frame::Project(SMat const& p, Qz2d& q, double* h) const {
  const SMat d = p - origin;
  q.x = axes[0].Prod(d);
  q.y = axes[1].Prod(d);
  if (h) *h = axes[2].Prod(d);
}

void Frame::ProjectVector(SMat const& v, Point2D& q) const {
  q.x = v.Prod(axes[0]);
  q.y = v.Prod(axes[1]);
}

void Frame::ProjectVector(SMat const& v, Qz2d& q) const {
  q.x = v.Prod(axes[0]);
  q.y = v.Prod(axes[1]);
}

void Frame::To3D(Point2D const& q, SMat& p) const {
  p = origin + q.x * axes[0] + q.y * axes[1];
}

void Frame::To3DEx(Point2D const& q, double z, SMat& p) const {
  p = origin + q.x * axes[0] + q.y * axes[1] + z * axes[2];
}

// --- orientation and distance ---------------------------------------------------------------

void Frame::GetRotation(Rotation& r) const {
  r.Reset();
  RepairForMatrix();
  // M = A: M[row][col] = axes[col][row].
  auto M = [this](int row, int col) { return axes[col][row]; };
  // Rounding can put the cosine a hair outside [-1, 1]; the sine is then 0, not NaN.
  double const c = std::clamp((M(0, 0) + M(1, 1) + M(2, 2) - 1) / 2, -1.0, 1.0);
  double const s = std::sqrt(1 - c * c);
  const SMat v(M(2, 1) - M(1, 2), M(0, 2) - M(2, 0), M(1, 0) - M(0, 1));  // 2 sin(angle) axis
  if (std::fabs(2 * s) < kRotationSinBand) {
    if (std::fabs(c - 1) < kIdentityTol) return;  // no rotation: (1,0,0), 0
    MatSq m(3);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) m.Set(row, col, M(row, col));
    if (m.GetRotation(r)) {
      // The axis found there is the fixed line with either sign; the angle is read off this
      // matrix so that the rotation keeps its sense about that axis.
      r.angle = std::atan2(r.Prod(v) / 2, c);
      return;
    }
    // The cofactors of M - I vanish like the square of a small angle: the eigen solver gives
    // up below a few thousandths of a radian. The antisymmetric part still holds the axis
    // there; at a half turn, where it vanishes, (M + I) / 2 = u u^T does.
    r.Reset();
    double const n = v.Norm();
    if (n > kTol) {
      r.SMat::Set(v.x / n, v.y / n, v.z / n);
      r.angle = std::atan2(n / 2, c);
    } else if (c < 0) {
      int k = 0;
      for (int i = 1; i < 3; ++i)
        if (M(i, i) > M(k, k)) k = i;
      SMat u(M(0, k), M(1, k), M(2, k));
      u[k] += 1;
      if (u.Normalize(kTol)) {
        r.SMat::Set(u.x, u.y, u.z);
        r.angle = std::acos(c);
      }
    }
    return;
  }
  r.SMat::Set(v.x / (2 * s), v.y / (2 * s), v.z / (2 * s));
  r.angle = std::acos(c);
}

H Frame::GetOrientationQuaternion() const {
  H q;
  q.FromAxes(axes);
  return q;
}

double Frame::GetOrientationsDistance(Frame const& f) const {
  H q1, q2;
  q1.FromAxes(axes);
  q2.FromAxes(f.axes);
  // Rounding can push |q1 . q2| of equal orientations just above 1.
  double const d = std::fabs(q1.Dot(q2));
  return 2 * std::acos(d > 1 ? 1.0 : d);
}

double Frame::Dist(Frame const& f) const {
  double d = origin.Dist(f.origin);
  for (int i = 0; i < 3; ++i) d = std::max(d, axes[i].Dist(f.axes[i]));
  return d;
}

void Frame::Combine(Frame const& f1, Frame const& f2, double t) {
  // Copies first: this frame may be f1 or f2.
  const SMat a1[3] = {f1.axes[0], f1.axes[1], f1.axes[2]};
  const SMat a2[3] = {f2.axes[0], f2.axes[1], f2.axes[2]};
  origin.Combine(f1.origin, f2.origin, t);
  int best = -1, second = -1;
  double bestValue = -3, secondValue = -3;
  for (int i = 0; i < 3; ++i) {
    double const d = a1[i].Prod(a2[i]);
    if (d > bestValue) {
      if (i > 0) second = best, secondValue = bestValue;
      best = i, bestValue = d;
    } else if (i == 2 && d > secondValue) {
      second = i, secondValue = d;
    }
  }
  if (best < 0 || second < 0 || best == second) {
    SetModifiedNow();
    return;
  }
  // Where the arc is not defined (opposite axes) the nearer frame's axis stays.
  for (int k : {best, second}) {
    axes[k] = t < 0.5 ? a1[k] : a2[k];
    axes[k].CombineS2(a1[k], a2[k], t);
  }
  if (!OrthoTo(axes[second], axes[best])) AnyOrthoOr(axes[best], axes[second], SMat(1, 0, 0));
  axes[second].Normalize(kTol);
  Init(best, second, true);
}

// --- Mat4 members over frames ---------------------------------------------------------------

void Mat4::Copy(Frame const& f) {
  if (NRows() != 4 || NCols() != 4 || !GetStore()) SetDimensions(4, 4);
  SetToIdentity();
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) Set(i, c, f.axes[i][c]);
    Set(i, 3, f.origin[i]);
  }
}

void Mat4::ChangeFrame(Frame const& f1, Frame const& f2) {
  Frame F(f2);
  f1.ToLocal(F, false);
  Mat4 f4;
  f4.Copy(F);
  // F4 is rigid: its inverse is [R^T -R^T t; 0 1], not its transpose.
  Mat4 inverse(f4);
  inverse.OrthogonalInverse();
  MultLeft(f4);
  MultRight(inverse);
}

// --- Ray member over frames -----------------------------------------------------------------

bool Ray::ProjectToPlane(Frame const& f, Ray2D& out) const {
  Point2D q;
  f.Project(origin, q, nullptr);
  out.origin = q;
  return out.SetDirection(Point2D(direction.Prod(f.axes[0]), direction.Prod(f.axes[1])));
}

}  // namespace Qz
