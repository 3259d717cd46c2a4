// The plane triangle and its point classifier.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <zumbra/suite/planix/triangle2d.h>

namespace Qz {

namespace {

// Classifies points and lines against a plane triangle, using distances for the tolerance bands
// and an exact orientation sign where rounding could flip the answer. GetPointLocation clears the
// results in a Tri2DPoint, measures its distances to the corners and sides, then decides in the
// order corner, side, inside, near, outside. UpdateSideDistances needs a record that this has
// already found inside. Side i runs from vertex i to vertex (i + 1) % 3, and either winding is
// accepted.
bool IsFinite(Point2D const& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// Adds b to the non-overlapping expansion h[0..n) (smallest component first), keeping it
// exact and non-overlapping.
void GrowExpansion(double* h, int& n, double b) {
  double q = b;
  for (int i = 0; i < n; ++i) {
    // s is the rounded sum and h[i] receives exactly what the rounding dropped, so these
    // operations must not be reordered or simplified. With q = 1 and h[i] = 2^-60, s is 1 and h[i]
    // keeps 2^-60.
    double s = q + h[i];
    double bv = s - q;
    double av = s - bv;
    h[i] = (q - av) + (h[i] - bv);
    q = s;
  }
  h[n++] = q;
}

// Adds the exact product a * b (as two doubles) to the expansion.
void GrowProduct(double* h, int& n, double a, double b) {
  double p = a * b;
  // The fused operation rounds once, so e is the rounding error of p, barring overflow and
  // underflow.
  double e = std::fma(a, b, -p);
  GrowExpansion(h, n, e);
  GrowExpansion(h, n, p);
}

// Distance from q to the closed segment a-b; foot parameter along it (unclamped, as a
// length from a) into *along.
double SegmentDist(Point2D const& a, Point2D const& b, Point2D const& q, double* along) {
  Point2D e = b - a, w = q - a;
  double l2 = e.SquareLength();
  if (!(l2 > 0)) {
    *along = 0;
    return w.Length();
  }
  double dot = w.Dot(e);
  double len = std::sqrt(l2);
  *along = dot / len;
  // Clamping makes a foot beyond an end count as that end: for a side from x = 0 to x = 4 and q
  // above x = 6, along is 6 but s is 1, so the distance is measured to b.
  double s = std::clamp(dot / l2, 0.0, 1.0);
  return (w - s * e).Length();
}

}  // namespace

// Returns the sign of the turn a, b, c: 1 for counter-clockwise, -1 for clockwise, 0 for
// collinear. The quick determinant decides when it exceeds its error bound; otherwise the exact
// sum does.
int Orient2D(Point2D const& a, Point2D const& b, Point2D const& c) {
  double detLeft = (b.x - a.x) * (c.y - a.y);
  double detRight = (b.y - a.y) * (c.x - a.x);
  double det = detLeft - detRight;
  // Error bound of the floating-point evaluation (three roundings of the differences and
  // products, and the final subtraction).
  constexpr double kEps = DBL_EPSILON / 2;
  constexpr double kBound = (3.0 + 16.0 * kEps) * kEps;
  double bound = kBound * (std::fabs(detLeft) + std::fabs(detRight));
  if (det > bound) return 1;
  if (det < -bound) return -1;
  // Exact: det = bx cy - bx ay - ax cy - by cx + by ax + ay cx, every product exact as two
  // doubles, summed without rounding.
  double h[24];
  int n = 0;
  GrowProduct(h, n, b.x, c.y);
  GrowProduct(h, n, -b.x, a.y);
  GrowProduct(h, n, -a.x, c.y);
  GrowProduct(h, n, -b.y, c.x);
  GrowProduct(h, n, b.y, a.x);
  GrowProduct(h, n, a.y, c.x);
  // The components do not overlap, so the largest non-zero one outweighs all below it and fixes
  // the sign.
  for (int i = n - 1; i >= 0; --i) {
    if (h[i] > 0) return 1;
    if (h[i] < 0) return -1;
  }
  return 0;
}

// --- Tri2DPoint --------------------------------------------------------------------------

void Tri2DPoint::ResetResults() {
  m_nLocn = eT2Undefined;
  m_nIndex = -1;
  m_dSidePosn = 0;
  for (int i = 0; i < 3; ++i) {
    m_dSideDist[i] = -1;
    m_dCornerDist[i] = -1;
    m_dSideEstim[i] = kNoValue;
    m_dCornerAngle[i] = kNoAngle;
  }
}

// --- Triangle2D --------------------------------------------------------------------------

Triangle2D::Triangle2D(bool unit) {
  if (unit) m_pt[1].Set(1, 0), m_pt[2].Set(0, 1);
}

Triangle2D::Triangle2D(Point2D const* pts) {
  if (pts) m_pt[0] = pts[0], m_pt[1] = pts[1], m_pt[2] = pts[2];
}

// Zero stands for collinear vertices and for a vertex that is not finite.
int Triangle2D::GetOrientation() const {
  if (!IsFinite(m_pt[0]) || !IsFinite(m_pt[1]) || !IsFinite(m_pt[2])) return 0;
  return Orient2D(m_pt[0], m_pt[1], m_pt[2]);
}

Tri2DPoint::ELocn Triangle2D::GetPointLocation(Tri2DPoint& p) const {
  p.ResetResults();
  Point2D const& q = p.m_pt;
  if (!IsFinite(q) || !IsFinite(m_pt[0]) || !IsFinite(m_pt[1]) || !IsFinite(m_pt[2]))
    return p.m_nLocn;
  double const t = p.m_dTol > 0 ? p.m_dTol : 0.0;  // a NaN band counts as 0
  int const orient = Orient2D(m_pt[0], m_pt[1], m_pt[2]);

  double along[3];
  for (int i = 0; i < 3; ++i) {
    Point2D const& a = m_pt[i];
    Point2D const& b = m_pt[(i + 1) % 3];
    Point2D const& c = m_pt[(i + 2) % 3];
    p.m_dCornerDist[i] = q.Dist(a);
    double d = SegmentDist(a, b, q, &along[i]);
    // A point exactly on the side may come out a rounding error away from it; the exact
    // orientation settles the cases that the band alone cannot (a band of 0, say).
    if (d > t) {
      double scale = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y),
                               std::fabs(q.x), std::fabs(q.y)});
      // The rounding allowance grows with the coordinates, about 3.6e-12 at 1000. The two dot
      // products keep out points that are on the side's line but beyond its ends.
      if (d <= 16 * DBL_EPSILON * scale && Orient2D(a, b, q) == 0 && (q - a).Dot(b - a) >= 0 &&
          (q - b).Dot(a - b) >= 0)
        d = 0;
    }
    p.m_dSideDist[i] = d;
    Point2D e = b - a;
    double len = e.Length();
    // Unlike m_dSideDist this is measured to the unbounded line and keeps a sign; orient cancels
    // the winding, so the sign means the same for both windings.
    if (orient != 0 && len > 1e-300) p.m_dSideEstim[i] = orient * e.Cross(q - a) / len;
    Point2D u = b - a, w = c - a;
    if (u.SquareLength() > 0 && w.SquareLength() > 0)
      p.m_dCornerAngle[i] = std::atan2(std::fabs(u.Cross(w)), u.Dot(w));
  }

  int corner = 0, side = 0;
  for (int i = 1; i < 3; ++i) {
    if (p.m_dCornerDist[i] < p.m_dCornerDist[corner]) corner = i;
    if (p.m_dSideDist[i] < p.m_dSideDist[side]) side = i;
  }

  // Corners go first because a point within the band of a corner is also within the band of the
  // sides meeting there.
  if (p.m_dCornerDist[corner] <= t) {
    p.m_nLocn = Tri2DPoint::eT2Corner;
    p.m_nIndex = corner;
  } else if (p.m_dSideDist[side] <= t) {
    p.m_nLocn = Tri2DPoint::eT2Side;
    p.m_nIndex = side;
    if (p.m_bSidePosn) p.m_dSidePosn = along[side];
  } else {
    // A triangle with collinear vertices has no inside, so its points can only be near or outside
    // here.
    bool inside = orient != 0;
    for (int i = 0; inside && i < 3; ++i)
      inside = Orient2D(m_pt[i], m_pt[(i + 1) % 3], q) == orient;
    if (inside) {
      p.m_nLocn = Tri2DPoint::eT2Inside;
    } else if (p.m_bOption && p.m_dSideDist[side] <= p.m_dCapture) {
      p.m_nLocn = Tri2DPoint::eT2Near;
      p.m_nIndex = side;
    } else {
      p.m_nLocn = Tri2DPoint::eT2Outside;
    }
  }
  if (p.m_bInsideTest && (p.m_nLocn == Tri2DPoint::eT2Side || p.m_nLocn == Tri2DPoint::eT2Corner)) {
    p.m_nLocn = Tri2DPoint::eT2Boundary;
    p.m_nIndex = -1;
  }
  return p.m_nLocn;
}

