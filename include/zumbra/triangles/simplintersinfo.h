#pragma once
// SimplIntersInfo: the record of an intersection of a triangle with a line or a segment.
// Each intersection point is held twice: as a SimplPoint (where it lies on the triangle) and
// as a SegmentPoint (where it lies on the line or segment: code on the segment, parameter
// along the line, segment length, line position). Filled in place by the intersection
// members of Triangle3D.
#include <cstdint>

#include <zumbra/export.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/segment.h>
#include <zumbra/module/etri.h>
#include <zumbra/suite/planix/planix.h>
#include <zumbra/triangles/simplpoint.h>
#include <zumbra/triangles/triangle3d.h>

namespace Qz {

class ZUMBRA_API SimplIntersInfo {
 public:
  // What the intersection found about the line (m_nStatus).
  enum EStatus {
    eStNormal = 0,      // the line crosses the plane, or nothing unusual
    eStDegenerate = 3,  // degenerate triangle or no frame
    eStParallel = 4,    // the line is parallel to the plane and off it
    eStCoplanar = 5,    // the line lies in the plane (or is parallel, with m_bSkipCoplanar)
  };

  // Construct(): tolerance 1e-10, horizon -1, everything else cleared, caches 1e307.
  SimplIntersInfo() { Construct(); }
  // As SimplIntersInfo() with the record's tolerance (the points keep theirs).
  explicit SimplIntersInfo(double tol) {
    Construct();
    m_dTol = tol;
  }
  SimplIntersInfo(SimplIntersInfo const& o) : SimplIntersInfo() { Copy(o); }
  SimplIntersInfo& operator=(SimplIntersInfo const& o) {
    if (this != &o) Copy(o);
    return *this;
  }
  virtual ~SimplIntersInfo();

  // Tolerance, horizon, status, the flags, the segment-plane location, the count, both
  // points (SimplPoint::Copy), both line points and the side estimates. The corner angles
  // and the triangle are not copied.
  void Copy(SimplIntersInfo const& o);
  // Tolerance 1e-10, horizon -1, status 0, segment-plane location 0, every flag and the
  // count cleared, corner angles and side estimates 1e307. The points stay.
  void Construct();
  // Status, segment-plane location, count and along-side flag cleared; caches 1e307.
  void ResetMin();
  // ResetMin, and the segment and plane pre-check flags cleared.
  void Reset();
  // Construct, and both points and both line points back to their defaults.
  void ResetAll();

  // The record's tolerance and both points' tolerances.
  void SetTolerance(double tol);
  void SetIntersections(unsigned char n) { m_nCount = n; }
  // The first point's location.
  void SetLocation(SimplPointBase::ELocn loc) { m_pt[0].m_nLocn = loc; }

  // The first point's side-position flag is set, its side position is at least 1e-10 and
  // its index is not negative.
  bool IsValidSidePosn() const { return m_pt[0].IsValidSidePosn(); }
  // The record's tolerance equals both points' tolerances exactly.
  bool IsValidMin() const;
  // IsValidMin, and a first point at a corner lies at an end of the line point (eSegStart
  // or eSegEnd), one on a side inside it (eSegInner).
  bool IsValid() const;
  // The first point (or point k) is on a side, or at a corner unless `excludeCorners`.
  // False for k outside 0..1.
  bool IsEdgeHit(bool excludeCorners = false) const { return IsEdgeHit(0, excludeCorners); }
  bool IsEdgeHit(unsigned char k, bool excludeCorners) const;
  // Point k is at a corner; false for k outside 0..1.
  bool IsCornerHit(unsigned char k) const;
  // 255 unless the line runs along a side; then that side: the first point on a side, or
  // the side joining the two corners.
  unsigned char GetSideAlong() const;
  // With two points: eTriYes when the second line parameter is not below the first (less
  // 1e-10), eTriNo otherwise; eTriUndefined with fewer points.
  ETri IsSegmentPositivePointOrder() const;
  // The corner angle i of m_tri, computed and cached on first use; -3 pi for i outside 0..2.
  double GetCornerAngle(unsigned char i);
  // The smallest side estimate (the lower index on ties), its index in `index` (when given)
  // and in `ratio` (g - smallest) / g, g the smaller of the other two (0 when g < 1e-10).
  double GetMinAngleSideEstim(unsigned char* index, double& ratio) const;
  // The result of a 2D classification into the first point (location 0...5 kept, others
  // eSpUndefined; index, side position, side and corner distances), the side estimates,
  // and each corner angle not yet cached from the 2D point's angle when that is below pi.
  void Copy2DMin(Tri2DPoint const& p);
  // Triangle3D::Update of m_tri with this record.
  void Update(double* normal = nullptr) { m_tri.Update(*this, normal); }

  std::int32_t m_nSegPlaneLocn;  // Plane::ESegmLocn of the plane pre-check
  double m_dTol;                 // tolerance of the intersection
  // When above the first point's capture distance, the side distances of an inside point
  // are computed again out to this horizon.
  double m_dHorizon;
  std::int32_t m_nStatus;    // EStatus
  bool m_bAlongSide;         // the line runs along a side
  bool m_bSegment;           // restrict the intersection to the segment's extent
  bool m_bSkipCoplanar;      // do not analyse a line parallel to the plane
  bool m_bPlaneCheck;        // reject a segment lying wholly on one side of the plane first
  bool m_b2DOption;          // passed to the 2D classifier as its option
  std::uint8_t m_nCount;     // 0, 1 or 2
  SimplPoint m_pt[2];        // the intersection points on the triangle
  SegmentPoint m_lp[2];      // the same points on the line or segment
  double m_aCornerAngle[3];  // cache of m_tri's corner angles; above 4: not computed
  double m_aSideEstim[3];    // per-side values from the 2D classification
  Triangle3D m_tri;          // the triangle of Update and GetCornerAngle
  double m_dLast;            // set by Construct; read by nothing
};

}  // namespace Qz
