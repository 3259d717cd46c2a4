// Where a point lies on a triangle: the records and their snapping.
#include <zumbra/triangles/simplpoint.h>

#include <cmath>

#include <zumbra/module/exception.h>
#include <zumbra/triangles/triangle3d.h>

#include "triangles/triangle_util.h"

namespace Qz {

using internal::Next;
using internal::Prev;

// Records where a point lies on a triangle and snaps it to a side or corner. CopyTo2DInParams
// hands the settings to the plane classifier and Copy2DMin brings its answer back; the Stick
// methods may then change the location. Those with Modify in their name also move m_pt, the others
// leave it in place. Side and corner distances are cached, with -1 for unknown, and CalcDistToSide
// fills in missing side distances.
SimplPointBase::~SimplPointBase() = default;

// The index counts only for a side or corner, as elsewhere it selects nothing.
bool SimplPointBase::IsSame(SimplPointBase& o) const {
  if (m_nLocn != o.m_nLocn) return false;
  if ((m_nLocn == eSpSide || m_nLocn == eSpCorner) && m_nIndex != o.m_nIndex) return false;
  return m_pt.IsSame(o.m_pt, kTol);
}

// Ignores the index, so corner 1 of one triangle can match corner 2 of its neighbour.
bool SimplPointBase::IsSame2(SimplPointBase& o) const {
  return m_nLocn == o.m_nLocn && m_pt.IsSame(o.m_pt, kTol);
}

bool SimplPointBase::IsOnEdge(bool excludeCorners) const {
  return m_nLocn == eSpSide || (m_nLocn == eSpCorner && !excludeCorners);
}

double SimplPointBase::GetAngle(SimplPointBase const* a, SimplPointBase const* b) const {
  if (!a || !b) return kNoAngle;
  // An arm shorter than the tolerance has no direction to measure an angle from.
  if ((a->m_pt - m_pt).Norm() < kTol || (b->m_pt - m_pt).Norm() < kTol) return kNoAngle;
  return m_pt.Angle(a->m_pt, b->m_pt);
}

SimplPointBase::ELocn SimplPointBase::IntToLocn(int n) {
  return n >= 0 && n <= 6 ? static_cast<ELocn>(n) : eSpUndefined;
}

// Relies on both enumerations giving the values 0 to 5 the same meaning; renumbering one breaks
// the cast.
SimplPointBase::ELocn SimplPointBase::Location2DTo3D(Tri2DPoint::ELocn loc) {
  const int v = static_cast<int>(loc);
  return v >= 0 && v <= 5 ? static_cast<ELocn>(v) : eSpUndefined;
}

SimplPoint::~SimplPoint() = default;

// Tolerance, capture distance and options return to their defaults as well, so set them again
// afterwards.
void SimplPoint::Reset() {
  const SMat p = m_pt;
  const std::int32_t locn = m_nLocn, index = m_nIndex;
  *this = SimplPoint();
  m_pt = p;
  m_nLocn = locn;
  m_nIndex = index;
}

// CalcDistToSide returns a cached distance without looking at m_pt; the -1 makes it measure again.
void SimplPoint::ResetMin() {
  m_dMark = -1;
  for (int i = 0; i < 3; ++i) m_aSideDist[i] = m_aCornerDist[i] = -1;
}

void SimplPoint::Copy(SimplPoint const& o) {
  m_nLocn = o.m_nLocn;
  m_nIndex = o.m_nIndex;
  m_dSidePosn = o.m_dSidePosn;
  m_pt = o.m_pt;
  m_bar = o.m_bar;
  m_bBarValid = o.m_bBarValid;
  m_dCapture = o.m_dCapture;
  for (int i = 0; i < 3; ++i) m_aSideDist[i] = o.m_aSideDist[i];
}

void SimplPoint::CopyInMembers(SimplPoint const& o) {
  m_bSidePosn = o.m_bSidePosn;
  m_bInsideTest = o.m_bInsideTest;
  m_bInPlane = o.m_bInPlane;
  m_dCapture = o.m_dCapture;
  m_dTol = o.m_dTol;
}

// The classifier leaves the position at 0 when it was not asked for or the point is not on a side,
// so values below kTol count as absent.
bool SimplPoint::IsValidSidePosn() const {
  return m_bSidePosn && m_dSidePosn >= kTol && m_nIndex >= 0;
}

void SimplPoint::SetSideDist(double* d) {
  if (!d) return;
  for (int i = 0; i < 3; ++i) m_aSideDist[i] = d[i];
}

void SimplPoint::SetBaricentric(Bar const& b) {
  m_bar = b;
  m_bBarValid = true;
}

// The weights need not sum to 1, because GetPointBaricentr scales its own copies; m_bar stays as
// it is.
void SimplPoint::UpdatePointFromBaricentric(Triangle3D const& t) {
  if (!m_bBarValid) return;
  t.GetPointBaricentr(m_bar.b[0], m_bar.b[1], m_bar.b[2], m_pt);
}

// Without valid barycentric coordinates the location decides and tol has no effect.
bool SimplPoint::IsInsideOpen(double tol) const {
  if (m_bBarValid) return m_bar.IsInsideOpen(tol);
  return m_nLocn == eSpInside;
}

// Reads m_bar without consulting m_bBarValid, as GetCorner does, so the coordinates must be set
// beforehand.
bool SimplPoint::IsOutsideClosed(double tol) const {
  return m_bar.IsOutsideClosed(tol);
}

int SimplPoint::GetCorner(double tol) const {
  return m_bar.GetCorner(tol);
}

bool SimplPoint::IsNearEdge() const {
  if (m_nLocn == eSpSide || m_nLocn == eSpCorner) return false;
  for (int i = 0; i < 3; ++i) {
    // The lower limit keeps out the -1 of an unknown distance as well as an exact 0.
    if (m_aSideDist[i] > 0 && m_aSideDist[i] < 1e-5) return true;
    if (m_aCornerDist[i] > 0 && m_aCornerDist[i] < 1e-5) return true;
  }
  return false;
}

// m_bOption is not set here, so the caller decides whether the classifier may answer eT2Near.
void SimplPoint::CopyTo2DInParams(Tri2DPoint& p) const {
  p.m_bSidePosn = m_bSidePosn;
  p.m_bInsideTest = m_bInsideTest;
  p.m_dTol = m_dTol;
  p.m_dCapture = m_dCapture;
}

void SimplPoint::Copy2DMin(Tri2DPoint const& p) {
  m_nLocn = Location2DTo3D(p.m_nLocn);
  m_nIndex = p.m_nIndex;
  m_dSidePosn = p.m_dSidePosn;
  for (int i = 0; i < 3; ++i) {
    m_aSideDist[i] = p.m_dSideDist[i];
    m_aCornerDist[i] = p.m_dCornerDist[i];
  }
}

bool SimplPoint::StickGeometry(Triangle3D& /*t*/, double* const cornerTol) {
  if (m_nLocn == eSpCorner) return false;
  if (cornerTol) {
    for (int i = 0; i < 3; ++i) {
      // The first corner within its own tolerance wins, even if a later one is nearer.
      if (m_aCornerDist[i] >= 0 && m_aCornerDist[i] < cornerTol[i]) {
        m_nLocn = eSpCorner;
        m_nIndex = i;
        m_dSidePosn = 0;
        // The coordinates describe the place before snapping, and IsInsideOpen would prefer them
        // to the new location.
        m_bBarValid = false;
        return true;
      }
    }
  }
  auto within = [this](int i) { return m_aSideDist[i] >= 0 && m_aSideDist[i] < m_dCapture; };
  int k = -1;
  for (int i = 0; i < 3 && k < 0; ++i)
    if (within(i)) k = i;
  if (k < 0) return false;
  const int f = Next(k), b = Prev(k);
  // With capture 0.5 and distances 0.3, 0.1 and 2, k starts as side 0 and moves to side 1.
  if (within(f)) {
    if (m_aSideDist[f] < m_aSideDist[k]) k = f;
  } else if (within(b)) {
    if (m_aSideDist[b] < m_aSideDist[k]) k = b;
  }
  // A point already on a side keeps that side, whichever was found here.
  if (m_nLocn == eSpSide) return false;
  m_nLocn = eSpSide;
  m_nIndex = k;
  return true;
}

// Returns true only if the location changed; a point on another side is not moved to side i.
bool SimplPoint::StickToSide(unsigned char i, Triangle3D& /*t*/) {
  if (i > 2 || m_nLocn == eSpSide) return false;
  m_nLocn = eSpSide;
  m_nIndex = i;
  return true;
}

bool SimplPoint::StickToSideModify(unsigned char i, Triangle3D& t) {
  if (i > 2) return false;
  const SMat& a = t.m_pt[i];
  const SMat& b = t.m_pt[Next(i)];
  SMat e = b - a;
  const double len = e.Norm();
  double g = 0;
  if (e.Normalize(kTol)) {
    g = (m_pt - a).Prod(e);
    m_pt = a + g * e;
  } else {
    m_pt = a;  // a side without length is its start vertex
  }
  m_dSidePosn = g;
  m_bBarValid = false;
  // g is negative before the start and exceeds len past the end, so both cases snap to a vertex
  // too. With length 10, capture 0.5 and g = 9.8, the point goes to vertex Next(i).
  if (g < m_dCapture || len - g < m_dCapture) {
    // False means that the location is unchanged; m_pt has already been projected.
    if (m_nLocn == eSpCorner) return false;
    const bool atStart = g < m_dCapture;
    m_nLocn = eSpCorner;
    m_nIndex = atStart ? i : Next(i);
    m_pt = atStart ? a : b;
    return true;
  }
  m_nLocn = eSpSide;
  m_nIndex = i;
  return true;
}

void SimplPoint::StickToCornerModify(Triangle3D& t, unsigned char i) {
  if (i > 2) return;
  m_nLocn = eSpCorner;
  m_nIndex = i;
  m_dSidePosn = 0;
  m_pt = t.m_pt[i];
  m_bBarValid = false;
  // Distances from the old place no longer hold; only the one to the point's own corner is known,
  // and it is 0.
  for (int k = 0; k < 3; ++k) {
    m_aSideDist[k] = -1;
    m_aCornerDist[k] = k == i ? 0 : -1;
  }
}

// Measures once and caches the result, so a changed triangle or point needs the entry set back to
// -1 first.
double SimplPoint::CalcDistToSide(unsigned char i, Triangle3D& t) {
  if (i > 2) return kNoValue;
  if (m_aSideDist[i] >= 0) return m_aSideDist[i];
  SMat q;
  double pos = 0;
  m_aSideDist[i] = internal::NearestOnSide(t.m_pt[i], t.m_pt[Next(i)], m_pt, q, pos);
  return m_aSideDist[i];
}

unsigned char SimplPoint::GetNearestSide(unsigned char i, Triangle3D& t, bool forward) {
  const int s = i % 3;
  const int f = forward ? Next(s) : Prev(s);
  if (m_aSideDist[s] < 0 || m_aSideDist[f] < 0) {
    // Without both side distances the corners decide first: i, unless corner f is known
    // and nearer than half of another known corner distance.
    const int r = 3 - s - f;
    const double cf = m_aCornerDist[f], ci = m_aCornerDist[s], cr = m_aCornerDist[r];
    // With cf = 1 and cr unknown, ci = 3 leads on to measuring the sides, since 1 < 1.5, while ci
    // = 1.5 returns s at once.
    if (cf < 0 || ((ci < 0 || !(cf < 0.5 * ci)) && (cr < 0 || !(cf < 0.5 * cr))))
      return static_cast<unsigned char>(s);
  }
  const double ds = CalcDistToSide(static_cast<unsigned char>(s), t);
  const double df = CalcDistToSide(static_cast<unsigned char>(f), t);
  // A tie stays with side s.
  return static_cast<unsigned char>(df < ds ? f : s);
}

// Leaves all three side distances cached; on a tie the lowest index wins.
unsigned char SimplPoint::CalcNearestSide(Triangle3D& t) {
  unsigned char k = 0;
  double best = CalcDistToSide(0, t);
  for (unsigned char i = 1; i < 3; ++i) {
    const double d = CalcDistToSide(i, t);
    if (d < best) best = d, k = i;
  }
  return k;
}

}  // namespace Qz
