// The record of a triangle's intersection with a line or a segment.
#include <zumbra/triangles/simplintersinfo.h>

#include <cmath>

namespace Qz {

// Holds the settings and the outcome of intersecting a triangle with a line or segment. Up to two
// hits are kept, m_pt[k] describing the place on the triangle and m_lp[k] the matching place on
// the line, with m_nCount as their number. The reset methods clear increasingly more of this, and
// corner angles are worked out on demand and kept until a reset.
SimplIntersInfo::~SimplIntersInfo() = default;

// The corner angles are not copied, nor is m_tri, from which GetCornerAngle computes them.
void SimplIntersInfo::Copy(SimplIntersInfo const& o) {
  m_dTol = o.m_dTol;
  m_dHorizon = o.m_dHorizon;
  m_nStatus = o.m_nStatus;
  m_bAlongSide = o.m_bAlongSide;
  m_bSegment = o.m_bSegment;
  m_bSkipCoplanar = o.m_bSkipCoplanar;
  m_bPlaneCheck = o.m_bPlaneCheck;
  m_b2DOption = o.m_b2DOption;
  m_nSegPlaneLocn = o.m_nSegPlaneLocn;
  m_nCount = o.m_nCount;
  for (int k = 0; k < 2; ++k) {
    m_pt[k].Copy(o.m_pt[k]);
    m_lp[k].Copy(o.m_lp[k]);
  }
  for (int i = 0; i < 3; ++i) m_aSideEstim[i] = o.m_aSideEstim[i];
}

void SimplIntersInfo::Construct() {
  m_dTol = kTol;
  m_dHorizon = -1;
  m_nStatus = eStNormal;
  m_nSegPlaneLocn = Plane::eSgNone;
  m_bAlongSide = m_bSegment = m_bSkipCoplanar = m_bPlaneCheck = m_b2DOption = false;
  m_nCount = 0;
  for (int i = 0; i < 3; ++i) m_aCornerAngle[i] = m_aSideEstim[i] = kNoValue;
  m_dLast = 0;
}

// Clears the outcome but keeps tolerance, horizon and options. The old hits stay in m_pt and m_lp;
// only the zero count retires them.
void SimplIntersInfo::ResetMin() {
  m_nStatus = eStNormal;
  m_nSegPlaneLocn = Plane::eSgNone;
  m_nCount = 0;
  m_bAlongSide = false;
  for (int i = 0; i < 3; ++i) m_aCornerAngle[i] = m_aSideEstim[i] = kNoValue;
}

void SimplIntersInfo::Reset() {
  ResetMin();
  m_bSegment = m_bPlaneCheck = false;
}

void SimplIntersInfo::ResetAll() {
  Construct();
  for (int k = 0; k < 2; ++k) {
    m_pt[k] = SimplPoint();
    m_lp[k].Reset();
  }
}

// The record and both points must hold the same tolerance, which IsValidMin compares exactly.
void SimplIntersInfo::SetTolerance(double tol) {
  m_dTol = tol;
  m_pt[0].m_dTol = m_pt[1].m_dTol = tol;
}

bool SimplIntersInfo::IsValidMin() const {
  return m_dTol == m_pt[0].m_dTol && m_dTol == m_pt[1].m_dTol;
}

// Looks at the first hit only: a triangle corner must pair with an end of the segment, a triangle
// side with its inner part.
bool SimplIntersInfo::IsValid() const {
  if (!IsValidMin()) return false;
  const Segment::ELocn c = m_lp[0].m_eLocn;
  if (m_pt[0].m_nLocn == SimplPointBase::eSpCorner)
    return c == Segment::eSegStart || c == Segment::eSegEnd;
  if (m_pt[0].m_nLocn == SimplPointBase::eSpSide) return c == Segment::eSegInner;
  return true;
}

bool SimplIntersInfo::IsEdgeHit(unsigned char k, bool excludeCorners) const {
  return k < 2 && m_pt[k].IsOnEdge(excludeCorners);
}

bool SimplIntersInfo::IsCornerHit(unsigned char k) const {
  return k < 2 && m_pt[k].IsCornerHit();
}

unsigned char SimplIntersInfo::GetSideAlong() const {
  if (!m_bAlongSide) return 255;
  for (int k = 0; k < 2; ++k)
    if (m_pt[k].m_nLocn == SimplPointBase::eSpSide)
      return static_cast<unsigned char>(m_pt[k].m_nIndex);
  // Two corners: the side joining them starts at the one the other follows.
  int const a = m_pt[0].m_nIndex, b = m_pt[1].m_nIndex;
  // Corners 2 and 0 give side 2 in either order, since 0 follows 2.
  if (a < 0 || a > 2 || b < 0 || b > 2 || a == b) return 255;
  return static_cast<unsigned char>((a + 1) % 3 == b ? a : b);
}

ETri SimplIntersInfo::IsSegmentPositivePointOrder() const {
  if (m_nCount != 2) return eTriUndefined;
  // Hits whose parameters coincide count as being in order.
  return m_lp[1].m_dParam > m_lp[0].m_dParam - kTol ? eTriYes : eTriNo;
}

double SimplIntersInfo::GetCornerAngle(unsigned char i) {
  if (i > 2) return -kThreePi;
  // A corner angle never exceeds pi, so a value above 4 means not yet computed. The negative
  // answer for a corner without a side is kept too.
  if (m_aCornerAngle[i] > 4) m_aCornerAngle[i] = m_tri.GetCornerAngle(i);
  return m_aCornerAngle[i];
}

double SimplIntersInfo::GetMinAngleSideEstim(unsigned char* index, double& ratio) const {
  unsigned char k = 0;
  for (unsigned char i = 1; i < 3; ++i)
    if (m_aSideEstim[i] < m_aSideEstim[k]) k = i;
  double const least = m_aSideEstim[k];
  double const g = std::fmin(m_aSideEstim[(k + 1) % 3], m_aSideEstim[(k + 2) % 3]);
  // Tells how clearly the least estimate wins: 1, 4, 5 give (4 - 1) / 4 = 0.75, and a tie gives 0.
  // The test avoids dividing by a tiny or negative g.
  ratio = g < kTol ? 0 : (g - least) / g;
  if (index) *index = k;
  return least;
}

void SimplIntersInfo::Copy2DMin(Tri2DPoint const& p) {
  m_pt[0].Copy2DMin(p);
  for (int i = 0; i < 3; ++i) {
    m_aSideEstim[i] = p.m_dSideEstim[i];
    // An angle already known is kept.
    if (m_aCornerAngle[i] > 4 && p.m_dCornerAngle[i] < kPi) m_aCornerAngle[i] = p.m_dCornerAngle[i];
  }
}

}  // namespace Qz
