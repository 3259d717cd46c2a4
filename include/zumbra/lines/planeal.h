#pragma once
// Planeal: an oriented plane direction given by two orthonormal vectors, the edge vector and
// the spread vector. PlanealLoc adds a point and so describes a half-plane: bounded by the
// line through the point along the edge vector, extending along the spread vector. The
// carrier plane's normal is edge x spread (not normalised again).
#include <zumbra/export.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>

namespace Qz {

class Plane;
class Ray;
class Segment;
class Triangle3D;

class ZUMBRA_API Planeal {
 public:
  // How another planeal's spread vector points against this one's (GetOrientation).
  enum EOrientation { eOrSame = 1, eOrOrtho = 2, eOrOpposite = 3 };
  // Where a vector points against the carrier plane (GetVectDirection).
  enum EDirection {
    eDirNone = 0,      // the two vectors are parallel: no plane
    eDirPositive = 1,  // along the normal
    eDirInPlane = 3,   // in the plane (1e-10)
    eDirNegative = 5,  // against the normal
  };

  // Edge (1,0,0), spread (0,1,0).
  Planeal() : m_edge(1, 0, 0), m_spread(0, 1, 0) {}
  Planeal(SMat const& edge, SMat const& spread) : m_edge(edge), m_spread(spread) {}
  Planeal(Planeal const&) = default;
  Planeal& operator=(Planeal const&) = default;
  virtual ~Planeal();

  // Makes the two vectors orthonormal: unless `edgeIsUnit`, the edge vector is normalised
  // first (1e-10; false when it is too short); then the spread vector loses its component
  // along the edge and is normalised (false when nothing is left of it).
  bool Init(bool edgeIsUnit);
  // Both vectors of unit length and orthogonal, each within 1e-10.
  bool IsValid() const;
  // n := edge x spread.
  void GetNormal(SMat& n) const;
  // From the dot product c of the two spread vectors: eOrSame above 1e-5, eOrOpposite below
  // -1e-5, eOrOrtho otherwise.
  EOrientation GetOrientation(Planeal const& o) const;
  // v is orthogonal (1e-10) to both vectors.
  bool IsOrtho(SMat const& v) const;
  // The other's normal is orthogonal (1e-10) to both vectors of this one.
  bool IsComplanar(Planeal const& o) const;
  // w against the normal n = edge x spread: eDirNone when n is shorter than 1e-10; else
  // eDirNegative for n . w < -1e-10, eDirPositive above 1e-10, eDirInPlane between.
  EDirection GetVectDirection(SMat const& w) const;

  SMat m_edge;    // first unit vector: the boundary direction of a half-plane
  SMat m_spread;  // second unit vector, orthogonal to the first
};

class ZUMBRA_API PlanealLoc : public Planeal {
 public:
  // Edge (1,0,0), spread (0,1,0), point (0,0,0).
  PlanealLoc() = default;
  PlanealLoc(SMat const& point, SMat const& edge, SMat const& spread)
      : Planeal(edge, spread), m_point(point) {}
  PlanealLoc(PlanealLoc const&) = default;
  PlanealLoc& operator=(PlanealLoc const&) = default;
  ~PlanealLoc() override;

  // The boundary line: origin the point, direction the edge vector.
  void GetEdge(Ray& r) const;
  // The carrier plane: origin the point, normal edge x spread.
  void GetPlane(Plane& p) const;
  // x = (p - point) . spread: `onBoundary` (when given) := |x| < 1e-10; the result is
  // x > 1e-10 (strictly on the side into which the half-plane extends).
  bool IsInPositiveSemispace(SMat const& p, bool* onBoundary = nullptr) const;
  // The first side i (0, 1, 2) of the triangle that crosses the carrier plane (parameter in
  // [-1e-10, length + 1e-10)) on the wanted side of the boundary: strictly beyond it
  // (d > 1e-10, d the crossing's offset along the spread vector) when `positive`, at or
  // before it otherwise. `pt` receives that crossing and `onBoundary` (when given) whether
  // |d| < 1e-10; both are left as they were when the result is -1 (no side qualifies).
  // Sides shorter than 1e-10 and sides parallel to the plane do not cross it.
  int GetIntersectionTriangleEdge(Triangle3D& t, SMat& pt, bool* onBoundary, bool positive) const;
  // Where the segment's carrier line meets the carrier plane (Ray::IntersectPlane with tol):
  // false when parallel; otherwise `pt` (and `t`, the parameter, when given) receive the
  // meeting point and the result is whether it lies on the segment (parameter in
  // [-1e-10, length + 1e-10)), as Plane::GetSegmentIntersection.
  bool GetSegmentIntersection(Segment& s, SMat& pt, double* t = nullptr, double tol = kTol) const;

  SMat m_point;  // a point of the boundary line
};

}  // namespace Qz
