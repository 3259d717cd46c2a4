// WbScale: a non-uniform scaling along the axes of its own frame, with its multiplier
// history.
#include <zumbra/frames/wbscale.h>

#include <algorithm>
#include <cmath>

#include <zumbra/frames/movement.h>

namespace Qz {

namespace {

// Largest multiplier ScaleInverse and IsValid accept.
constexpr double kMaxMultiplier = 1000;
// Scalings whose multipliers agree this well change frame without being re-expressed.
constexpr double kUniformTol = 1e-9;

bool InRange(double s) {
  return s >= kTol && s <= kMaxMultiplier;
}

SMat Magnitudes(SMat const& v) {
  return SMat(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

}  // namespace

WbScale::WbScale() {
  Reset();
}

WbScale::~WbScale() = default;

void WbScale::Reset() {
  frame.Reset();
  sx = sy = sz = 1;
}

// --- scaling --------------------------------------------------------------------------------

void WbScale::Scale3D(double* const v) const {
  if (v) Scale3D(v[0], v[1], v[2]);
}

bool WbScale::ScaleInverse(double* const v) const {
  if (!v || !IsValid()) return false;
  v[0] /= sx;
  v[1] /= sy;
  v[2] /= sz;
  return true;
}

void WbScale::ScaleUnitary(double* const v) const {
  if (!v) return;
  Scale3D(v);
  Normalize(v);
}

void WbScale::ScaleUnitary(SMat& v) const {
  Scale3D(v);
  v.Normalize(kTol);
}

void WbScale::ScaleNormal(SMat& n) const {
  // GetAnyOrthoVect raises for a zero vector, and no member of a scaling throws.
  if (!n.IsFinite() || !(n.Norm() >= kTol)) return;
  SMat t1;
  n.GetAnyOrthoVect(t1);
  SMat t2;
  t2.CrossProd(n, t1);
  t2.Normalize(kTol);
  Scale3D(t1);
  Scale3D(t2);
  t1.Normalize(kTol);
  t2.Normalize(kTol);
  SMat r;
  r.CrossProd(t1, t2);
  if (r.IsFinite()) n = r;
}

void WbScale::ScaleNormal(double* const n) const {
  if (!n) return;
  SMat v(n);
  ScaleNormal(v);
  v.GetDataCopy(n);
}

void WbScale::Normalize(double* const v) {
  if (!v) return;
  double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  double k = 1;
  if (std::isinf(len)) {
    // The squared length overflowed: measure the vector scaled down by its largest component.
    k = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    if (!std::isfinite(k)) return;
    double const a = v[0] / k, b = v[1] / k, c = v[2] / k;
    len = std::sqrt(a * a + b * b + c * c);
  }
  if (!(len >= kTol) || !std::isfinite(len)) return;
  for (int i = 0; i < 3; ++i) v[i] = v[i] / k / len;
}

// --- tests ----------------------------------------------------------------------------------

bool WbScale::IsTrivialMultipliers() const {
  return std::fabs(sx - 1) <= kTol && std::fabs(sy - 1) <= kTol && std::fabs(sz - 1) <= kTol;
}

bool WbScale::IsAxial() const {
  return std::fabs(sx - sy) < kTol;
}

bool WbScale::IsUniform(double tol) const {
  return std::fabs(sx - sy) <= tol && std::fabs(sx - sz) <= tol;
}

bool WbScale::IsValid() const {
  return InRange(sx) && InRange(sy) && InRange(sz);
}

double WbScale::Norm() const {
  return std::sqrt(sx * sx + sy * sy + sz * sz);
}

double WbScale::NormMax() const {
  return std::max({0.0, sx, sy, sz});
}

bool WbScale::IsSame(WbScale const& s) const {
  return frame == s.frame && SMat(sx - s.sx, sy - s.sy, sz - s.sz).Norm() <= kTol;
}

// --- changes of frame -----------------------------------------------------------------------

void WbScale::SetOrientation(double x, double y, double z, double angle) {
  if (!(std::fabs(angle) >= kTol)) return;
  SMat axis(x, y, z);
  // A NaN axis would pass both tests below and spread through the whole frame.
  if (!axis.IsFinite()) return;
  axis.Normalize(kTol);
  if (axis == 0.0) return;
  frame.RotateLoc(axis, angle);
}

void WbScale::Transform(Frame const& f) {
  // f's axes are read before the composition: f may be this scaling's own frame.
  const SMat s(sx, sy, sz);
  const SMat r(std::fabs(s.Prod(f.axes[0])), std::fabs(s.Prod(f.axes[1])),
               std::fabs(s.Prod(f.axes[2])));
  frame *= f;
  SetScale(r.x, r.y, r.z);
}

void WbScale::ChangeFrame(Frame const& f) {
  if (IsUniform(kUniformTol)) {
    frame = f;
    return;
  }
  SMat g(sx, sy, sz);
  frame.ToGlobalVector(g);
  frame = f;
  SetScale(std::fabs(g.Prod(f.axes[0])), std::fabs(g.Prod(f.axes[1])),
           std::fabs(g.Prod(f.axes[2])));
}

void WbScale::Transform(Movement const& m) {
  frame.Translate(m.translation);
  if (std::fabs(m.angle) > kTol) frame.RotateLoc(m.axis.direction, m.angle);
  SMat s(sx, sy, sz);
  s.Rotate(m.axis.direction, m.angle);
  s = Magnitudes(s);
  SetScale(s.x, s.y, s.z);
}

// --- history --------------------------------------------------------------------------------

void WbScale::Push() {
  frame.Push();
  m_stack.Push(nullptr, [this](SMat& slot) { slot.Set(sx, sy, sz); });
}

void WbScale::Pop() {
  frame.Pop();
  m_stack.Pop([this](SMat const& saved) { SetScale(saved.x, saved.y, saved.z); });
}

}  // namespace Qz
