// Ray: construction, point queries, line-to-line distances, plane members and motions.
#include <zumbra/lines/ray.h>

#include <cmath>
#include <limits>

namespace Qz {

namespace {

// The meeting point of the line (o, d) with the plane through P with normal N, as
// IntersectPlane answers it. Kept here, inline, so that the line-to-line distance does not
// pay for calls through the exported members.
inline bool MeetPlane(SMat const& o, SMat const& d, SMat const& P, SMat const& N, double tol,
                      SMat& out, double& t) {
  double const c = N.Prod(d);
  if (!(std::fabs(c) >= tol)) return false;
  double const s = N.Prod(P - o) / c;
  const SMat x = o + s * d;
  // A meeting point beyond the representable range would only carry infinities (and NaN
  // where a direction component is 0) into the caller's result.
  if (!std::isfinite(s) || !x.IsFinite()) return false;
  out = x;
  t = s;
  return true;
}

}  // namespace

// --- construction and assignment ----------------------------------------------------------

Ray::Ray(SMat const& dir) : direction(dir) {
  direction.Normalize(kTol);
}

Ray::Ray(SMat const& p1, SMat const& p2) : origin(p1), direction(p2 - p1) {
  direction.Normalize(kTol);
}

Ray::Ray(double dx, double dy, double dz) : direction(dx, dy, dz) {
  direction.Normalize(kTol);
}

Ray::Ray(double x, double y, double z, double dx, double dy, double dz)
    : origin(x, y, z), direction(dx, dy, dz) {
  direction.Normalize(kTol);
}

Ray& Ray::operator=(Ray const& r) {
  origin = r.origin;
  direction = r.direction;
  kind = r.kind;
  return *this;
}

Ray::~Ray() = default;

void Ray::Reset() {
  origin.SetAll(0);
  direction.Set(1, 0, 0);
  kind = -1;
}

void Ray::Copy(Line_Qz const& rec) {
  origin.Set(rec.x, rec.y, rec.z);
  direction.Set(rec.dx, rec.dy, rec.dz);
  kind = -1;
}

void Ray::CopyTo(Line_Qz& rec) const {
  rec.x = origin.x, rec.y = origin.y, rec.z = origin.z;
  rec.dx = direction.x, rec.dy = direction.y, rec.dz = direction.z;
}

void Ray::CopyTo(Plane_Qz& rec) const {
  rec.x = origin.x, rec.y = origin.y, rec.z = origin.z;
  rec.nx = direction.x, rec.ny = direction.y, rec.nz = direction.z;
}

void Ray::Copy(ILine_Qz* line) {
  if (!line) return;
  // A part whose read fails keeps its value rather than taking whatever the interface left
  // in the out-parameters.
  SMat p = origin, d = direction;
  if (SUCCEEDED(line->GetPoint(&p.x, &p.y, &p.z))) origin = p;
  if (SUCCEEDED(line->GetDirection(&d.x, &d.y, &d.z))) direction = d;
  kind = -1;
}

// --- point queries ------------------------------------------------------------------------

void Ray::GetPoint(double t, SMat& out) const {
  out = origin + t * direction;
}

double Ray::FindPtToLineProjection(SMat const& p, SMat* foot) const {
  double const t = direction.Prod(p - origin);
  if (foot) *foot = origin + t * direction;
  return t;
}

double Ray::Dist(SMat const& p, SMat* foot) const {
  return std::sqrt(SquareDist(p, foot));
}

double Ray::DistEx(SMat const& p, SMat* foot, double* t) const {
  SMat f;
  double const s = FindPtToLineProjection(p, &f);
  if (foot) *foot = f;
  if (t) *t = s;
  return p.Dist(f);
}

double Ray::SquareDist(SMat const& p, SMat* foot) const {
  SMat f;
  FindPtToLineProjection(p, &f);
  if (foot) *foot = f;
  return p.DistSquare(f);
}

bool Ray::Contains(SMat const& p, double tol) const {
  return direction.IsCollinear(p - origin, tol);
}

Ray::ELocation Ray::GetPointLocation(SMat const& p, double tol) const {
  const SMat w = p - origin;
  if (w.IsZero(tol)) return eLocOrigin;
  double const s = direction.Prod(w);
  if (w.IsCollinear(direction, tol)) return s < 0 ? eLocLineBack : eLocLineFront;
  if (std::fabs(s) < tol) return eLocAbeam;
  return s < 0 ? eLocBehind : eLocAhead;
}

double Ray::GetAngle(SMat const& p) const {
  const SMat w = p - origin;
  if (w.IsZero(kTol)) return kNoValue;
  return direction.Angle(w, kTol);
}

bool Ray::PlaneIncident(SMat const& p) const {
  return std::fabs((p - origin).Prod(direction)) <= kTol;
}

double Ray::ProjectToPlane(SMat& p) const {
  double const m = direction.Prod(p - origin);
  p -= m * direction;
  return std::fabs(m);
}

void Ray::Homothety(double k, SMat& p) const {
  SMat f;
  FindPtToLineProjection(p, &f);
  p = f + k * (p - f);
}

bool Ray::IsNormal(SMat* p1, SMat* p2, double /*tol*/) const {
  if (!p1 || !p2) return true;
  if (GetPointLocation(*p1, kTol) >= 4) return false;
  // The absolute value: a segment pointing backwards along the line is not normal to it.
  return std::fabs((*p2 - *p1).Prod(direction)) < kTol;
}

bool Ray::GetPoint(double value, int axis, SMat& out) const {
  if (axis < 0 || axis > 2) return false;
  double const da = direction[axis];
  if (std::fabs(da) < kTol) return false;
  double const t = (value - origin[axis]) / da;
  int const i = (axis + 1) % 3, j = (axis + 2) % 3;
  double const ci = origin[i] + t * direction[i], cj = origin[j] + t * direction[j];
  if (!std::isfinite(ci) || !std::isfinite(cj)) return false;
  out[axis] = value;
  out[i] = ci;
  out[j] = cj;
  return true;
}

// --- line to line -------------------------------------------------------------------------

double Ray::SquareDist(Ray const& other, SMat* onThis, SMat* onOther, double* t,
                       ELinePosn* posn) const {
  // The lines are read into locals once: the outputs could alias them as far as the compiler
  // knows, and every store would otherwise reload them.
  const SMat d = direction, e = other.direction, o1 = origin, o2 = other.origin;
  SMat c;
  c.CrossProd(d, e);
  double const cc = c.SquareNorm(), ee = e.SquareNorm();
  // This line's nearest point is where it meets the plane through the other line that holds
  // the common perpendicular, of normal n = e x c, as IntersectPlane meets it at tolerance
  // 1e-10: tp = n.(o2 - o1) / n.d, refused when |n.d| < 1e-10 |n|. As n.d = |c|^2 and |n| =
  // |e| |c| (c is normal to e), that tolerance is cc >= 1e-20 ee: no root for a test. The
  // lines count as parallel below |c| = 1e-10 (SMat's length test), on the square too. With
  // directions of very different lengths |c| can pass while the plane is refused; the lines
  // are then answered as parallel. The meeting parameter does not depend on the normal's
  // length, so n is only formed, not divided; the point on the other line is the foot of the
  // point on this one, which keeps the parameters' rounding out of the distance of nearly
  // parallel lines.
  if (!(cc < kTol * kTol) && cc >= kTol * kTol * ee) {
    SMat n;
    n.CrossProd(e, c);
    double const tp = n.Prod(o2 - o1) / n.Prod(d);
    const SMat p = o1 + tp * d;
    double const tq = e.Prod(p - o2);
    const SMat q = o2 + tq * e;
    double const r = p.DistSquare(q);
    // A meeting point beyond the representable range is refused (see MeetPlane). A finite r
    // has finite points; the points themselves are looked at only when it is not (x - x is
    // 0 exactly for every finite x, and p is finite only with tp finite).
    if (r <= std::numeric_limits<double>::max() || (p.x - p.x) + (p.y - p.y) + (p.z - p.z) == 0)
        [[likely]] {
      if (onThis) *onThis = p;
      if (onOther) *onOther = q;
      if (t) t[0] = tp, t[1] = tq;
      if (posn) *posn = r <= kTol ? ePosnIntersect : ePosnSkew;
      return r;
    }
  }
  const SMat q = o2 + (o1 - o2).Prod(e) * e;
  double const r = o1.DistSquare(q);
  if (onThis) *onThis = o1;
  if (onOther) *onOther = q;
  if (posn) *posn = r <= kTol ? ePosnCoincident : ePosnParallel;
  return r;
}

double Ray::Dist(Ray const& other, SMat* onThis, SMat* onOther, double* t, ELinePosn* posn) const {
  return std::sqrt(SquareDist(other, onThis, onOther, t, posn));
}

Ray::ELinePosn Ray::Intesect(Ray const& other, SMat& onThis, double* t, double* dist) const {
  if (IsCollinear(other))
    return GetPointLocation(other.origin, kTol) < 4 ? ePosnCoincident : ePosnParallel;
  double const r = std::sqrt(SquareDist(other, &onThis, nullptr, t, nullptr));
  if (dist) *dist = r;
  return r > kTol ? ePosnSkew : ePosnIntersect;
}

Ray::ELinePosn Ray::GetLineOrientation(Ray const& other, double tol) const {
  if (!IsCollinear(other)) return SquareDist(other) > kTol ? ePosnSkew : ePosnIntersect;
  if (GetPointLocation(other.origin, kTol) > 3) return ePosnParallel;
  return origin.DistMax(other.origin) < tol ? ePosnSameOrigin : ePosnCoincident;
}

bool Ray::IsCollinear(Ray const& other) const {
  return direction.IsCollinear(other.direction, kTol);
}

bool Ray::IsCoinside(Ray const& other) const {
  return IsCollinear(other) && GetPointLocation(other.origin, kTol) < 4;
}

bool Ray::IsComplanar(Ray const& other) const {
  SMat c;
  c.CrossProd(direction, other.direction);
  return std::fabs(c.Prod(other.origin - origin)) <= kTol;
}

bool Ray::IsIncident(Ray const& other) const {
  if (std::fabs(direction.Prod(other.direction)) > kTol) return false;
  const SMat w = origin - other.origin;
  return std::fabs(other.direction.Prod(w)) <= kTol || std::fabs(direction.Prod(w)) <= kTol;
}

bool Ray::IsSame(Ray const& other) const {
  return origin.IsSame(other.origin, kTol) && direction.IsSame(other.direction, kTol);
}

double Ray::DistConical(Ray const& other, double angle, SMat* onThis, SMat* onOther,
                        double* t) const {
  SMat P, Q;
  double pq[2] = {0, 0};
  ELinePosn posn = ePosnNotSet;
  double const b = std::sqrt(SquareDist(other, &P, &Q, pq, &posn));
  // Parallel lines have no common perpendicular (and no parameters were written).
  if (posn == ePosnParallel || posn == ePosnCoincident) return kNoValue;
  double const theta = direction.Angle(other.direction, kTol);
  double const folded = theta > kHalfPi - kTol ? kPi - theta : theta;
  if (std::fabs(theta - kHalfPi) < kTol || folded < kTol) return kNoValue;
  double const sinTheta = std::sin(theta);
  double const cosAngle = std::cos(angle);
  // The segment exists only while |cos angle| < sin theta; the first test keeps the
  // tolerance margin below pi/2 - theta.
  if (angle < kHalfPi - folded + kTol || std::fabs(cosAngle) >= std::sin(folded)) return -1;
  double const den = std::sqrt(sinTheta * sinTheta - cosAngle * cosAngle) * sinTheta;
  if (!(std::fabs(den) > 0)) return -1;
  double const s = std::fabs(cosAngle / den) * b;
  double const r = s * std::cos(theta);
  const SMat P1 = P + s * direction;
  const SMat Q1 = Q + r * other.direction;
  double const len = P1.Dist(Q1);
  if (!std::isfinite(len) || !P1.IsFinite() || !Q1.IsFinite()) return kNoValue;
  if (onThis) *onThis = P1;
  if (onOther) *onOther = Q1;
  if (t) t[0] = pq[0] + s, t[1] = pq[1] + r;
  return len;
}

bool Ray::GetSegmentAtAngle(Ray const& other, double angle, SMat* onThis, SMat* onOther,
                            ELinePosn& posn) const {
  if (posn == ePosnNotSet) posn = GetLineOrientation(other, kTol);
  if (posn != ePosnSkew) return false;
  double const len = DistConical(other, angle, onThis, onOther, nullptr);
  return len >= 0 && len < kNoValue;
}

double Ray::DistConical(SMat const& p, double angle, SMat* apex) const {
  if (angle > kPi - kTol || angle < kTol) {
    if (apex) *apex = p;
    return 0;
  }
  SMat foot;
  double const D = Dist(p, &foot);
  if (std::fabs(kHalfPi - angle) < kTol) {
    if (apex) *apex = foot;
    return D;
  }
  if (apex) *apex = foot - (D * std::tan(kHalfPi - angle)) * direction;
  return D / std::sin(angle);
}

// --- the ray read as a plane --------------------------------------------------------------

bool Ray::IntersectPlane(SMat const& P, SMat const& N, SMat& out, double* t, double tol) const {
  double s = 0;
  if (!MeetPlane(origin, direction, P, N, tol, out, s)) return false;
  if (t) *t = s;
  return true;
}

bool Ray::IntersectPlane(Ray const& plane, SMat& out, double* t, double tol) const {
  return IntersectPlane(plane.origin, plane.direction, out, t, tol);
}

bool Ray::IntersectPlanes(Ray const& a, Ray const& b) {
  SMat const& u = a.direction;
  SMat const& v = b.direction;
  double const c = u.Prod(v);
  // Nearly parallel normals, of either sense, have no usable line: 1 - c^2 would divide by
  // (almost) zero.
  if (!(1 - std::fabs(c) >= kTol)) return false;
  SMat dir;
  dir.CrossProd(u, v);
  if (!dir.Normalize(0) || !dir.IsFinite()) return false;
  double const h = u.Prod(a.origin), k = v.Prod(b.origin);
  double const g = h - c * k, m = k - c * h, f = 1 / (1 - c * c);
  const SMat o = (f * g) * u + (f * m) * v;
  if (!o.IsFinite()) return false;
  origin = o;
  direction = dir;
  return true;
}

bool Ray::PassPlane(SMat const& p1, SMat const& p2, SMat const& p3) {
  origin = p1;
  SMat a = p2 - p1, b = p3 - p1;
  direction.CrossProd(a, b);
  if (!direction.IsFinite() && a.IsFinite() && b.IsFinite()) {
    // Far-apart points overflow the product (inf - inf is NaN); the normal's direction does
    // not depend on the sides' lengths.
    double const ma = a.GetMaxAbsCoord(nullptr), mb = b.GetMaxAbsCoord(nullptr);
    if (ma > 0) a /= ma;
    if (mb > 0) b /= mb;
    direction.CrossProd(a, b);
  }
  return direction.Normalize(0);
}

bool Ray::PassPlane(Ray const& line, SMat const& p) {
  const SMat o = line.origin;
  return PassPlane(o, o + line.direction, p);
}

bool Ray::PlaneFromEquation(SMat const& n, double d) {
  int i = 0;
  while (i < 3 && !(std::fabs(n[i]) > kTol)) ++i;
  if (i == 3) return false;
  double const oi = d / n[i];
  if (!std::isfinite(oi)) return false;
  origin.SetAll(0);
  origin[i] = oi;
  direction = n;
  return direction.Normalize(kTol);
}

// --- motion and arithmetic ----------------------------------------------------------------

void Ray::Rotate(SMat const& axis, double angle) {
  direction.Rotate(axis.ScaledForNorm(), angle);
}

void Ray::Rotate(Ray const& axis, double angle) {
  origin -= axis.origin;
  const SMat u = axis.direction.ScaledForNorm();
  origin.Rotate(u, angle);
  origin += axis.origin;
  direction.Rotate(u, angle);
}

void Ray::Rotate(double angle, int axis) {
  origin.Rotate(angle, axis);
  direction.Rotate(angle, axis);
}

void Ray::RotatePoint(SMat& p, double angle) const {
  // The unit quaternion (cos a/2, sin a/2 u) applied to p - origin; SMat::Rotate normalises
  // its copy of the axis at 1e-10 and refuses a shorter one.
  SMat w = p - origin;
  if (!w.Rotate(direction.ScaledForNorm(), angle)) return;
  p = w + origin;
}

Ray Ray::operator+(Ray const& r) const {
  Ray s(*this);
  s += r;
  return s;
}

Ray Ray::operator-(Ray const& r) const {
  Ray s(*this);
  s -= r;
  return s;
}

Ray& Ray::operator+=(Ray const& r) {
  origin += r.origin;
  direction += r.direction;
  direction.Normalize(kTol);
  return *this;
}

Ray& Ray::operator-=(Ray const& r) {
  origin -= r.origin;
  direction -= r.direction;
  direction.Normalize(kTol);
  return *this;
}

Ray& Ray::operator*=(double k) {
  origin *= k;
  direction *= k;
  return *this;
}

// --- conversions --------------------------------------------------------------------------

bool Ray::DirectTowards(SMat const& p) {
  direction = p - origin;
  double const len = direction.Norm();
  if (len < kTol) return false;
  if (std::isinf(len)) return direction.Normalize(kTol);
  direction /= len;
  return true;
}

void Ray::SetDirection(double dx, double dy, double dz) {
  direction.Set(dx, dy, dz);
  direction.Normalize(kTol);
}

bool Ray::Normalize() {
  return direction.Normalize(kTol);
}

LineVsLineLocation_Qz Ray::ELinePosnToLineVsLineLocation_Qz(ELinePosn posn) {
  int const v = static_cast<int>(posn);
  return v >= 1 && v <= 5 ? static_cast<LineVsLineLocation_Qz>(v) : eLineVsLineUndefined_Qz;
}

PointVsLineLocation_Qz Ray::ELocationToPointVsLineLocation_Qz(ELocation loc) {
  int const v = static_cast<int>(loc);
  return v >= 0 && v <= 6 ? static_cast<PointVsLineLocation_Qz>(v) : ePointVsLineAhead_Qz;
}

void Ray::Pr(bool /*detail*/) const {}

}  // namespace Qz
