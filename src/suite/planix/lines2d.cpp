// The plane's lines, segments and circles.
#include <algorithm>
#include <cmath>
#include <zumbra/suite/planix/circle2d.h>
#include <zumbra/suite/planix/line.h>
#include <zumbra/suite/planix/ray2d.h>
#include <zumbra/suite/planix/solverbase.h>

namespace Qz {

SolverBase::~SolverBase() = default;

// --- Ray2D -------------------------------------------------------------------------------

double Ray2D::GetSignedDist(Point2D const& p) const {
  // Dividing by the length lets the direction be unnormalised. The sign is positive on the left:
  // for direction (2, 0) from the origin, (0, 3) gives 6 / 2 = 3. Without a direction there is no
  // side, and the plain distance is returned.
  double n = direction.Length();
  if (!(n > 0)) return origin.Dist(p);
  return direction.Cross(p - origin) / n;
}

double Ray2D::Dist(Point2D const& p, Point2D* nearest) const {
  double n2 = direction.SquareLength();
  if (!(n2 > 0)) {
    if (nearest) *nearest = origin;
    return origin.Dist(p);
  }
  // Divide by |d|^2 so that a raw (unnormalised) direction measures the same line.
  Point2D w = p - origin;
  Point2D foot = origin + (w.Dot(direction) / n2) * direction;
  if (nearest) *nearest = foot;
  return std::fabs(direction.Cross(w)) / std::sqrt(n2);
}

bool Ray2D::GetTangentialCircle(double radius, bool side, Circle2D& out) const {
  // The negated comparison turns away NaN as well as negative radii.
  if (!(radius >= 0)) return false;
  Point2D d = direction;
  if (!d.Normalize(0.0)) return false;
  Point2D n = side ? Point2D(-d.y, d.x) : Point2D(d.y, -d.x);
  // The centre lies one radius from the origin along the normal, left of the direction when side
  // is true, so the circle touches the line at the ray's origin.
  out.Set(origin + radius * n, radius);
  return true;
}

// --- Segment2D ---------------------------------------------------------------------------

bool Segment2D::SetQ(Point2D const& q) {
  // The origin must be set beforehand. Direction and length are overwritten even when the result
  // is false; Dist then treats the segment as its origin alone.
  direction = q - origin;
  length = direction.Length();
  if (!(length >= kTol)) return false;
  direction *= 1.0 / length;
  return true;
}

double Segment2D::Dist(Point2D const& p, Point2D* nearest, double* param) const {
  double t = 0;
  // The parameter is a distance from the origin, up to length, not a fraction of the segment.
  if (length >= kTol) t = std::clamp(GetParam(p), 0.0, length);
  Point2D q = GetPoint(t);
  if (nearest) *nearest = q;
  if (param) *param = t;
  return q.Dist(p);
}

// --- Line --------------------------------------------------------------------------------

bool Line::GetDirection(Point2D& d) const {
  Point2D v = m_pt[1] - m_pt[0];
  if (!v.Normalize(kTol)) return false;
  d = v;
  return true;
}

Line::ELocn Line::GetLocation(Point2D const& p, double tol) const {
  Point2D v = m_pt[1] - m_pt[0];
  double len = v.Length();
  // Ends closer than tol cannot be told apart, so a point near either is at both.
  if (!(len > tol)) return m_pt[0].Dist(p) <= tol || m_pt[1].Dist(p) <= tol ? eLnBoth : eLnOffLine;
  Point2D w = p - m_pt[0];
  if (std::fabs(v.Cross(w)) / len > tol) return eLnOffLine;
  double s = v.Dot(w) / len;
  // The ends are tested before the outer sides so that the tolerance wins: on a line from 0 to 10
  // with tol 0.1, 10.05 is the end and 12 is after it.
  if (std::fabs(s) <= tol) return eLnStart;
  if (std::fabs(s - len) <= tol) return eLnEnd;
  if (s < 0) return eLnBefore;
  if (s > len) return eLnAfter;
  return eLnInner;
}

double Line::Dist(Point2D const& p, Point2D* nearest) const {
  Point2D v = m_pt[1] - m_pt[0];
  double n2 = v.SquareLength();
  // Here t is a fraction of the segment, and a zero-length line uses its first point.
  double t = n2 > 0 ? std::clamp((p - m_pt[0]).Dot(v) / n2, 0.0, 1.0) : 0.0;
  Point2D q = m_pt[0] + t * v;
  if (nearest) *nearest = q;
  return q.Dist(p);
}

// --- Circle2D ----------------------------------------------------------------------------

bool Circle2D::DefineFromThreePoints(Point2D const& a, Point2D const& b, Point2D const& c) {
  Point2D ab = b - a, ac = c - a;
  double area2 = ab.Cross(ac);
  double longest2 = std::max({ab.SquareLength(), ac.SquareLength(), (c - b).SquareLength()});
  // Twice the triangle's area is compared with its longest side squared, which makes the
  // collinearity test independent of scale. Coinciding points fail it too.
  if (!(std::fabs(area2) > 1e-10 * longest2)) return false;
  // Centre relative to a: the intersection of the two perpendicular bisectors.
  double b2 = ab.SquareLength(), c2 = ac.SquareLength();
  double d = 2 * area2;
  // For a = (0, 0), b = (2, 0), c = (0, 2): d is 8 and u is (8 / 8, 8 / 8) = (1, 1), giving radius
  // √2.
  Point2D u((ac.y * b2 - ab.y * c2) / d, (ab.x * c2 - ac.x * b2) / d);
  if (!std::isfinite(u.x) || !std::isfinite(u.y)) return false;
  centre = a + u;
  radius = u.Length();
  return true;
}

double Circle2D::Dist(Point2D const& p, Point2D* nearest) const {
  double r = std::fabs(radius);
  Point2D w = p - centre;
  double e = w.Length();
  // From the centre every rim point is equally near, so the one in the +x direction is chosen.
  if (nearest) *nearest = e > 0 ? centre + (r / e) * w : centre + Point2D(r, 0);
  return std::fabs(e - r);
}

// The result is the gap between the rims, zero when they touch and negative when they cross. The
// unique flag turns false for concentric circles, where the nearest pair is arbitrary.
double Circle2D::Dist(Circle2D const& other, bool* unique, Point2D* onThis,
                      Point2D* onOther) const {
  double r1 = std::fabs(radius), r2 = std::fabs(other.radius);
  Point2D w = other.centre - centre;
  double e = w.Length();
  if (unique) *unique = e >= kTol;
  if (e < kTol) {
    if (onThis) *onThis = centre + Point2D(r1, 0);
    if (onOther) *onOther = other.centre + Point2D(r2, 0);
    return std::fabs(r1 - r2);
  }
  Point2D u = (1.0 / e) * w;
  // Outer tangency lands here and inner tangency in the next two cases, each with a gap of 0, so
  // the last part sees only rims that cross.
  if (e >= r1 + r2) {  // apart
    if (onThis) *onThis = centre + r1 * u;
    if (onOther) *onOther = other.centre - r2 * u;
    return e - r1 - r2;
  }
  if (e + r2 <= r1) {  // the other inside this one
    // The rims are closest on the side toward which the inner circle is shifted: radii 5 and 1
    // with centres 2 apart leave 5 - 1 - 2 = 2.
    if (onThis) *onThis = centre + r1 * u;
    if (onOther) *onOther = other.centre + r2 * u;
    return r1 - r2 - e;
  }
  if (e + r1 <= r2) {  // this one inside the other
    // Here this circle is the inner one, shifted away from the other centre, hence the reversed
    // direction.
    if (onThis) *onThis = centre - r1 * u;
    if (onOther) *onOther = other.centre - r2 * u;
    return r2 - r1 - e;
  }
  // Crossing rims: the crossing point on the left of the centre line.
  double a = (e * e + r1 * r1 - r2 * r2) / (2 * e);
  // a runs along the centre line to the common chord and h is half that chord: radii 5 and 5 at
  // distance 6 give a = 3 and h = 4. The max keeps rounding from putting a negative number under
  // the root.
  double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
  Point2D x = centre + a * u + h * u.Ortho();
  if (onThis) *onThis = x;
  if (onOther) *onOther = x;
  // The size is the smaller change in centre distance that makes the rims tangent, from outside or
  // inside; in the same example min(4, 6) gives -4.
  return -std::min(r1 + r2 - e, e - std::fabs(r1 - r2));
}

}  // namespace Qz
