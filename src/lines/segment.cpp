#include <zumbra/lines/segment.h>

#include <cmath>
#include <limits>

#include <zumbra/frames/frame.h>
#include <zumbra/suite/base/range.h>

namespace Qz {

namespace {

// The code of a parameter t against a segment of length len, at 1e-10.
Segment::ELocn ParamCode(double t, double len) {
  if (t < -kTol) return Segment::eSegBefore;
  if (std::fabs(t) < kTol) return Segment::eSegStart;
  if (std::fabs(t - len) < kTol) return Segment::eSegEnd;
  if (t < len) return Segment::eSegInner;
  return Segment::eSegAfter;
}

double Clamp(double v, double hi) {
  return v < 0 ? 0 : (v > hi ? hi : v);
}

// |v| without the overflow of its squared norm: valid coordinates reach 1e306, whose squares
// do not exist in double, and differences below 1e-154 would square to nothing.
inline double Length(SMat const& v) {
  const double n2 = v.SquareNorm();
  if (n2 > 1e-290 && n2 < 1e290) return std::sqrt(n2);
  const double m = v.GetMaxAbsCoord();
  if (!(m > 0) || !std::isfinite(m)) return m;
  return m * (v / m).Norm();
}

// Below this squared sine of the angle between the directions the closed form of the nearest
// parameters is left for the measure in the frame of the first segment: the closed form
// divides by the squared sine, and its distance loses about eps L / sin (L the segments'
// extent), which is 1e-14 L at this bound.
constexpr double kNearlyParallelSin2 = 1e-4;

// Nearly parallel segments, measured in the frame of the first: the point of the other at t
// lies at s(t) = s0 + t b along the first and w(t) = w0 + t m across it, so that its squared
// distance from the first, g(t) = out(s)^2 + |w|^2 with out(s) the part of s outside
// [0, l1], is a convex piecewise quadratic. Its minimum over [0, l2] lies at an end, where s
// crosses 0 or l1, or at the vertex of a piece: g is evaluated at each of them. The across
// part is formed from the coordinates directly, not through the nearest points of the two
// carrier lines, so the distance is right to the rounding of the coordinates whatever the
// angle. Pairs whose distances differ by no more than that rounding count as equal, and the
// one nearest the first segment's start wins: parallel overlapping segments give the pair
// at the first segment's start, or as near it as the overlap allows.
[[gnu::noinline]] void ClosestParamsNearlyParallel(SMat const& p1, SMat const& d, double l1,
                                                   SMat const& p2, SMat const& e, double l2,
                                                   double& s, double& t) {
  SMat r = p2 - p1;
  // The squared distances below overflow for extents beyond 1e154: such a pair is measured
  // at a power-of-two scale, which changes no digit of the parameters.
  const double extent = std::fmax(r.GetMaxAbsCoord(), std::fmax(l1, l2));
  if (extent > 1e100) {
    const double k = std::ldexp(1.0, -std::ilogb(extent));
    ClosestParamsNearlyParallel(SMat(0, 0, 0), d, l1 * k, r * k, e, l2 * k, s, t);
    s /= k, t /= k;
    return;
  }
  const double b = d.Prod(e), s0 = d.Prod(r);
  const SMat w0 = r - s0 * d, m = e - b * d;
  const double mm = m.SquareNorm(), w0m = w0.Prod(m), ee = b * b + mm;
  auto g = [&](double x) {
    const double y = s0 + x * b;
    const double out = y < 0 ? -y : (y > l1 ? y - l1 : 0);
    return out * out + (w0 + x * m).SquareNorm();
  };
  double cand[7];
  int n = 0;
  cand[n++] = 0, cand[n++] = l2;
  if (b != 0) cand[n++] = -s0 / b, cand[n++] = (l1 - s0) / b;  // s crosses 0, l1
  if (mm > 0) cand[n++] = -w0m / mm;                           // abeam of the first
  if (ee > 0) {
    cand[n++] = -(s0 * b + w0m) / ee;         // nearest to its start
    cand[n++] = -((s0 - l1) * b + w0m) / ee;  // nearest to its end
  }
  // The rounding of the across part, in distance: a few ulps of the extent measured.
  const double tie = 8 * std::numeric_limits<double>::epsilon() * (r.GetMaxAbsCoord() + l1 + l2);
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double gv[7], best = kNone;
  for (int k = 0; k < n; ++k) {
    const double x = cand[k];
    if (!(x >= 0 && x <= l2)) {
      gv[k] = kNone;  // beyond the other segment: its end stands for it
      continue;
    }
    gv[k] = g(x);
    if (gv[k] < best) best = gv[k];
  }
  const double limit = std::sqrt(best) + tie;
  s = kNone;
  t = 0;
  for (int k = 0; k < n; ++k) {
    if (!(gv[k] <= limit * limit)) continue;
    const double x = cand[k], y = Clamp(s0 + x * b, l1);
    if (y < s) s = y, t = x;
  }
  if (!(s <= l1)) s = Clamp(s0, l1), t = 0;  // nothing admitted: input that is not a number
}

// Closest points of the segments p1 + s d (s in [0, l1]) and p2 + t e (t in [0, l2]), d and
// e of unit length, l1 and l2 at least 1e-10. Directions well apart take the closed form of
// the minimum of a convex quadratic over a rectangle: the line solution for s, then t for
// that s; when t has to be clamped, s is recomputed for the clamped t. Nearly parallel ones
// are measured in the frame of the first segment (above).
[[gnu::always_inline]] inline void ClosestParams(SMat const& p1, SMat const& d, double l1,
                                                 SMat const& p2, SMat const& e, double l2,
                                                 double& s, double& t) {
  SMat n;
  n.CrossProd(d, e);
  // The squared sine through the cross product, which keeps its accuracy near parallel.
  const double denom = n.SquareNorm();
  if (!(denom > kNearlyParallelSin2)) {
    ClosestParamsNearlyParallel(p1, d, l1, p2, e, l2, s, t);
    return;
  }
  const SMat r = p1 - p2;
  const double b = d.Prod(e), c = d.Prod(r), f = e.Prod(r);
  s = Clamp((b * f - c) / denom, l1);
  t = b * s + f;
  if (t < 0) {
    t = 0;
    s = Clamp(-c, l1);
  } else if (t > l2) {
    t = l2;
    s = Clamp(b * l2 - c, l1);
  }
}

// The position of the carrier lines of two segments of unit direction, as Ray::SquareDist
// gives it: parallel when the directions' cross product is below 1e-10, then coincident or
// parallel by the squared distance between the lines; otherwise meeting or skew by the
// squared distance along the common normal.
Ray::ELinePosn CarrierPosition(Ray const& a, Ray const& b) {
  SMat n;
  n.CrossProd(a.direction, b.direction);
  const SMat w = b.origin - a.origin;
  const double nn = n.SquareNorm();
  if (nn < kTol * kTol) {
    // The part of w across the lines, not |w|^2 - u^2, which cancels for far-apart origins.
    const SMat across = w - w.Prod(b.direction) * b.direction;
    return across.SquareNorm() <= kTol ? Ray::ePosnCoincident : Ray::ePosnParallel;
  }
  const double h = w.Prod(n);
  return h * h / nn <= kTol ? Ray::ePosnIntersect : Ray::ePosnSkew;
}

void FillRecord(SegmentPoint& rec, double param, double len) {
  rec.m_dParam = param;
  rec.m_eLocn = ParamCode(param, len);
  rec.m_dLength = len;
}

}  // namespace

// --- SegmentPoint -------------------------------------------------------------------------

void SegmentPoint::Reset() {
  m_eLocn = Segment::eSegNone;
  m_dParam = kNoValue;
  m_dLength = 0;
  m_ePosn = Ray::ePosnNotSet;
  m_bParallel = false;
}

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
  length = 1;
  direction.x = 1;
}

