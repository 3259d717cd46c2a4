// Oriented planes and half-planes.
#include <zumbra/lines/planeal.h>

#include <cmath>

#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>

namespace Qz {

Planeal::~Planeal() = default;

// The order matters: the spread is made perpendicular to an edge already of unit length, and is
// normalised last because removing its part along the edge shortens it. Edge (2,0,0) and spread
// (3,4,0) become (1,0,0) and (0,1,0). A failure can leave the vectors partly changed.
bool Planeal::Init(bool edgeIsUnit) {
  if (!edgeIsUnit && !m_edge.Normalize(kTol)) return false;
  if (!m_spread.MakeOrtho(m_edge, kOrthoTol)) return false;
  return m_spread.Normalize(kTol);
}

bool Planeal::IsValid() const {
  return m_edge.IsUnitary(kTol) && m_spread.IsUnitary(kTol) &&
         std::fabs(m_edge.Prod(m_spread)) <= kTol;
}

void Planeal::GetNormal(SMat& n) const {
  n.CrossProd(m_edge, m_spread);
}

Planeal::EOrientation Planeal::GetOrientation(Planeal const& o) const {
  // Only the spread vectors are compared: two half-planes on one carrier plane extend the
  // same way, opposite ways, or across each other.
  const double c = m_spread.Prod(o.m_spread);
  // For unit spreads the limit is a cosine: directions within about 0.0006 degrees of a right
  // angle count as eOrOrtho.
  if (c > 1e-5) return eOrSame;
  if (c < -1e-5) return eOrOpposite;
  return eOrOrtho;
}

bool Planeal::IsOrtho(SMat const& v) const {
  return std::fabs(v.Prod(m_edge)) <= kTol && std::fabs(v.Prod(m_spread)) <= kTol;
}

// Compares directions alone; no point enters, so parallel planes at a distance from each other
// pass too.
bool Planeal::IsComplanar(Planeal const& o) const {
  SMat n;
  o.GetNormal(n);
  return std::fabs(n.Prod(m_edge)) <= kTol && std::fabs(n.Prod(m_spread)) <= kTol;
}

Planeal::EDirection Planeal::GetVectDirection(SMat const& w) const {
  SMat n;
  GetNormal(n);
  // Parallel edge and spread have a zero cross product and hence no sides to tell apart.
  if (n == 0.0) return eDirNone;
  const double g = n.Prod(w);
  if (g < -kTol) return eDirNegative;
  if (g > kTol) return eDirPositive;
  return eDirInPlane;
}

PlanealLoc::~PlanealLoc() = default;

void PlanealLoc::GetEdge(Ray& r) const {
  r.origin = m_point;
  r.direction = m_edge;
}

void PlanealLoc::GetPlane(Plane& p) const {
  p.origin = m_point;
  GetNormal(p.direction);
}

// Measures from the edge along the spread; a point on the boundary is not inside.
bool PlanealLoc::IsInPositiveSemispace(SMat const& p, bool* onBoundary) const {
  const double x = (p - m_point).Prod(m_spread);
  if (onBoundary) *onBoundary = std::fabs(x) < kTol;
  return x > kTol;
}

bool PlanealLoc::GetSegmentIntersection(Segment& s, SMat& pt, double* t, double tol) const {
  Plane carrier;
  GetPlane(carrier);
  return carrier.GetSegmentIntersection(s, pt, t, tol);
}

}  // namespace Qz
