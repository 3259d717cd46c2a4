#pragma once
// Where a point lies on a triangle: SimplPointBase holds the point, its location code and the
// side or vertex it refers to; SimplPoint adds the parameters of the classification (flags,
// tolerance, capture distance) and what the classification leaves behind (position along the
// side, barycentric weights, cached distances to the sides and the corners).
//
// Records are filled in place by the location, intersection and distance members of
// Triangle3D. Sides are numbered by their start vertex: side i runs from vertex i to vertex
// (i + 1) mod 3. A side distance or corner distance of -1 means "not computed".
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/frames/bar.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/suite/planix/planix.h>

namespace Qz {

class Triangle3D;

class ZUMBRA_API SimplPointBase {
 public:
  // Location of a point against a triangle (or the prism the triangle sweeps along its
  // normal). The numbers are part of the interface: callers test "on the triangle" as a
  // value of at most 3.
  enum ELocn {
    eSpInside = 0,     // strictly inside
    eSpSide = 1,       // on side `m_nIndex`
    eSpCorner = 2,     // at vertex `m_nIndex`
    eSpBoundary = 3,   // on the boundary, side and corner not told apart
    eSpReserved4 = 4,  // produced only by the 2D classifier and passed through
    eSpOutside = 5,    // outside
    eSpOffPlane = 6,   // not in the triangle's plane
    eSpUndefined = 7,  // degenerate triangle or no answer
  };

  // Point (0,0,0), location eSpInside, index -1.
  SimplPointBase() = default;
  explicit SimplPointBase(SMat const& p) : m_pt(p) {}
  SimplPointBase(SimplPointBase const&) = default;
  SimplPointBase& operator=(SimplPointBase const&) = default;
  virtual ~SimplPointBase();

  // Point, location and index.
  void Copy(SimplPointBase const& o) { SimplPointBase::operator=(o); }
  // Location eSpInside, index -1; the point stays.
  void Reset() {
    m_nLocn = eSpInside;
    m_nIndex = -1;
  }

  // Same location, the same index when that is a side or a corner, and every coordinate
  // within 1e-10.
  bool IsSame(SimplPointBase& o) const;
  // Same location and every coordinate within 1e-10 (the index is not compared).
  bool IsSame2(SimplPointBase& o) const;
  // On a side, or at a corner unless `excludeCorners`.
  bool IsOnEdge(bool excludeCorners = false) const;
  bool IsCornerHit() const { return m_nLocn == eSpCorner; }
  // The angle at this point between a and b (SMat::Angle). 3 pi (kNoAngle) when a pointer is
  // null or one of the two directions is shorter than 1e-10: the angle is undefined then and
  // nothing is thrown.
  double GetAngle(SimplPointBase const* a, SimplPointBase const* b) const;

  // 0...6 unchanged, any other value eSpUndefined.
  static ELocn IntToLocn(int n);
  // The 2D classifier's codes 0...5 unchanged, any other value eSpUndefined.
  static ELocn Location2DTo3D(Tri2DPoint::ELocn loc);

  SMat m_pt;                   // the point
  std::int32_t m_nLocn = 0;    // its location (ELocn)
  std::int32_t m_nIndex = -1;  // side for eSpSide, vertex for eSpCorner, -1 otherwise
};

class ZUMBRA_API SimplPoint : public SimplPointBase {
 public:
  // Defaults: flags clear, side position 0, mark -1, weights (0,0,0) not valid, tolerance
  // 1e-10, capture distance 0.0002, every cached distance -1.
  SimplPoint() = default;
  explicit SimplPoint(SMat const& p) : SimplPointBase(p) {}
  SimplPoint(SimplPoint const&) = default;
  // Every field.
  SimplPoint& operator=(SimplPoint const&) = default;
  ~SimplPoint() override;

  // Every field back to its default except the point, the location and the index.
  void Reset();
  // The mark and the six cached distances back to -1.
  void ResetMin();
  // The result of a classification: location, index, side position, point, barycentric
  // weights and their flag, capture distance and the three side distances. The corner
  // distances, the mark, the three flags and the tolerance stay.
  void Copy(SimplPoint const& o);
  // The parameters of a classification: the three flags, the capture distance and the
  // tolerance.
  void CopyInMembers(SimplPoint const& o);

