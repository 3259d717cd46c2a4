// Distances of circles and disks to lines, planes, segments and other circles. Closed forms
// answer the special positions; the circle solver the general ones.
#include <cmath>

#include <zumbra/circles/circle.h>
#include <zumbra/circles/circlesolver.h>
#include <zumbra/lines/distcontext.h>
#include <zumbra/lines/plane.h>
#include <zumbra/lines/segment.h>

#include "linalg/linalg_internal.h"

namespace Qz {

namespace {

void Put(SMat* points, int i, SMat const& p) {
  if (points) points[i] = p;
}

// Runs the solver on the ring of |r|: a negative radius is restored when the scope ends.
class PositiveRadius {
 public:
  explicit PositiveRadius(Circle& c) : m_c(c), m_dSaved(c.m_dRadius) {
    if (m_dSaved < 0) c.m_dRadius = -m_dSaved;
  }
  ~PositiveRadius() { m_c.m_dRadius = m_dSaved; }
  PositiveRadius(PositiveRadius const&) = delete;
  PositiveRadius& operator=(PositiveRadius const&) = delete;

 private:
  Circle& m_c;
  double m_dSaved;
};

// Whether `ring` passes through the disk of `disk` strictly inside its rim, the crossing
// point into x. Touching the disk, or lying in its plane, is no crossing.
bool RingCrossesDisk(Circle const& ring, Circle const& disk, SMat& x) {
  SMat pts[2];
  if (ring.IntersectPlane(disk, pts) != 2) return false;
  for (SMat const& p : pts) {
    if (disk.GetPointLocation(p, kTol) == -1) {
      x = p;
      return true;
    }
  }
  return false;
}

// The point of `ring` nearest to the plane of `disk`, when its foot lies over the disk (inside
// or on the rim): the point into rim, its foot into foot, their distance into h. False when
// the ring crosses the plane or the foot falls outside the disk.
bool RimOverDisk(Circle& ring, Circle& disk, SMat& rim, SMat& foot, double& h) {
  if (ring.direction.IsCollinear(disk.direction, kTol)) {
    // Parallel planes: every ring point is as high; the one whose foot is nearest to the
    // disk's centre is the one that can lie over it.
    ring.FindNearestPoint(disk.origin, rim);
    foot = rim;
    h = disk.ProjectToPlane(foot);
  } else {
    h = ring.DistPlane(disk, &rim, &foot);
    if (h < -kTol) return false;
  }
  return disk.GetPointLocation(foot, kTol) <= 0;
}

}  // namespace

double Circle::FindNearestPoints(Ray& line, bool* one, SMat* onCircle, SMat* onLine, bool nearest) {
  if (one) *one = true;
  double const r = AbsRadius();
  if (r < kTol) {
    Put(onCircle, 0, origin);
    SMat foot;
    double const d = line.Dist(origin, &foot);
    Put(onLine, 0, foot);
    return d;
  }
  const ELinePosn posn = GetAxis().GetLineOrientation(line, kTol);
  if (posn == ePosnCoincident || posn == ePosnSameOrigin) {
    // The axis itself: it pierces a disk at the centre and is r away from every ring point.
    if (m_bDisk && nearest) {
      Put(onCircle, 0, origin);
      Put(onLine, 0, origin);
      return -1;
    }
    SMat o;
    internal::AnyOrthoOr(direction, o, SMat(1, 0, 0));
    Put(onCircle, 0, origin + r * o);
    Put(onLine, 0, origin);
    return r;
  }
  if (posn == ePosnParallel) {
    SMat foot;
    double d = line.Dist(origin, &foot);
    double const s = nearest ? r : -r;
    if (m_bDisk) d -= s;
    if (d > -kTol) {
      SMat u = foot - origin;
      if (!u.Normalize(kTol)) internal::AnyOrthoOr(direction, u, SMat(1, 0, 0));
      Put(onCircle, 0, origin + s * u);
      Put(onLine, 0, foot);
      return m_bDisk ? d : std::fabs(d - s);
    }
    // A parallel line through the disk: answered below.
  }
  if (m_bDisk) {
    SMat x;
    if (line.IntersectPlane(origin, direction, x, nullptr, kTol) && x.Dist(origin) < r - kTol) {
      Put(onCircle, 0, x);
      Put(onLine, 0, x);
      return -1;
    }
  }
  PositiveRadius positive(*this);
  CircleSolver solver(this);
  bool single = true;
  SMat pc[2], pl[2];
  double const d = solver.NearestPointsToLine(line, &single, pc, pl, nearest);
  Put(onCircle, 0, pc[0]);
  Put(onLine, 0, pl[0]);
  if (!single) {
    Put(onCircle, 1, pc[1]);
    Put(onLine, 1, pl[1]);
  }
  if (one) *one = single;
  return d;
}

double Circle::DistPlane(Ray& plane, SMat* onCircle, SMat* onPlane) {
  if (direction.IsCollinear(plane.direction, kTol)) {
    // Parallel planes: any circle point is as near.
    SMat o;
    internal::AnyOrthoOr(direction, o, SMat(1, 0, 0));
    const SMat p = origin + m_dRadius * o;
    SMat foot = p;
    double const d = plane.ProjectToPlane(foot);
    if (onCircle) *onCircle = p;
    if (onPlane) *onPlane = foot;
    return d;
  }
  // The direction in the circle's plane along which the height over the plane changes
  // fastest gives the two extreme points.
  SMat u, v;
  u.CrossProd(direction, plane.direction);
  v.CrossProd(direction, u);
  v.Normalize(0);
  const SMat e1 = origin + m_dRadius * v, e2 = origin - m_dRadius * v;
  const Plane side(plane);
  const Plane::ELocn l1 = side.GetPointLocation(e1, kTol), l2 = side.GetPointLocation(e2, kTol);
  if ((l1 == Plane::ePlBelow && l2 == Plane::ePlAbove) ||
      (l1 == Plane::ePlAbove && l2 == Plane::ePlBelow))
    return -1;
  SMat f1 = e1, f2 = e2;
  double const d1 = plane.ProjectToPlane(f1), d2 = plane.ProjectToPlane(f2);
  bool const first = d1 < d2;
  if (onCircle) *onCircle = first ? e1 : e2;
  if (onPlane) *onPlane = first ? f1 : f2;
  return first ? d1 : d2;
}

double Circle::DistCircles(Circle& other, SMat* onThis, SMat* onOther) {
  if (std::fabs(m_dRadius) < kTol) {
    Put(onThis, 0, origin);
    SMat q;
    double const d = other.FindNearestPoint(origin, q);
    Put(onOther, 0, q);
    return d;
  }
  if (std::fabs(other.m_dRadius) < kTol) {
    Put(onOther, 0, other.origin);
    SMat q;
    double const d = m_bDisk && m_dRadius >= -kTol ? FindNearestDiscPoint(other.origin, q)
                                                   : FindNearestPoint(other.origin, q);
    Put(onThis, 0, q);
    return d;
  }
  // The larger circle is the one the solver runs around.
  if (std::fabs(m_dRadius) < std::fabs(other.m_dRadius) - kTol)
    return other.DistCircles(*this, onOther, onThis);
  PositiveRadius positive(*this);
  CircleSolver solver(this);
  return solver.DistToCircle(other, onThis, onOther);
}

namespace {

// This circle against the other, each a ring or a disk as the flags say: -1 when a ring
// crosses a disk strictly inside it, else the least of the ring distance and, for each disk,
// the height of the other's rim point nearest its plane when that point lies over it.
double DiskDistance(Circle& self, bool selfDisk, Circle& other, bool otherDisk, SMat* onThis,
                    SMat* onOther) {
  SMat x;
  if ((selfDisk && RingCrossesDisk(other, self, x)) ||
      (otherDisk && RingCrossesDisk(self, other, x))) {
    Put(onThis, 0, x);
    Put(onOther, 0, x);
    return -1;
  }
  SMat localThis[2], localOther[2];
  SMat* a = onThis ? onThis : localThis;
  SMat* b = onOther ? onOther : localOther;
  double best = self.DistCircles(other, a, b);
  SMat rim, foot;
  double h = 0;
  if (selfDisk && RimOverDisk(other, self, rim, foot, h) && h < best) {
    a[0] = foot;
    b[0] = rim;
    best = h;
  }
  if (otherDisk && RimOverDisk(self, other, rim, foot, h) && h < best) {
    a[0] = rim;
    b[0] = foot;
    best = h;
  }
  return best;
}

}  // namespace

double Circle::DistCircle(Circle& other, SMat* onThis, SMat* onOther) {
  return DiskDistance(*this, m_bDisk, other, false, onThis, onOther);
}

double Circle::DistDisk(Circle& other, SMat* onThis, SMat* onOther) {
  if (!other.m_bDisk) return DistCircle(other, onThis, onOther);
  return DiskDistance(*this, m_bDisk, other, true, onThis, onOther);
}

double Circle::DistDisk(Segment& s, SMat* onCircle, SMat* onSegment) {
  bool one = true;
  SMat P[2], L[2];
  double const d = FindNearestPoints(s, &one, P, L, true);
  auto answer = [&](SMat const& p, SMat const& q, double dist) {
    if (onCircle) *onCircle = p;
    if (onSegment) *onSegment = q;
    return dist;
  };
  const SMat start = s.origin, end = s.GetQ();
  double const t0 = s.FindPtToLineProjection(L[0]);
  if (d < kNoValue && s.IsInRangeParam(t0)) return answer(P[0], L[0], d);
  SMat q;
  if (m_bDisk) {
    // The distance to a disk is convex along the line: off the segment, its least value
    // there is at the end on the side of the line's nearest point.
    SMat const& e = t0 < 0 ? start : end;
    double const de = FindNearestDiscPoint(e, q);
    return answer(q, e, de);
  }
  // A ring: the least of the line's other extremum, when it lies on the segment, and the ends.
  double best = FindNearestPoint(start, q);
  SMat bp = q, bq = start;
  double const de = FindNearestPoint(end, q);
  if (de < best) best = de, bp = q, bq = end;
  if (!one && d < kNoValue && s.IsInRangeParam(s.FindPtToLineProjection(L[1]))) {
    double const d1 = P[1].Dist(L[1]);
    if (d1 <= best) best = d1, bp = P[1], bq = L[1];
  }
  return answer(bp, bq, best);
}

bool Circle::IsCloserThan(Segment& s, double t) {
  return DistDisk(s, nullptr, nullptr) < t;
}

bool Circle::IsCloserThan(Circle& other, double t) {
  if (origin.Dist(other.origin) > AbsRadius() + std::fabs(other.m_dRadius) + t) return false;
  return t > DistDisk(other, nullptr, nullptr);
}

double Circle::DistConical(Ray& line, double angle, DistContext* ctx) {
  PositiveRadius positive(*this);
  CircleSolver solver(this);
  return solver.DistConicalToLine(line, angle, ctx);
}

}  // namespace Qz
