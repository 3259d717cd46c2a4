// Triangle3D: intersections with lines, segments and planes.
#include <cmath>

#include <zumbra/frames/frame.h>
#include <zumbra/lines/planeal.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/ray.h>
#include <zumbra/lines/segment.h>
#include <zumbra/module/exception.h>
#include <zumbra/triangles/simplintersinfo.h>
#include <zumbra/triangles/triangle3d.h>

#include "linalg/linalg_internal.h"
#include "triangles/triangle_util.h"

namespace Qz {

using internal::Next;

namespace {

// The code of a line parameter against the segment [0, length] with the tolerance tol.
Segment::ELocn CodeOnSegment(double t, double length, double tol) {
  if (t < -tol) return Segment::eSegBefore;
  if (std::fabs(t) < tol) return Segment::eSegStart;
  if (std::fabs(t - length) < tol) return Segment::eSegEnd;
  if (t < length) return Segment::eSegInner;
  return Segment::eSegAfter;
}

bool OnSegment(Segment::ELocn c) {
  return c >= Segment::eSegInner && c <= 4;
}

// The line moved into the plane through p0 with unit normal n: its origin projected, its
// direction stripped of its normal component. False when the line runs along the normal.
bool IntoPlane(Ray const& line, SMat const& p0, SMat const& n, Ray& out) {
  out = line;
  out.origin -= n.Prod(line.origin - p0) * n;
  SMat d = line.direction - n.Prod(line.direction) * n;
  if (!d.Normalize(kTol)) return false;
  out.direction = d;
  return true;
}

}  // namespace

void Triangle3D::Classify2D(SimplIntersInfo& info, SMat const& n) const {
  SMat a0, a1;
  if (!PlaneAxes(n, a0, a1)) {
    info.m_nStatus = SimplIntersInfo::eStDegenerate;
    info.m_pt[0].m_nLocn = SimplPointBase::eSpUndefined;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const SMat d = m_pt[i] - m_pt[0];
    m_tri2D.m_pt[i].Set(d.Prod(a0), d.Prod(a1));
  }
  SimplPoint& sp = info.m_pt[0];
  const SMat w = sp.m_pt - m_pt[0];
  Tri2DPoint q(Point2D(w.Prod(a0), w.Prod(a1)), info.m_dTol, sp.m_dCapture);
  sp.CopyTo2DInParams(q);
  q.m_bOption = info.m_b2DOption;
  m_tri2D.GetPointLocation(q);
  info.Copy2DMin(q);
  if (info.m_dHorizon > sp.m_dCapture && q.m_nLocn == Tri2DPoint::eT2Inside &&
      m_tri2D.UpdateSideDistances(q, info.m_dHorizon)) {
    for (int k = 0; k < 3; ++k) sp.m_aSideDist[k] = q.m_dSideDist[k];
  }
}

int Triangle3D::CalcIntersection(Ray& line, SimplIntersInfo& info, double* normal) const {
  info.m_nStatus = SimplIntersInfo::eStNormal;
  info.m_nCount = 0;
  info.m_bAlongSide = false;
  info.m_lp[0].m_eLocn = info.m_lp[1].m_eLocn = Segment::eSegNone;
  SMat n;
  if (!QueryNormal(normal, false, n)) {
    info.m_nStatus = SimplIntersInfo::eStDegenerate;
    info.m_pt[0].m_nLocn = SimplPointBase::eSpOffPlane;
    return 0;
  }
  SMat x;
  double t = 0;
  if (line.IntersectPlane(m_pt[0], n, x, &t, info.m_dTol)) {
    info.m_pt[0].m_pt = x;
    info.m_lp[0].m_dParam = t;
    Classify2D(info, n);
    if (info.m_nStatus == SimplIntersInfo::eStDegenerate) return 0;
    info.m_nCount = info.m_pt[0].m_nLocn < 4 ? 1 : 0;
    return info.m_nCount;
  }
  if (info.m_bSkipCoplanar) {
    info.m_nStatus = SimplIntersInfo::eStCoplanar;
    info.m_pt[0].m_nLocn = SimplPointBase::eSpOffPlane;
    return 0;
  }
  if (std::fabs(n.Prod(line.origin - m_pt[0])) > kTol) {
    info.m_nStatus = SimplIntersInfo::eStParallel;
    info.m_pt[0].m_nLocn = SimplPointBase::eSpOffPlane;
    return 0;
  }
  info.m_nStatus = SimplIntersInfo::eStCoplanar;
  return CalcIntersectionCoplanar(line, info, n.GetBuffer());
}

int Triangle3D::CalcIntersection(Ray& line, SMat* const pts, int& coplanar, double* params) const {
  SimplIntersInfo rec(kTol);
  int const n = CalcIntersection(line, rec, nullptr);
  coplanar = rec.m_nStatus == SimplIntersInfo::eStCoplanar ? 1 : 0;
  if (pts) {
    if (n >= 1) pts[0] = rec.m_pt[0].m_pt;
    if (n == 2) pts[1] = rec.m_pt[1].m_pt;
  }
  if (params) {
    params[0] = rec.m_lp[0].m_dParam;
    params[1] = rec.m_lp[1].m_dParam;
  }
  return n;
}

int Triangle3D::CalcIntersectionCoplanar(Ray& line, SimplIntersInfo& info, double* normal) const {
  info.m_nCount = 0;
  info.m_bAlongSide = false;
  SMat n;
  Ray l;
  if (!QueryNormal(normal, false, n) || !IntoPlane(line, m_pt[0], n, l)) return 0;
  // Line parameters are measured on the caller's line.
  auto param = [&line](SMat const& p) { return (p - line.origin).Prod(line.direction); };
  int hits = 0;
  for (int i = 0; i < 3; ++i) {
    SMat const& a = m_pt[i];
    SMat const& b = m_pt[Next(i)];
    Segment side;
    side.origin = a;
    if (!side.SetQ(b)) continue;  // a side without length is a vertex the others report
    if (side.direction.IsCollinear(l.direction, kTol)) {
      if (side.Ray::GetPointLocation(l.origin, kTol) >= 4) continue;
      // The line runs along side i: its two ends, in the order of the line.
      bool const agree = side.direction.Prod(l.direction) > 0;
      int const first = agree ? i : Next(i), second = agree ? Next(i) : i;
      SimplPoint& p0 = info.m_pt[0];
      SimplPoint& p1 = info.m_pt[1];
      p0.m_pt = m_pt[first];
      p0.m_nLocn = SimplPointBase::eSpCorner;
      p0.m_nIndex = first;
      p0.m_dSidePosn = 0;
      p1.m_pt = m_pt[second];
      p1.m_nLocn = SimplPointBase::eSpCorner;
      p1.m_nIndex = second;
      p1.m_dSidePosn = side.length;
      info.m_lp[0].m_dParam = param(p0.m_pt);
      info.m_lp[1].m_dParam = param(p1.m_pt);
      info.m_bAlongSide = true;
      info.m_nCount = 2;
      return 2;
    }
    SMat x, y;
    double t[2] = {0, 0};
    Ray::ELinePosn posn = Ray::ePosnNotSet;
    double const sq = static_cast<Ray const&>(side).SquareDist(l, &x, &y, t, &posn);
    if (posn != Ray::ePosnSkew && posn != Ray::ePosnIntersect) continue;
    if (!(std::sqrt(sq) <= kTol)) continue;
    double s = t[0];
    // The meeting parameter carries rounding: a line through a vertex meets one of the two
    // sides there a hair beyond its end. The ends are taken with the library tolerance and
    // snapped onto the vertex, so that the shared vertex is found once, as a corner.
    if (s < -kTol || s > side.length + kTol) continue;
    int locn = SimplPointBase::eSpSide, index = i;
    if (s < kTol) {
      s = 0, x = a, locn = SimplPointBase::eSpCorner;
    } else if (s > side.length - kTol) {
      s = side.length, x = b, locn = SimplPointBase::eSpCorner, index = Next(i);
    }
    if (hits == 1 && x.Dist(info.m_pt[0].m_pt) <= info.m_dTol) continue;
    SimplPoint& sp = info.m_pt[hits];
    sp.m_pt = x;
    sp.m_nLocn = locn;
    sp.m_nIndex = index;
    sp.m_dSidePosn = s;
    info.m_lp[hits].m_dParam = param(x);
    if (++hits == 2) {
      if (info.m_pt[0].m_nLocn == SimplPointBase::eSpCorner &&
          info.m_pt[1].m_nLocn == SimplPointBase::eSpCorner)
        info.m_bAlongSide = true;
      info.m_nCount = 2;
      return 2;
    }
  }
  info.m_nCount = static_cast<std::uint8_t>(hits);
  return hits;
}

namespace {

// The count of a segment's two candidate points from their codes: a point counts when it
// lies on the segment; two that coincide (both inner and closer than tol, or at the same
// end) count once. Point 1 moves into slot 0 when only it counts.
int CountOnSegment(SimplIntersInfo& info, int c, double tol) {
  bool const on0 = c >= 1 && OnSegment(info.m_lp[0].m_eLocn);
  bool const on1 = c == 2 && OnSegment(info.m_lp[1].m_eLocn);
  if (c <= 1 || !on1) return on0 ? 1 : 0;
  if (!on0) {
    info.m_pt[0] = info.m_pt[1];
    info.m_lp[0] = info.m_lp[1];
    return 1;
  }
  const Segment::ELocn a = info.m_lp[0].m_eLocn, b = info.m_lp[1].m_eLocn;
  if (a == Segment::eSegInner && b == Segment::eSegInner &&
      info.m_pt[0].m_pt.Dist(info.m_pt[1].m_pt) < tol)
    return 1;
  if (a == b && (a == Segment::eSegStart || a == Segment::eSegEnd)) return 1;
  return 2;
}

}  // namespace

int Triangle3D::CalcIntersectionCoplanarSegm(Segment& s, SimplIntersInfo& info,
                                             double* normal) const {
  int const c = CalcIntersectionCoplanar(s, info, normal);
  info.m_lp[0].m_eLocn = info.m_lp[1].m_eLocn = Segment::eSegNone;
  double const tol = info.m_dTol;
  if (c >= 1) info.m_lp[0].m_eLocn = CodeOnSegment(info.m_lp[0].m_dParam, s.length, 2 * tol);
  if (c == 2) info.m_lp[1].m_eLocn = CodeOnSegment(info.m_lp[1].m_dParam, s.length, tol);
  int const count = CountOnSegment(info, c, tol);
  info.m_nCount = static_cast<std::uint8_t>(count);
  if (count) info.m_lp[0].m_dLength = info.m_lp[1].m_dLength = s.length;
  return count;
}

int Triangle3D::CalcIntersectionSegment(Segment& s, SimplIntersInfo& info, double* normal) const {
  const SMat q = s.GetQ();
  if (info.m_bPlaneCheck) {
    const Plane::ELocn a = GetPtLocation3D(s.origin, normal, kTol);
    const Plane::ELocn b = GetPtLocation3D(q, normal, kTol);
    info.m_nSegPlaneLocn = Plane::GetSegmLocn(a, b);
    if (info.m_nSegPlaneLocn < 2 || info.m_nSegPlaneLocn == Plane::eSgAbove) {
      info.m_nCount = 0;
      return 0;
    }
  }
  if (!(s.length >= kTol)) {
    // A segment without a direction is its start point.
    info.m_nStatus = SimplIntersInfo::eStNormal;
    info.m_bAlongSide = false;
    SimplPoint e(s.origin);
    e.CopyInMembers(info.m_pt[0]);
    int const hit = GetPointLocation2(e, normal) <= SimplPointBase::eSpBoundary ? 1 : 0;
    info.m_nCount = static_cast<std::uint8_t>(hit);
    if (hit) {
      info.m_pt[0].Copy(e);
      info.m_lp[0].m_eLocn = Segment::eSegStart;
      info.m_lp[0].m_dParam = 0;
      info.m_lp[0].m_dLength = info.m_lp[1].m_dLength = s.length;
    }
    return hit;
  }
  int const n = CalcIntersection(s, info, normal);
  if (n <= 0 || !info.m_bSegment) return n;
  double const tol = info.m_dTol;
  if (n == 2 && !info.m_bSkipCoplanar) {
    // A line point beyond the segment is replaced by the segment's nearer end when that
    // end lies on the triangle: an in-plane segment inside the triangle meets it there.
    for (int k = 0; k < 2; ++k) {
      const Segment::ELocn c = CodeOnSegment(info.m_lp[k].m_dParam, s.length, tol);
      if (c != Segment::eSegBefore && c != Segment::eSegAfter) continue;
      bool const atStart = c == Segment::eSegBefore;
      SimplPoint e(atStart ? s.origin : q);
      e.CopyInMembers(info.m_pt[k]);
      if (GetPointLocation2(e, normal) <= SimplPointBase::eSpBoundary) {
        info.m_lp[k].m_eLocn = atStart ? Segment::eSegStart : Segment::eSegEnd;
        info.m_lp[k].m_dParam = atStart ? 0 : s.length;
        info.m_pt[k].Copy(e);
      } else {
        info.m_lp[k].m_eLocn = c;
      }
    }
  }
  if (info.m_lp[0].m_eLocn == Segment::eSegNone)
    info.m_lp[0].m_eLocn = CodeOnSegment(info.m_lp[0].m_dParam, s.length, 2 * tol);
  if (n == 2 && !info.m_bSkipCoplanar && info.m_lp[1].m_eLocn == Segment::eSegNone)
    info.m_lp[1].m_eLocn = CodeOnSegment(info.m_lp[1].m_dParam, s.length, tol);
  int const count = CountOnSegment(info, n, tol);
  info.m_nCount = static_cast<std::uint8_t>(count);
  if (count == 0) return 0;
  info.m_lp[0].m_dLength = info.m_lp[1].m_dLength = s.length;
  return count;
}

int Triangle3D::CalcIntersectionSeg(Segment& s, SimplIntersInfo* info, double* normal) const {
  if (info) return CalcIntersectionSegment(s, *info, normal);
  // Only the count is wanted: a segment whose ends lie plainly on one side of the plane, or
  // which plainly crosses it at a point plainly inside or outside the triangle, is answered
  // from two heights and three signs. "Plainly" is a margin of 1e-3 of the extent (at least
  // 1e-3), far beyond the tolerances of the full answer, which every other case takes.
  // (With a normal of the caller's, whose orientation is the caller's, the full answer.)
  if (s.length >= kTol && !internal::Counts(normal)) {
    // A triangle that is not thin, in its own terms (no normalised normal): the heights and
    // the barycentric coordinates times g of the meeting point, against the same margins.
    const SMat q = s.GetQ();
    const SMat ab = m_pt[1] - m_pt[0], ac = m_pt[2] - m_pt[0];
    double const lab = ab.SquareNorm(), lac = ac.SquareNorm(), m = ab.Prod(ac);
    double const g = lab * lac - m * m;
    double extent;
    if (internal::FastShape(lab, lac, g) &&
        internal::FastExtent(extent, m_pt[0], m_pt[1], m_pt[2], s.origin, q) &&
        extent < internal::kFastCoordMax) {
      double const margin = 1e-3 * std::fmax(1.0, extent), mm = margin * margin;
      SMat n;
      n.CrossProd(ab, ac);
      const SMat ap = s.origin - m_pt[0], aq = q - m_pt[0];
      double const nn = n.SquareNorm(), hp = n.Prod(ap), hq = n.Prod(aq);
      // |h| / |n| beyond the margin, on either side.
      bool const pFar = hp * hp > mm * nn, qFar = hq * hq > mm * nn;
      if (pFar && qFar && (hp > 0) == (hq > 0)) return 0;
      if (pFar && qFar) {
        double const t = hp / (hp - hq);
        const SMat ax = ap + t * (aq - ap);
        double const d1 = ab.Prod(ax), d2 = ac.Prod(ax);
        double const vb = lac * d1 - m * d2, vc = lab * d2 - m * d1, va = g - vb - vc;
        // The distance of the meeting point from side i's line is v g^-1/2 / |side i|.
        double const lim = mm * g;
        auto plain = [lim](double v, double l2) { return v * v > lim * l2; };
        bool const in0 = plain(vc, lab), in1 = plain(va, lab + lac - 2 * m), in2 = plain(vb, lac);
        if (in0 && in1 && in2 && vc > 0 && va > 0 && vb > 0) return 1;
        if ((in0 && vc < 0) || (in1 && va < 0) || (in2 && vb < 0)) return 0;
      }
    }
  }
  SMat n;
  if (s.length >= kTol && !internal::Counts(normal) && QueryNormal(nullptr, false, n)) {
    const SMat q = s.GetQ();
    double const margin =
        1e-3 * std::fmax(1.0, internal::Extent({&m_pt[0], &m_pt[1], &m_pt[2], &s.origin, &q}));
    double const hp = n.Prod(s.origin - m_pt[0]), hq = n.Prod(q - m_pt[0]);
    if ((hp > margin && hq > margin) || (hp < -margin && hq < -margin)) return 0;
    if ((hp > margin && hq < -margin) || (hp < -margin && hq > margin)) {
      const SMat x = s.origin + (hp / (hp - hq)) * (q - s.origin);
      int inside = 0, outside = 0;
      for (int i = 0; i < 3; ++i) {
        const SMat e = m_pt[Next(i)] - m_pt[i];
        SMat c;
        c.CrossProd(e, x - m_pt[i]);
        // The signed distance of x from side i's line times the side's length.
        double const g = c.Prod(n), lim = margin * margin * e.SquareNorm();
        if (g > 0 && g * g > lim) ++inside;
        if (g < 0 && g * g > lim) ++outside;
      }
      if (inside == 3) return 1;
      if (outside > 0) return 0;
    }
  }
  SimplIntersInfo local;
  local.m_bSegment = true;
  return CalcIntersectionSegment(s, local, normal);
}

void Triangle3D::Update(SimplIntersInfo& info, double* normal) const {
  SMat n;
  if (!QueryNormal(normal, false, n)) {
    info.m_nStatus = SimplIntersInfo::eStDegenerate;
    return;
  }
  Classify2D(info, n);
}

int Triangle3D::IntersectPlane(Plane& plane, SMat* const pts) const {
  if (!plane.direction.IsUnitary(kTol)) throw new MatrExeption(MatrErr::kPlaneSection);
  SMat n;
  if (!QueryNormal(nullptr, false, n)) throw new MatrExeption(MatrErr::kPlaneSection);
  // Parallel planes first: asking for the line where a plane meets itself gives a line
  // made of rounding, which then lands anywhere on the triangle.
  SMat c;
  c.CrossProd(n, plane.direction);
  Ray line;
  Ray own;
  own.origin = m_pt[0];
  own.direction = n;
  if (c.Norm() <= kTol || !line.IntersectPlanes(own, plane))
    return plane.Contains(m_pt[0], kTol) ? 3 : 0;
  Ray inPlane;
  if (!IntoPlane(line, m_pt[0], n, inPlane)) return 0;
  int coplanar = 0;
  return CalcIntersection(inPlane, pts, coplanar, nullptr);
}

int Triangle3D::GetEdgePointIndirection(Ray& line, SMat& out, double* normal) {
  SMat n;
  if (internal::Counts(normal)) {
    n = SMat(normal);
    n.Normalize(kTol);
  } else if (HasNormal()) {
    n = m_normal;
    n.Normalize(kTol);
  } else {
    if (!QueryNormal(nullptr, false, n)) return -1;
    m_normal = n;
  }
  PlanealLoc h;
  h.m_edge = n;
  h.m_spread = line.direction;
  if (!h.m_spread.MakeOrtho(n, kOrthoTol) || !h.m_spread.Normalize(kTol)) return -1;
  h.m_point = line.origin;
  return h.GetIntersectionTriangleEdge(*this, out, nullptr, true);
}

SimplPointBase::ELocn Triangle3D::GetRayLocation(Ray& line, bool* flag) const {
  Frame f(static_cast<unsigned char>(0));
  if (!GetFrame(f, false)) return SimplPointBase::eSpUndefined;
  To2D(f, m_tri2D);
  Point2D o, d;
  f.Project(line.origin, o);
  f.ProjectVector(line.direction, d);
  Ray2D r(o, d);
  return SimplPointBase::Location2DTo3D(m_tri2D.GetRayLocation(r, flag));
}

}  // namespace Qz