  // The side-position flag is set, the side position is at least 1e-10 and the index is not
  // negative.
  bool IsValidSidePosn() const;
  // The three side distances from `d` (nothing for null).
  void SetSideDist(double* d);
  // The barycentric weights, marked current.
  void SetBaricentric(Bar const& b);
  // When the weights are current, the point becomes their weighted sum of the vertices.
  void UpdatePointFromBaricentric(Triangle3D const& t);

  // With current weights: all three above tol. Otherwise: the location is eSpInside.
  bool IsInsideOpen(double tol) const;
  // Some weight below -tol.
  bool IsOutsideClosed(double tol) const;
  // The first vertex whose weight lies within tol of 1, or -1.
  int GetCorner(double tol) const;
  // False on a side or a corner; otherwise true when a known side or corner distance lies
  // strictly between 0 and 1e-5.
  bool IsNearEdge() const;

  // The classification parameters into the 2D point: side-position and inside-test flags,
  // tolerance and capture distance.
  void CopyTo2DInParams(Tri2DPoint& p) const;
  // The result of a 2D classification: location (0...5 kept, others eSpUndefined), index,
  // side position, side distances and corner distances.
  void Copy2DMin(Tri2DPoint const& p);

  // Snaps the record with its cached distances. At a known corner distance below
  // cornerTol[i] (first vertex first) the record becomes that corner (side position 0,
  // weights no longer current); otherwise at the first known side distance below the
  // capture distance, or the nearer of it and a neighbour side also within it (the
  // following side looked at first), it becomes that side. False when the record was already
  // a corner, already a side (second case), or nothing is close enough. A null cornerTol
  // skips the corner test.
  bool StickGeometry(Triangle3D& t, double* const cornerTol);
  // Becomes side i; false when it already is on a side (or i is not 0..2).
  bool StickToSide(unsigned char i, Triangle3D& t);
  // Moves the point onto side i's carrier line and records its position g along the side
  // (weights no longer current). Within the capture distance of an end it becomes that
  // corner with the point on the vertex (false when it already was a corner); otherwise side
  // i. False for i outside 0..2, with nothing changed.
  bool StickToSideModify(unsigned char i, Triangle3D& t);
  // Becomes vertex i exactly: point on the vertex, side position 0, side distances unknown,
  // corner distance 0 to vertex i and unknown to the others. Nothing for i outside 0..2.
  void StickToCornerModify(Triangle3D& t, unsigned char i);
  // The cached distance to side i, computed (point to the side's segment) and cached when
  // unknown. 1e307 for i outside 0..2.
  double CalcDistToSide(unsigned char i, Triangle3D& t);
  // Side i or its neighbour f ((i + 1) mod 3 when `forward`, else (i - 1) mod 3), whichever
  // the point is nearer. While either side distance is unknown the corner distances decide
  // first: i, unless corner f is known and nearer than half of another known corner
  // distance; then, as when both are known, the two side distances are computed and
  // compared (i on ties). i is taken mod 3.
  unsigned char GetNearestSide(unsigned char i, Triangle3D& t, bool forward);
  // The side with the smallest CalcDistToSide (the first on ties).
  unsigned char CalcNearestSide(Triangle3D& t);

  bool m_bSidePosn = false;                // also report the position along the side
  bool m_bInsideTest = false;              // the prism test tells inside from boundary only
  bool m_bInPlane = false;                 // the point is taken to lie in the triangle's plane
  double m_dSidePosn = 0;                  // distance from the start vertex of its side
  double m_dMark = -1;                     // set to -1 by Reset and ResetMin; read by nothing
  Bar m_bar;                               // barycentric weights of vertices 0, 1, 2
  bool m_bBarValid = false;                // the weights are current
  double m_dTol = kTol;                    // tolerance of the classifications
  double m_dCapture = 0.0002;              // radius within which a point snaps to a side or corner
  double m_aSideDist[3] = {-1, -1, -1};    // distance to side i
  double m_aCornerDist[3] = {-1, -1, -1};  // distance to vertex i
};

}  // namespace Qz
