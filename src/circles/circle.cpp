#include <zumbra/circles/circle.h>

#include <cmath>

#include <zumbra/frames/frame.h>
#include <zumbra/module/exception.h>

#include "linalg/linalg_internal.h"

namespace Qz {

// --- construction, copying, comparison ------------------------------------------------------

Circle& Circle::operator=(Circle const& c) {
  Ray::operator=(c);
  m_dRadius = c.m_dRadius;
  m_bDisk = c.m_bDisk;
  return *this;
}

Circle::~Circle() = default;

void Circle::Construct() {
  m_dRadius = 1.0;
  direction.Set(0, 0, 1);
  m_bDisk = false;
}

void Circle::CopyMin(Circle const& c) {
  Ray::operator=(c);
  m_dRadius = c.m_dRadius;
}

void Circle::CopyBase(Ray const& line) {
  Ray::operator=(line);
}

bool Circle::IsSame(Circle const& c, double tol) const {
  return std::fabs(m_dRadius - c.m_dRadius) < tol && m_bDisk == c.m_bDisk && Ray::IsSame(c);
}

// --- points and arcs ------------------------------------------------------------------------

void Circle::GetPoint(double angle, SMat& out) const {
  out.Set(m_dRadius * std::cos(angle), m_dRadius * std::sin(angle), 0);
}

void Circle::GetAnyPoint(SMat& out) const {
  SMat o;
  direction.GetAnyOrthoVect(o);
  out = origin + m_dRadius * o;
}

void Circle::GetPointInDirection(SMat const& dir, SMat& out) const {
  out = origin + m_dRadius * dir;
}

void Circle::GetOppositePoint(SMat const& p, SMat& out) const {
  out = origin - (p - origin);
}

void Circle::GetTangent(SMat const& p, SMat& t) const {
  t.CrossProd(direction, p - origin);
  t.Normalize(0);
}

double Circle::Dist(SMat const& p, SMat const& q) const {
  return (p - origin).Angle(q - origin, kTol) * AbsRadius();
}

namespace {

// The shorter arc between p and q on the circle, false when a point sits at the centre and
// the angle has no value: the members that measure arcs answer rather than throw.
bool Arc(Circle const& c, SMat const& p, SMat const& q, double& arc) {
  try {
    arc = c.Dist(p, q);
    return true;
  } catch (MatrExeption* e) {
    e->Delete();
    return false;
  }
}

}  // namespace

bool Circle::InsideArc(SMat const& p, SMat const& q, SMat const& x) const {
  double pq = 0, px = 0, xq = 0;
  if (!Arc(*this, p, q, pq) || !Arc(*this, p, x, px) || !Arc(*this, x, q, xq)) return false;
  return std::fabs(pq - px - xq) < kTol;
}

bool Circle::IsOpposite(SMat const& p, SMat const& q) const {
  if (p.IsSame(q, kTol)) return false;
  return (p - origin).IsCollinear(q - origin, kTol);
}

bool Circle::IsAfter(SMat const& p, SMat const& q) const {
  return direction.GetOrient(p - origin, q - origin) != eTriNo;
}

double Circle::GetTranslation(SMat const& p, SMat const& q) const {
  double arc = 0;
  if (!Arc(*this, p, q, arc) || arc < kTol) return 0;
  if (IsOpposite(p, q)) return AbsRadius() * kPi;
  if (direction.GetOrient(p - origin, q - origin) == eTriNo) return kTwoPi * AbsRadius() - arc;
  return arc;
}

void Circle::Translate(double s, SMat& p) const {
  // A point-sized circle has no arc to move along; dividing by its radius would write NaN.
  double const r = AbsRadius();
  if (r < kTol) return;
  RotatePoint(p, s / r);
}

// --- point location and nearest points ------------------------------------------------------

int Circle::GetPointLocationPlanar(SMat const& p) const {
  double const d2 = (p - origin).SquareNorm();
  double const r2 = m_dRadius * m_dRadius;
  return d2 < r2 - kTol ? -1 : (d2 > r2 + kTol ? 1 : 0);
}

double Circle::NearestOnAxis(SMat const& p, SMat& out) const {
  double const r = AbsRadius();
  if (r < kTol) {
    out = origin;
  } else {
    // On the axis every ring point is as near; the first of them is the one GetAnyPoint
    // gives.
    SMat w;
    internal::AnyOrthoOr(direction, w, SMat(1, 0, 0));
    out = origin + r * w;
  }
  return p.Dist(out);
}

double Circle::DistPoint(SMat const& p, SMat* out) const {
  SMat local;
  SMat& o = out ? *out : local;
  return m_bDisk ? FindNearestDiscPoint(p, o) : FindNearestPoint(p, o);
}

bool Circle::IsNormal(SMat* p, SMat* q, double tol) const {
  if (!p || !q || AbsRadius() < kTol) return true;
  int const loc = GetPointLocation(*p, kTol);
  if (loc == 1) return false;
  const SMat v = *q - *p;
  if (loc == -1) return direction.IsCollinear(v, tol);
  if (v.Norm() < kTol) return true;
  SMat t;
  GetTangent(*p, t);
  return std::fabs(v.Prod(t)) <= tol;
}

// --- frame and sampling ---------------------------------------------------------------------

bool Circle::GetFrame(Frame& f, SMat* /*unused*/) const {
  bool const ok = f.SetAxisRand(2, direction, 0);
  f.SetOrigin(origin);
  f.SetModifiedNow();
  return ok;
}

namespace {

// The frame of the samples: axis 2 the normal, axis 0 the default first axis made orthogonal
// to it, origin the centre. False for a zero normal.
bool SamplingFrame(Circle const& c, Frame& f, SMat* axis0) {
  if (!f.SetAxisRand(2, c.direction, 0)) return false;
  f.SetOrigin(c.origin);
  if (axis0) *axis0 = f.axes[0];
  return true;
}

}  // namespace

bool Circle::GetSampling(int count, SMat* axis0, Ray* rays) const {
  if (count <= 0) return true;
  Frame f;
  if (!SamplingFrame(*this, f, axis0)) return false;
  if (!rays) return true;
  double const step = kTwoPi / count;
  double angle = 0;
  for (int k = 0; k < count; ++k, angle += step) {
    SMat local;
    GetPoint(angle, local);
    SMat dir = local;
    // A point-sized circle still has its radial directions: those of the angles.
    if (!dir.Normalize(kTol)) dir.Set(std::cos(angle), std::sin(angle), 0);
    f.ToGlobal(local);
    f.ToGlobalVector(dir);
    rays[k].origin = local;
    rays[k].direction = dir;
  }
  return true;
}

bool Circle::GetSampling(CArray<SMat, SMat>& pts, SMat* axis0) const {
  int const count = static_cast<int>(pts.GetSize());
  if (count <= 0) return true;
  Frame f;
  if (!SamplingFrame(*this, f, axis0)) return false;
  double const step = kTwoPi / count;
  double angle = 0;
  for (int k = 0; k < count; ++k, angle += step) {
    SMat local;
    GetPoint(angle, local);
    f.ToGlobal(local);
    pts[k] = local;
  }
  return true;
}

}  // namespace Qz