Tri2DPoint::ELocn Triangle2D::GetPointLocation(Point2D const& p, double tol) const {
  Tri2DPoint tp(p, tol);
  return GetPointLocation(tp);
}

// Distances beyond the horizon become -1, the mark for unknown. A horizon that is zero, negative
// or NaN changes nothing.
bool Triangle2D::UpdateSideDistances(Tri2DPoint& p, double horizon) const {
  if (p.m_nLocn != Tri2DPoint::eT2Inside || !(horizon > 0)) return false;
  for (int i = 0; i < 3; ++i) {
    double along;
    double d = SegmentDist(m_pt[i], m_pt[(i + 1) % 3], p.m_pt, &along);
    p.m_dSideDist[i] = d <= horizon ? d : -1;
  }
  return true;
}

// Treats the ray as an unbounded line and sorts the vertices by signed distance from it. Distances
// 1, 0, -1 give inside, 0, 0, 2 a side, 0, 1, 2 a corner, and three within the band the boundary.
Tri2DPoint::ELocn Triangle2D::GetRayLocation(Ray2D const& line, bool* originInside,
                                             double tol) const {
  if (originInside) *originInside = false;
  Point2D d = line.direction;
  double n = d.Length();
  if (!(n > 0) || !std::isfinite(n) || !IsFinite(line.origin) || GetOrientation() == 0)
    return Tri2DPoint::eT2Undefined;
  double const t = tol > 0 ? tol : 0.0;
  int pos = 0, neg = 0, zero = 0;
  for (int i = 0; i < 3; ++i) {
    double s = d.Cross(m_pt[i] - line.origin) / n;
    if (s > t)
      ++pos;
    else if (s < -t)
      ++neg;
    else
      ++zero;
  }
  if (originInside) {
    // The comparison below depends on the numeric order of ELocn.
    Tri2DPoint o(line.origin, t);
    *originInside = GetPointLocation(o) <= Tri2DPoint::eT2Boundary;
  }
  if (pos > 0 && neg > 0) return Tri2DPoint::eT2Inside;
  switch (zero) {
    case 3:
      return Tri2DPoint::eT2Boundary;
    case 2:
      return Tri2DPoint::eT2Side;
    case 1:
      return Tri2DPoint::eT2Corner;
    default:
      return Tri2DPoint::eT2Outside;
  }
}

