// Circle against planes, lines and other circles, and the circles defined by points.
#include <algorithm>
#include <cmath>

#include <zumbra/circles/circle.h>
#include <zumbra/frames/frame.h>
#include <zumbra/module/exception.h>
#include <zumbra/suite/planix/circle2d.h>
#include <zumbra/triangles/triangle3d.h>

#include "linalg/linalg_internal.h"

namespace Qz {

namespace {

// Below this sine of the angle between two planes' normals the cross product of the normals
// is too inexact to give their common direction; a direction of one plane is then as good.
constexpr double kCrossDirectionFloor = 1e-8;

// The offset of `p` from the circle's centre within its plane.
SMat InPlaneOffset(Circle const& c, SMat const& p) {
  const SMat d = p - c.origin;
  return d - d.Prod(c.direction) * c.direction;
}

}  // namespace

unsigned char Circle::IntersectPlane(Ray const& plane, SMat* const pts) const {
  // The common line is found with the centre as the coordinate origin, so that its point
  // (the one nearest to that origin) is the foot of the centre, exact to the circle's size
  // rather than to its distance from the origin.
  Ray own, other, line;
  own.direction = direction;
  other.origin = plane.origin - origin;
  other.direction = plane.direction;
  if (line.IntersectPlanes(own, other)) {
    line.origin += origin;
    double const h = (origin - line.origin).Prod(line.direction);
    const SMat foot = line.origin + h * line.direction;
    double const r2 = m_dRadius * m_dRadius;
    double const f2 = (foot - origin).SquareNorm();
    if (f2 > r2) return 0;
    pts[0] = foot;
    double const s = std::sqrt(r2 - f2);
    if (s < kTol) return 1;
    pts[0] = foot + s * line.direction;
    pts[1] = foot - s * line.direction;
    return 2;
  }
  return Plane(plane).GetPointLocation(origin, kTol) == Plane::ePlOn ? 3 : 0;
}

bool Circle::IntersectPlane(Ray const& plane, SMat& a, SMat& b) const {
  SMat pts[2];
  switch (IntersectPlane(plane, pts)) {
    case 0:
      return false;
    case 1:
      a = b = pts[0];
      return true;
    case 2:
      a = pts[0];
      b = pts[1];
      return true;
    default: {
      // The circle lies in the plane: two opposite points of it that lie in the plane too,
      // along the planes' common direction while that is well defined.
      SMat k;
      k.CrossProd(direction, plane.direction);
      if (k.Norm() < kCrossDirectionFloor || !k.Normalize(0))
        internal::AnyOrthoOr(direction, k, SMat(1, 0, 0));
      double const r = AbsRadius();
      a = origin + r * k;
      b = origin - r * k;
      return true;
    }
  }
}

namespace {

// The common points of two circles in one plane (this circle's), measured in it: 0, 1 or 2
// points into a and b (a = b for one), 3 for the same circle.
int IntersectCoplanar(Circle const& c, Circle const& other, SMat& a, SMat& b) {
  double const r1 = std::fabs(c.m_dRadius), r2 = std::fabs(other.m_dRadius);
  SMat u = InPlaneOffset(c, other.origin);
  double const d = u.Norm();
  if (d < kTol) {
    if (std::fabs(r1 - r2) >= kTol) return 0;
    if (r1 >= kTol) return 3;
    a = b = c.origin;  // two point-sized circles at one place
    return 1;
  }
  if (d > r1 + r2 + kTol || d < std::fabs(r1 - r2) - kTol) return 0;
  u /= d;
  // The foot of the common chord on the centre line, and half the chord.
  double const x = std::clamp((d * d + r1 * r1 - r2 * r2) / (2 * d), -r1, r1);
  double const h2 = r1 * r1 - x * x;
  const SMat foot = c.origin + x * u;
  double const h = h2 > 0 ? std::sqrt(h2) : 0;
  if (h < kTol) {
    a = b = foot;
    return 1;
  }
  SMat v;
  v.CrossProd(c.direction, u);
  v.Normalize(0);
  a = foot + h * v;
  b = foot - h * v;
  return 2;
}

}  // namespace

int Circle::Intersect(Circle const& other, SMat& a, SMat& b) const {
  SMat pts[2];
  unsigned char const k = IntersectPlane(other, pts);
  if (k == 3) return IntersectCoplanar(*this, other, a, b);
  // Only the points the plane intersection found take part.
  bool const onA = k >= 1 && other.GetPointLocation(pts[0], kTol) == 0;
  bool const onB = k == 2 && other.GetPointLocation(pts[1], kTol) == 0;
  if (onA && onB) {
    a = pts[0];
    b = pts[1];
    return 2;
  }
  if (!onA && !onB) return 0;
  a = b = onA ? pts[0] : pts[1];
  return 1;
}

unsigned char Circle::IntersectCocentric(Circle const& other, SMat* const pts, double tol) const {
  if (std::fabs(m_dRadius - other.m_dRadius) >= tol) return 0;
  if (std::fabs(m_dRadius) < tol) {
    pts[0] = origin;
    return 1;
  }
  double const ntol = 1000 * tol;
  if (direction.IsSame(-other.direction, ntol)) return 3;
  if (!direction.IsSame(other.direction, ntol)) {
    SMat k;
    k.CrossProd(direction, other.direction);
    if (!k.Normalize(kTol)) return 3;
    pts[0] = origin + m_dRadius * k;
    pts[1] = origin - m_dRadius * k;
    return 2;
  }
  return 3;
}

Circle::ECircleLocn Circle::GetCircleLocation(Circle const& other) const {
  SMat pts[2];
  unsigned char const k = IntersectPlane(other, pts);
  if (k == 0) return eCircleNoneInside;
  if (k == 3) {
    // This ring lies in the other's plane: its points are from |e - r| to e + r away from the
    // other centre, e the distance of the centres.
    double const r1 = AbsRadius(), r2 = std::fabs(other.m_dRadius);
    double const e = InPlaneOffset(other, origin).Norm();
    double const tol = kTol * std::max(1.0, r2);
    if (e + r1 <= r2 + tol) return eCircleTwoInside;
    if (std::fabs(e - r1) > r2 + tol) return eCircleNoneInside;
    return eCircleOneInside;
  }
  int inside = 0;
  for (int i = 0; i < k; ++i)
    if (other.GetPointLocation(pts[i], kTol) <= 0) ++inside;
  return inside == 0 ? eCircleNoneInside : (inside == 2 ? eCircleTwoInside : eCircleOneInside);
}

Plane::ELineLocn Circle::GetLocationWRT(Plane const& plane) const {
  double a = 0;
  try {
    a = direction.Angle(plane.direction, kTol);
  } catch (MatrExeption* e) {
    // A zero normal has no tilt to measure: the circle is judged by its centre.
    e->Delete();
  }
  if (a > kHalfPi) a = kPi - a;
  double const t = plane.FindPtToLineProjection(origin);
  if (std::fabs(a) > kTol && AbsRadius() * std::cos(kHalfPi - a) - kTol > std::fabs(t))
    return Plane::eLnCrossing;
  // A centre on the plane with no crossing leaves the whole circle within the tolerances of
  // the plane, tilted or not.
  const Plane::ELocn loc = plane.GetPointLocation(origin, kTol);
  if (loc == Plane::ePlOn) return Plane::eLnInPlane;
  return loc == Plane::ePlBelow ? Plane::eLnBelow : Plane::eLnAbove;
}

double Circle::GetDiskIntersection(Ray const& line, SMat* pt) const {
  SMat x;
  double t = 0;
  if (!line.IntersectPlane(origin, direction, x, &t, kTol)) return kNoValue;
  if (Ray::Dist(x, nullptr) > AbsRadius() + kTol) return kNoValue;
  if (pt) *pt = x;
  return t;
}

// --- definition -----------------------------------------------------------------------------

bool Circle::DefineFromThreePoints(SMat* const pts) {
  if (!pts) return false;
  const Triangle3D tri(pts[0], pts[1], pts[2]);
  Frame f;
  if (!tri.GetFrame(f, false)) return false;
  Point2D q[3];
  for (int i = 0; i < 3; ++i) {
    const SMat d = pts[i] - f.origin;
    q[i].Set(d.Prod(f.axes[0]), d.Prod(f.axes[1]));
  }
  Circle2D c2;
  if (!c2.DefineFromThreePoints(q[0], q[1], q[2])) return false;
  // Computed in full first: a refusal leaves the circle as it was.
  SMat centre(c2.centre.x, c2.centre.y, 0);
  f.ToGlobal(centre);
  origin = centre;
  direction = f.axes[2];
  m_dRadius = c2.radius;
  return true;
}

bool Circle::DefineTwoPointsNormal(SMat* const pts, SMat const& normal, double radius) {
  if (!pts || std::fabs(normal.Norm() - 1) > kTol) return false;
  const SMat d = pts[1] - pts[0];
  double const h = d.Norm() / 2;
  // A radius within 1e-8 below the half chord is taken for it.
  if (!(h > 1e-9 && radius > h - 1e-8)) return false;
  if (d.GetMaxAbsCoord() <= 1e-8) return false;
  SMat w;
  w.CrossProd(normal, d);
  // A normal along the chord leaves no plane to put the circle in.
  if (!w.Normalize(kTol)) return false;
  double const big = std::max(radius, h);
  const SMat centre = 0.5 * (pts[0] + pts[1]) + std::sqrt(big * big - h * h) * w;
  SMat n = normal;
  if (!n.MakeOrtho(d, kOrthoTol) || !n.Normalize(kTol)) return false;
  origin = centre;
  direction = n;
  m_dRadius = big;
  return true;
}

}  // namespace Qz