void Segment::Set(SMat const& p, SMat const& q) {
  origin = p;
  SetQ(q);
}

bool Segment::SetQ(SMat const& q, bool /*unused*/) {
  direction = q - origin;
  length = Length(direction);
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
  const SMat v = p - origin;
  const double a = v.Prod(direction);
  if (std::fabs(std::fabs(a) - v.Norm()) > tol) return eSegOffLine;
  if (a > length + tol) return eSegAfter;
  if (a < -tol) return eSegBefore;
  if (tol < a && a < length - tol) return eSegInner;
  if (a < tol) return eSegStart;
  return eSegEnd;
}

Segment::ELocn Segment::GetPointLocation(double t, double tol) const {
  if (t < -tol) return eSegBefore;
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
  const ELocn a = GetLocation(other.origin, kTol);
  if (a < eSegInner || a > 4) return false;
  return GetLocation(other.GetQ(), kTol) < 5;
}

bool Segment::IsNormal(SMat* p1, SMat* p2) const {
  if (!p1 || !p2) return true;
  const double x = (*p2 - *p1).Prod(direction);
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

// --- distances ----------------------------------------------------------------------------

double Segment::Dist(SMat const& p, SMat* nearest, SegmentPoint* rec) const {
  if (length < kTol) {
    // A point-like segment: its direction may be any short difference, so only P counts.
    if (nearest) *nearest = origin;
    if (rec) FillRecord(*rec, 0, length);
    return Length(p - origin);
  }
  const double c = direction.Prod(p - origin);
  if (rec) FillRecord(*rec, c, length);
  SMat f;
  if (c < 0) {
    f = origin;
    if (rec) rec->m_eLocn = eSegStart, rec->m_dParam = 0;
  } else if (c > length) {
    f = GetQ();
    if (rec) rec->m_eLocn = eSegEnd, rec->m_dParam = length;
  } else {
    f = origin + c * direction;
  }
  if (nearest) *nearest = f;
  return Length(p - f);
}

double Segment::FindNearestPoint(SMat const& p, SMat* nearest, double* dist) const {
  double c = direction.Prod(p - origin);
  SMat f;
  if (c > length) {
    c = length;
    f = GetQ();
  } else if (c < 0) {
    c = 0;
    f = origin;
  } else {
    f = origin + c * direction;
  }
  if (nearest) *nearest = f;
  if (dist) *dist = Length(p - f);
  return c;
}

double Segment::SquareDist(Ray const& line, SMat* onThis, SMat* onLine, SegmentPoint* rec) const {
  SMat a;
  SMat foot;
  Ray::ELinePosn posn = ePosnNotSet;
  const double d2 = Ray::SquareDist(line, &a, &foot, nullptr, &posn);
  const bool parallel = posn != ePosnSkew && posn != ePosnIntersect;
  if (rec && rec[1].m_bParallel && parallel) {
    if (onThis) *onThis = a;
    if (onLine) *onLine = foot;
    rec[1].m_ePosn = posn;
    return d2;
  }
  double g = length < kTol ? 0.0 : (a - origin).Prod(direction);
  double result = d2;
  if (parallel && length >= kTol) {
    // Lines answered as parallel are parallel within 1e-10, or meet beyond the range of
    // double: the nearer end is the answer (within length 1e-10 of it in the first case,
    // exactly in the second), P unless Q is nearer by more than rounding.
    SMat fq;
    const SMat q = GetQ();
    line.SquareDist(origin, &foot);
    line.SquareDist(q, &fq);
    const double dp = Length(origin - foot), dq = Length(q - fq);
    const double tie = 8 * std::numeric_limits<double>::epsilon() *
                       ((origin - line.origin).GetMaxAbsCoord() + length);
    if (dq + tie < dp) {
      a = q, g = length, foot = fq, result = dq * dq;
    } else {
      a = origin, g = 0, result = dp * dp;
    }
  } else if (length < kTol || g < 0 || g > length) {
    if (g > length && length >= kTol) {
      a = GetQ();
      g = length;
    } else {
      a = origin;
      g = 0;
    }
    result = line.SquareDist(a, &foot);
  }
  if (onThis) *onThis = a;
  if (rec) {
    const double l = (a - line.origin).Prod(line.direction);
    foot = line.origin + l * line.direction;
    FillRecord(rec[0], g, length);
    rec[1].m_dParam = l;
    rec[1].m_eLocn = eSegNone;
    rec[1].m_dLength = kNoValue;
    rec[1].m_ePosn = posn;
  }
  if (onLine) *onLine = foot;
  return result;
}

double Segment::Dist(Ray const& line, SMat* onThis, SMat* onLine, SegmentPoint* rec) const {
  SMat a, b;
  const double d2 = SquareDist(line, &a, &b, rec);
  if (onThis) *onThis = a;
  if (onLine) *onLine = b;
  // A square beyond the range of double (distances past 1e145 or below 1e-145): the
  // distance is taken from the two points instead.
  if (d2 > 1e-290 && d2 < 1e290) return std::sqrt(d2);
  return Length(a - b);
}

namespace {

// Squared distance from x to the carrier line of s (unit direction), from the part of x - P
// across the line: |w|^2 - (w.d)^2 would lose it to cancellation (1e-7 off a line 1e4 long
// passed for 1e-10).
inline double SquareOffLine(Segment const& s, SMat const& x) {
  const SMat w = x - s.origin;
  return (w - w.Prod(s.direction) * s.direction).SquareNorm();
}

// The closest points of two segments, with their parameters in length units. A segment
// shorter than 1e-10 counts as its start point.
inline void ClosestPoints(Segment const& me, Segment const& other, SMat& a, SMat& b, double& s,
                          double& t) {
  const bool thisPoint = me.length < kTol, otherPoint = other.length < kTol;
  if (!thisPoint && !otherPoint) {
    ClosestParams(me.origin, me.direction, me.length, other.origin, other.direction, other.length,
                  s, t);
    a = me.origin + s * me.direction;
    b = other.origin + t * other.direction;
  } else if (otherPoint && !thisPoint) {
    b = other.origin;
    t = 0;
    s = me.FindNearestPoint(b, &a);
  } else if (thisPoint && !otherPoint) {
    a = me.origin;
    s = 0;
    t = other.FindNearestPoint(a, &b);
  } else {
    a = me.origin;
    b = other.origin;
    s = t = 0;
  }
}

}  // namespace

double Segment::DistSegm(Segment const& other, SMat* onThis, SMat* onOther,
                         SegmentPoint* rec) const {
  SMat a, b;
  double s, t;
  ClosestPoints(*this, other, a, b, s, t);
  if (onThis) *onThis = a;
  if (onOther) *onOther = b;
  if (rec) {
    const Ray::ELinePosn posn =
        length >= kTol && other.length >= kTol ? CarrierPosition(*this, other) : ePosnNotSet;
    FillRecord(rec[0], s, length);
    FillRecord(rec[1], t, other.length);
    rec[1].m_ePosn = posn;
  }
  return Length(a - b);
}

double Segment::SquareDistSegment(Segment const& other, SMat* onThis, SMat* onOther) const {
  // A segment lying on this one (both ends within 1e-10 of the carrier line and of the
  // segment's extent) answers 0 at its start.
  if (length >= kTol && other.length >= kTol && SquareOffLine(*this, other.origin) <= kTol * kTol) {
    const SMat q = other.GetQ();
    const double u = direction.Prod(other.origin - origin), v = direction.Prod(q - origin);
    if (u >= -kTol && u <= length + kTol && v >= -kTol && v <= length + kTol &&
        SquareOffLine(*this, q) <= kTol * kTol) {
      if (onThis) *onThis = other.origin;
      if (onOther) *onOther = other.origin;
      return 0;
    }
  }
  SMat a, b;
  double s, t;
  ClosestPoints(*this, other, a, b, s, t);
  if (onThis) *onThis = a;
  if (onOther) *onOther = b;
  return a.DistSquare(b);
}

// --- intersections ------------------------------------------------------------------------

ETri Segment::GetIntesection(Ray const& line, SMat& point, double* t, Ray::ELinePosn* posn) const {
  Ray::ELinePosn pos;
  double par[2] = {0, 0};
  if (direction.IsCollinear(line.direction, kTol)) {
    pos = GetPointLocation(line.origin, kTol) < 4 ? ePosnCoincident : ePosnParallel;
  } else {
    const double d2 = Ray::SquareDist(line, &point, nullptr, par, nullptr);
    pos = std::sqrt(d2) > kTol ? ePosnSkew : ePosnIntersect;
  }
  if (t) {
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
    default:
      return eTriUndefined;
  }
}

ETri Segment::GetIntesection(Segment const& other, SMat& point, SegmentPoint* rec) const {
  double par[2] = {0, 0};
  Ray::ELinePosn posn = ePosnNotSet;
  const ETri r = GetIntesection(static_cast<Ray const&>(other), point, par, &posn);
  if (r != eTriYes) return r;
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
  const double v = direction.Prod(other.origin - origin);
  const double b = direction.Prod(other.GetQ() - origin);
  const Range mine(0, length);
  if (v > b) {
    out.Set(b, v);
    out.Intersect(mine);
    out.Swap();
  } else {
    out.Set(v, b);
    out.Intersect(mine);
  }
  return std::fabs(b - v) > kTol;
}

bool Segment::IntersectCollinear(Segment const& other, Range* r) {
  Range overlap;
  if (!GetCollinearIntersSet(other, &overlap)) return false;
  // The overlap comes reversed for a segment running against this one; cutting needs its
  // ends in increasing order.
  const double v = direction.Prod(other.origin - origin);
  const double b = direction.Prod(other.GetQ() - origin);
  Range cut(0, length);
  if (!cut.Intersect(Range(std::min(v, b), std::max(v, b)))) return false;
  origin += cut.m_min * direction;
  length = cut.GetLength();
  if (r) *r = cut;
  return true;
}

// --- editing ------------------------------------------------------------------------------

double Segment::BreakAtPoint(SMat const& p, Segment& second) {
  const double t = FindNearestPoint(p, &second.origin);
  second.length = length - t;
  length = t;
  second.direction = direction;
  return t;
}

void Segment::SwapDirection() {
  origin = GetQ();
  direction.SwapDirection();
}

void Segment::ProjectToPlane(SMat const& n) {
  SMat q = GetQ();
  origin.ProjectToPlane(n);
  SMat u = n;
  u.Normalize(kTol);
  q -= q.Prod(u) * u;
  Rebuild(q);
}

// --- frames and 2D ------------------------------------------------------------------------

void Segment::To2D(Frame& f, Line& out) const {
  Point2D p;
  f.Project(origin, p, nullptr);
  out.SetPoint(0, p);
  const SMat q = GetQ() - f.GetOrigin();
  out.SetPoint(1, Point2D(q.Prod(f.GetAxis(0)), q.Prod(f.GetAxis(1))));
}

void Segment::ProjectToPlane(Frame& f, Segment2D& out) const {
  Point2D p;
  f.Project(origin, p, nullptr);
  out.origin = p;
  const SMat q = GetQ() - f.GetOrigin();
  out.SetQ(Point2D(q.Prod(f.GetAxis(0)), q.Prod(f.GetAxis(1))));
}

void Segment::ToGlobal(Frame& f, Line const& in) {
  SMat p(in.GetPoint(0).x, in.GetPoint(0).y, 0), q(in.GetPoint(1).x, in.GetPoint(1).y, 0);
  f.ToGlobalVector(p);
  f.ToGlobalVector(q);
  origin = p + f.GetOrigin();
  Rebuild(q + f.GetOrigin());
}

void Segment::ToGlobal(Frame& f) {
  SMat p = origin, q = GetQ();
  f.ToGlobalVector(p);
  f.ToGlobalVector(q);
  origin = p + f.GetOrigin();
  Rebuild(q + f.GetOrigin());
}

void Segment::ToLocal(Frame& f) {
  const SMat o = f.GetOrigin();
  const SMat x = f.GetAxis(0), y = f.GetAxis(1), z = f.GetAxis(2);
  const SMat p = origin - o, q = GetQ() - o;
  origin.Set(p.Prod(x), p.Prod(y), p.Prod(z));
  Rebuild(SMat(q.Prod(x), q.Prod(y), q.Prod(z)));
}

// --- planes -------------------------------------------------------------------------------

Segment::ELocn Segment::GetIntersectionPlane(Plane const& plane, SMat& point, double tol) const {
  if (!IntersectPlane(plane, point, nullptr, tol)) return eSegOffLine;
  return GetLocation(point, tol);
}

Plane::ELocn Segment::GetLocation(Plane const& plane) const {
  const Plane::ELocn a = plane.GetPointLocation(origin, kTol);
  const Plane::ELocn r = plane.GetPointLocation(GetQ(), kTol);
  if (a == r) return a;
  if (a == Plane::ePlOn) return r;
  if (r == Plane::ePlOn) return a;
  return Plane::ePlNone;
}

}  // namespace Qz
