/*
 * Builds, classifies, intersects and edits a segment held as a start point, a unit direction and a
 * length; the far end is not stored but derived through GetQ(). SetQ turns an end point into
 * direction and length, so the start has to be in place before it runs. Locations come from a
 * parameter along the direction, compared with 0 and the length within a tolerance, and codes 1 to
 * 4 mean on the segment. Intersections are solved on the carrier lines first and then limited to
 * the segments' extents.
 */
#include <zumbra/lines/segment.h>

#include <cmath>
#include <limits>

#include <zumbra/suite/base/range.h>

namespace Qz {
// --- SegmentPoint -------------------------------------------------------------------------

void SegmentPoint::Reset() {
  m_eLocn = Segment::eSegNone;
  m_dParam = kNoValue;
  m_dLength = 0;
  m_ePosn = Ray::ePosnNotSet;
  m_bParallel = false;
}

// Only a record coded as inner can fail: its parameter must keep at least kTol from both ends. Any
// other code passes whatever its parameter.
bool SegmentPoint::IsValid() const {
  return !(m_eLocn == Segment::eSegInner && (m_dParam < kTol || m_dParam > m_dLength - kTol));
}

bool SegmentPoint::SamePoint(SegmentPoint& /*other*/) const {
  return false;
}

double SegmentPoint::StickGeometry(double /*tol*/) {
  return 0;
}

// --- construction -------------------------------------------------------------------------

Segment::Segment(SMat const& p, SMat const& q) : length(0) {
  origin = p;
  SetQ(q);
}

Segment::~Segment() = default;

Segment& Segment::operator=(Segment const& s) {
  Ray::operator=(s);
  length = s.length;
  return *this;
}

void Segment::Construct() {
  // Only x is written, so the direction is a unit vector only if y and z are already zero.
  length = 1;
  direction.x = 1;
}

void Segment::Set(SMat const& p, SMat const& q) {
  origin = p;
  SetQ(q);
}

// From (0,0,0) to (3,4,0) this gives length 5 and direction (0.6, 0.8, 0).
bool Segment::SetQ(SMat const& q, bool /*unused*/) {
  direction = q - origin;
  if (!direction.IsFinite() && q.IsFinite() && origin.IsFinite()) {
    // Ends whose difference overflows (coordinates of opposite signs near the largest
    // double): the halves' difference has the direction, and twice its norm the length,
    // +inf when that is beyond the range of double.
    direction = 0.5 * q - 0.5 * origin;
    double const half = direction.SafeNorm();
    direction /= half;
    length = 2 * half;
    return true;
  }
  length = direction.SafeNorm();
  // Ends closer than kTol leave the short difference undivided, so the direction is not of unit
  // length here; Dist tests the length first for that reason.
  if (length < kTol) return false;
  direction /= length;
  return true;
}

void Segment::Rebuild(SMat const& q) {
  SetQ(q);
}

void Segment::GetProjection(unsigned char axis, Range& r) const {
  if (axis > 2) return;
  r.Set(origin[axis], GetQ()[axis]);
}

// --- location -----------------------------------------------------------------------------

Segment::ELocn Segment::GetLocation(SMat const& p, double tol) const {
  // The off-line test bounds the gap between |a| and |v|, not the distance from the line: 1e-5
  // aside at a = 1 leaves a gap of about 5e-11. With length 10 and tol 0.1, a = 0.05 is the start,
  // 5 is inner, and both 9.95 and 10.05 are the end.
  const SMat v = p - origin;
  double const a = v.Prod(direction);
  if (std::fabs(std::fabs(a) - v.Norm()) > tol) return eSegOffLine;
  if (a > length + tol) return eSegAfter;
  if (a < -tol) return eSegBefore;
  if (tol < a && a < length - tol) return eSegInner;
  if (a < tol) return eSegStart;
  return eSegEnd;
}

Segment::ELocn Segment::GetPointLocation(double t, double tol) const {
  if (t < -tol) return eSegBefore;
  // The start is tested before the end, so it wins on a segment shorter than the tolerance.
  if (std::fabs(t) < tol) return eSegStart;
  if (std::fabs(t - length) < tol) return eSegEnd;
  if (t < length) return eSegInner;
  return eSegAfter;
}

Segment::ELocn Segment::LocnMLineToSegm(Line::ELocn loc) {
  switch (loc) {
    case Line::eLnInner:
    case Line::eLnStart:
    case Line::eLnEnd:
    case Line::eLnBoth:
      return static_cast<ELocn>(static_cast<int>(loc));
    case Line::eLnBefore:
      return eSegBefore;
    case Line::eLnAfter:
      return eSegAfter;
    default:
      return eSegNone;
  }
}

Line::ELocn Segment::LocSegmToMLine(ELocn loc) {
  switch (static_cast<int>(loc)) {
    case 1:
    case 2:
    case 3:
    case 4:
      return static_cast<Line::ELocn>(static_cast<int>(loc));
    case eSegBefore:
      return Line::eLnBefore;
    case eSegAfter:
      return Line::eLnAfter;
    case eSegOffLine:
      return Line::eLnOffLine;
    default:
      return Line::eLnNone;
  }
}

bool Segment::ContainsSegm(Segment const& other) const {
  // Both ends on this segment are enough, since a segment is convex.
  const ELocn a = GetLocation(other.origin, kTol);
  if (a < eSegInner || a > 4) return false;
  return GetLocation(other.GetQ(), kTol) < 5;
}

bool Segment::IsNormal(SMat* p1, SMat* p2) const {
  if (!p1 || !p2) return true;
  // Tests whether p1 is the point of the segment nearest to p2. Inside, the step to p2 must be
  // perpendicular; at an end it may also lean outwards. On a segment from 0 to 10 along x, the
  // step (-3,4,0) is accepted from the start but refused from x = 5.
  double const x = (*p2 - *p1).Prod(direction);
  switch (GetLocation(*p1, kTol)) {
    case eSegInner:
      return std::fabs(x) < kTol;
    case eSegStart:
      return x < kTol;
    case eSegEnd:
      return x > -kTol;
    default:
      return false;
  }
}

// --- intersections ------------------------------------------------------------------------

ETri Segment::GetIntesection(Ray const& line, SMat& point, double* t, Ray::ELinePosn* posn) const {
  Ray::ELinePosn pos;
  double par[2] = {0, 0};
  if (direction.IsCollinear(line.direction, kTol)) {
    pos = GetPointLocation(line.origin, kTol) < 4 ? ePosnCoincident : ePosnParallel;
  } else {
    double const d2 = Ray::SquareDist(line, &point, nullptr, par, nullptr);
    pos = std::sqrt(d2) > kTol ? ePosnSkew : ePosnIntersect;
  }
  if (t) {
    // On a shared line t receives the line's parameters of this segment's two ends: a start at 3
    // with length 5, running against the line, gives 3 and -2. Otherwise t[0] is measured along
    // this segment and t[1] along the line.
    if (pos == ePosnCoincident) {
      point = origin;
      t[0] = (origin - line.origin).Prod(line.direction);
      t[1] = direction.Prod(line.direction) >= 0 ? t[0] + length : t[0] - length;
    } else {
      t[0] = par[0];
      t[1] = par[1];
    }
  }
  if (posn) *posn = pos;
  switch (pos) {
    case ePosnSkew:
      return eTriNo;
    case ePosnIntersect:
      // The meeting point of segments that share an end comes out a rounding error beyond
      // it as often as not: the end belongs to the segment.
      return par[0] >= -kTol && par[0] <= length + kTol ? eTriYes : eTriNo;
    // Coincident and parallel lines both end here; posn tells them apart.
    default:
      return eTriUndefined;
  }
}

ETri Segment::GetIntesection(Segment const& other, SMat& point, SegmentPoint* rec) const {
  double par[2] = {0, 0};
  Ray::ELinePosn posn = ePosnNotSet;
  const ETri r = GetIntesection(static_cast<Ray const&>(other), point, par, &posn);
  if (r != eTriYes) return r;
  // The call above limited the point to this segment only, treating the other as an endless line,
  // so the other's extent is checked here. A rec passed in needs room for two entries, this
  // segment's first, and is written only on eTriYes.
  const ELocn a = GetLocation(point, kTol), b = other.GetLocation(point, kTol);
  if (a < eSegInner || a > 4 || b < eSegInner || b > 4) return eTriNo;
  if (rec) {
    rec[0].m_dParam = par[0];
    rec[0].m_eLocn = a;
    rec[0].m_ePosn = posn;
    rec[0].m_dLength = length;
    rec[1].m_dParam = par[1];
    rec[1].m_eLocn = b;
    rec[1].m_ePosn = posn;
    rec[1].m_dLength = other.length;
  }
  return eTriYes;
}

bool Segment::GetCollinearIntersSet(Segment const& other, Range* r) const {
  if (!direction.IsCollinear(other.direction, kTol)) return false;
  if (Ray::GetPointLocation(other.origin, kTol) >= 4) return false;
  Range local;
  Range& out = r ? *r : local;
  double const v = direction.Prod(other.origin - origin);
  double const b = direction.Prod(other.GetQ() - origin);
  const Range mine(0, length);
  // For length 10 and another segment running from 12 to 4, the overlap 4 to 10 is handed out
  // swapped to show the opposite sense.
  if (v > b) {
    out.Set(b, v);
    out.Intersect(mine);
    out.Swap();
  } else {
    out.Set(v, b);
    out.Intersect(mine);
  }
  // True says that the other segment is longer than kTol along the shared line, not that the two
  // overlap; IntersectCollinear tests the overlap itself.
  return std::fabs(b - v) > kTol;
}

bool Segment::IntersectCollinear(Segment const& other, Range* r) {
  Range overlap;
  if (!GetCollinearIntersSet(other, &overlap)) return false;
  // The overlap comes reversed for a segment running against this one; cutting needs its
  // ends in increasing order.
  double const v = direction.Prod(other.origin - origin);
  double const b = direction.Prod(other.GetQ() - origin);
  Range cut(0, length);
  if (!cut.Intersect(Range(std::min(v, b), std::max(v, b)))) return false;
  // The cut is measured from the old start, and r reports it so: a cut of 4 to 10 moves the start
  // by 4 and leaves length 6.
  origin += cut.m_min * direction;
  length = cut.GetLength();
  if (r) *r = cut;
  return true;
}

// --- editing ------------------------------------------------------------------------------

double Segment::BreakAtPoint(SMat const& p, Segment& second) {
  double const t = FindNearestPoint(p, &second.origin);
  // The nearest point is clamped, so t stays within 0 and the length; a point past the end gives a
  // second piece of length 0. The remainder must be taken before the length is overwritten.
  second.length = length - t;
  length = t;
  second.direction = direction;
  return t;
}

void Segment::SwapDirection() {
  // The end is derived from the direction, so the start has to move there before the direction
  // turns.
  origin = GetQ();
  direction.SwapDirection();
}

void Segment::ProjectToPlane(SMat const& n) {
  // The end depends on the start, so it is saved before the start is projected. The plane passes
  // through the coordinate origin, and a segment along n shrinks to a point-like one.
  SMat q = GetQ();
  origin.ProjectToPlane(n);
  SMat u = n;
  u.Normalize(kTol);
  q -= q.Prod(u) * u;
  Rebuild(q);
}

// --- planes -------------------------------------------------------------------------------

Segment::ELocn Segment::GetIntersectionPlane(Plane const& plane, SMat& point, double tol) const {
  // eSegOffLine also stands for no intersection point at all.
  if (!IntersectPlane(plane, point, nullptr, tol)) return eSegOffLine;
  return GetLocation(point, tol);
}

Plane::ELocn Segment::GetLocation(Plane const& plane) const {
  const Plane::ELocn a = plane.GetPointLocation(origin, kTol);
  const Plane::ELocn r = plane.GetPointLocation(GetQ(), kTol);
  if (a == r) return a;
  // An end on the plane leaves the side to the other end; ends on opposite sides give ePlNone.
  if (a == Plane::ePlOn) return r;
  if (r == Plane::ePlOn) return a;
  return Plane::ePlNone;
}

}  // namespace Qz