// On failure the weights stay untouched. A negative sum is accepted: -1, -1, -2 become 0.25, 0.25,
// 0.5.
bool Triangle2D::Normalize(double& w0, double& w1, double& w2) {
  double s = w0 + w1 + w2;
  if (!std::isfinite(s) || std::fabs(s) < kTol) return false;
  w0 /= s, w1 /= s, w2 /= s;
  return true;
}

// Puts the angle, in radians, at vertex 1: a = 3, b = 4 and a right angle give (3, 0), (0, 0) and,
// up to rounding, (0, 4).
bool Triangle2D::SolveAngleAndSides(double a, double b, double angle) {
  if (!(a >= 0) || !(b >= 0) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(angle))
    return false;
  m_pt[1].Set(0, 0);
  m_pt[0].Set(a, 0);
  m_pt[2].Set(b * std::cos(angle), b * std::sin(angle));
  return true;
}

double Triangle2D::GetHeight(int i) const {
  if (i < 0 || i > 2) return -1;
  Point2D const& v = m_pt[i];
  Point2D const& a = m_pt[(i + 1) % 3];
  Point2D e = m_pt[(i + 2) % 3] - a;
  double len = e.Length();
  // An opposite side without length has no line, so the distance to its vertex serves as the
  // height.
  if (!(len > 1e-300)) return v.Dist(a);
  return std::fabs(e.Cross(v - a)) / len;
}

}  // namespace Qz
