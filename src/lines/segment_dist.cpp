// The distances of a segment: to a point, to a line and to another segment, with their nearest
// points and records.
#include <zumbra/lines/segment.h>

#include <cmath>
#include <limits>

#include "linalg/linalg_internal.h"
#include "lines/segment_closest.h"

namespace Qz {

namespace internal {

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
  double const extent = std::fmax(r.GetMaxAbsCoord(), std::fmax(l1, l2));
  if (extent > 1e100) {
    double const k = std::ldexp(1.0, -std::ilogb(extent));
    ClosestParamsNearlyParallel(SMat(0, 0, 0), d, l1 * k, r * k, e, l2 * k, s, t);
    s /= k, t /= k;
    return;
  }
  double const b = d.Prod(e), s0 = d.Prod(r);
  const SMat w0 = r - s0 * d, m = e - b * d;
  double const mm = m.SquareNorm(), w0m = w0.Prod(m), ee = b * b + mm;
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
  double const tie = 8 * std::numeric_limits<double>::epsilon() * (r.GetMaxAbsCoord() + l1 + l2);
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double gv[7], best = kNone;
  for (int k = 0; k < n; ++k) {
    double const x = cand[k];
    if (!(x >= 0 && x <= l2)) {
      gv[k] = kNone;  // beyond the other segment: its end stands for it
      continue;
    }
    gv[k] = g(x);
    if (gv[k] < best) best = gv[k];
  }
  double const limit = std::sqrt(best) + tie;
  s = kNone;
  t = 0;
  for (int k = 0; k < n; ++k) {
    if (!(gv[k] <= limit * limit)) continue;
    double const x = cand[k], y = ClampTo(s0 + x * b, l1);
    if (y < s) s = y, t = x;
  }
  if (!(s <= l1)) s = ClampTo(s0, l1), t = 0;  // nothing admitted: input that is not a number
}

}  // namespace internal

namespace {

// The code of a parameter t against a segment of length len, at 1e-10.
Segment::ELocn ParamCode(double t, double len) {
  if (t < -kTol) return Segment::eSegBefore;
  if (std::fabs(t) < kTol) return Segment::eSegStart;
  if (std::fabs(t - len) < kTol) return Segment::eSegEnd;
  if (t < len) return Segment::eSegInner;
  return Segment::eSegAfter;
}

// The position of the carrier lines of two segments of unit directions da and db whose
// starts differ by w (the second's minus the first's), as Ray::SquareDist gives it: parallel
// when the directions' cross product is below 1e-10, then coincident or parallel by the
// squared distance between the lines; otherwise meeting or skew by the squared distance
// along the common normal.
Ray::ELinePosn CarrierPosition(SMat const& da, SMat const& db, SMat const& w) {
  SMat n;
  n.CrossProd(da, db);
  double const nn = n.SquareNorm();
  if (nn < kTol * kTol) {
    // The part of w across the lines, not |w|^2 - u^2, which cancels for far-apart origins.
    const SMat across = w - w.Prod(db) * db;
    return across.SquareNorm() <= kTol ? Ray::ePosnCoincident : Ray::ePosnParallel;
  }
  // h^2 / nn <= 1e-10 without the division (nn is at least 1e-20 here).
  double const h = w.Prod(n);
  return h * h <= kTol * nn ? Ray::ePosnIntersect : Ray::ePosnSkew;
}

void FillRecord(SegmentPoint& rec, double param, double len) {
  rec.m_dParam = param;
  rec.m_eLocn = ParamCode(param, len);
  rec.m_dLength = len;
}

// The segment with its points times k (a power of two): the same direction, the length times k.
Segment Scaled(Segment const& s, double k) {
  Segment r;
  r.origin = s.origin * k;
  r.direction = s.direction;
  r.length = s.length * k;
  return r;
}

// The scale of a query on the segment and the further points whose differences overflow: 1
// while their coordinates stay within kScaledExtent (or are not numbers).
double QueryScale(Segment const& s, SMat const& a, SMat const& b) {
  const SMat q = s.GetQ();
  if (internal::WithinScaledExtent(s.origin, q, a, b)) return 1;
  return internal::ExtentScale(internal::Extent({&s.origin, &q, &a, &b}));
}

// A record measured at scale k, brought back: its parameter, and the code of that parameter
// against the unscaled length.
void UnscaleRecord(SegmentPoint& rec, double k, double len) {
  FillRecord(rec, rec.m_dParam / k, len);
}

// The distances at a power-of-two scale, for coordinates whose differences overflow: false
// (nothing written) when no scale helps. Out of line and cold, so that the queries keep their
// registers for the common case.
[[gnu::cold, gnu::noinline]] bool ScaledDist(Segment const& s, SMat const& p, SMat* nearest,
                                             SegmentPoint* rec, double& d) {
  double const k = QueryScale(s, p, p);
  if (k == 1) return false;
  SMat f;
  d = Scaled(s, k).Dist(p * k, &f, rec) / k;
  if (nearest) *nearest = f / k;
  if (rec) UnscaleRecord(*rec, k, s.length);
  return true;
}

[[gnu::cold, gnu::noinline]] bool ScaledDistSegm(Segment const& s, Segment const& other,
                                                 SMat* onThis, SMat* onOther, SegmentPoint* rec,
                                                 double& d) {
  double const k = QueryScale(s, other.origin, other.GetQ());
  if (k == 1) return false;
  SMat a, b;
  d = Scaled(s, k).DistSegm(Scaled(other, k), &a, &b, rec) / k;
  if (onThis) *onThis = a / k;
  if (onOther) *onOther = b / k;
  if (rec) UnscaleRecord(rec[0], k, s.length), UnscaleRecord(rec[1], k, other.length);
  return true;
}

// A square beyond the range of double is +inf.
[[gnu::cold, gnu::noinline]] bool ScaledSquareDistSegment(Segment const& s, Segment const& other,
                                                          SMat* onThis, SMat* onOther, double& d2) {
  double const k = QueryScale(s, other.origin, other.GetQ());
  if (k == 1) return false;
  SMat a, b;
  d2 = Scaled(s, k).SquareDistSegment(Scaled(other, k), &a, &b) / k / k;
  if (onThis) *onThis = a / k;
  if (onOther) *onOther = b / k;
  return true;
}
}  // namespace

double Segment::Dist(SMat const& p, SMat* nearest, SegmentPoint* rec) const {
  const SMat w = p - origin;
  double const c = direction.Prod(w);
  // The one difference that can overflow where the answer does not is w = p - P, and c is
  // not finite whenever w is not (an infinite component meets a zero one of the direction
  // as NaN): one test. (The point's difference from its nearest point overflows only for a
  // distance beyond double, which SafeNorm answers +inf.)
  if (!std::isfinite(c)) [[unlikely]] {
    // Coordinates whose differences would overflow: measured at a power-of-two scale, so
    // that a distance within the range of double comes back finite.
    double d;
    if (ScaledDist(*this, p, nearest, rec, d)) return d;
  }
  if (length < kTol) [[unlikely]] {
    // A point-like segment: its direction may be any short difference, so only P counts.
    if (nearest) *nearest = origin;
    if (rec) FillRecord(*rec, 0, length);
    return w.SafeNorm();
  }
  // The foot's parameter clamped to the segment, and one expression for the nearest point:
  // P + 0 d is P and P + length d is GetQ(), so the ends come out as they would by name. NaN
  // stays NaN (its record is after, as ParamCode answers it).
  double const u = c < 0 ? 0 : (c > length ? length : c);
  const SMat f = origin + u * direction;
  if (rec) {
    rec->m_dParam = u;
    rec->m_eLocn = c < 0 ? eSegStart : (c > length ? eSegEnd : ParamCode(c, length));
    rec->m_dLength = length;
  }
  if (nearest) *nearest = f;
  return (p - f).SafeNorm();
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
  if (dist) *dist = (p - f).SafeNorm();
  return c;
}

double Segment::SquareDist(Ray const& line, SMat* onThis, SMat* onLine, SegmentPoint* rec) const {
  SMat a;
  SMat foot;
  Ray::ELinePosn posn = ePosnNotSet;
  double const d2 = Ray::SquareDist(line, &a, &foot, nullptr, &posn);
  bool const parallel = posn != ePosnSkew && posn != ePosnIntersect;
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
    double const dp = (origin - foot).SafeNorm(), dq = (q - fq).SafeNorm();
    double const tie = 8 * std::numeric_limits<double>::epsilon() *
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
    double const l = (a - line.origin).Prod(line.direction);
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
  double const d2 = SquareDist(line, &a, &b, rec);
  if (onThis) *onThis = a;
  if (onLine) *onLine = b;
  // A square beyond the range of double (distances past 1e145 or below 1e-145): the
  // distance is taken from the two points instead.
  if (d2 > 1e-290 && d2 < 1e290) return std::sqrt(d2);
  return (a - b).SafeNorm();
}

namespace {

// Squared distance from x to the carrier line of s (unit direction), from the part of x - P
// across the line: |w|^2 - (w.d)^2 would lose it to cancellation (1e-7 off a line 1e4 long
// passed for 1e-10).
inline double SquareOffLine(Segment const& s, SMat const& x) {
  const SMat w = x - s.origin;
  return (w - w.Prod(s.direction) * s.direction).SquareNorm();
}

}  // namespace

double Segment::DistSegm(Segment const& other, SMat* onThis, SMat* onOther,
                         SegmentPoint* rec) const {
  // The closest points are reached through the difference of the starts and the unit
  // directions alone: only that difference can overflow where the answer does not. Its sum
  // is finite whenever it is (and overflows only for coordinates that the scale takes
  // anyway): one test.
  const SMat r = origin - other.origin;
  if (!std::isfinite(r.x + r.y + r.z)) [[unlikely]] {
    double d;
    if (ScaledDistSegm(*this, other, onThis, onOther, rec, d)) return d;
  }
  SMat a, b;
  double s, t;
  internal::ClosestPoints(origin, direction, length, other.origin, other.direction, other.length, a,
                          b, s, t);
  if (rec) {
    const Ray::ELinePosn posn = length >= kTol && other.length >= kTol
                                    ? CarrierPosition(direction, other.direction, -r)
                                    : ePosnNotSet;
    FillRecord(rec[0], s, length);
    FillRecord(rec[1], t, other.length);
    rec[1].m_ePosn = posn;
  }
  if (onThis) *onThis = a;
  if (onOther) *onOther = b;
  return (a - b).SafeNorm();
}

double Segment::SquareDistSegment(Segment const& other, SMat* onThis, SMat* onOther) const {
  // One test, as in DistSegm: the sum of the starts' difference is finite whenever it is.
  const SMat r = origin - other.origin;
  if (!std::isfinite(r.x + r.y + r.z)) [[unlikely]] {
    double d2;
    if (ScaledSquareDistSegment(*this, other, onThis, onOther, d2)) return d2;
  }
  // A segment lying on this one (both ends within 1e-10 of the carrier line and of the
  // segment's extent) answers 0 at its start.
  if (length >= kTol && other.length >= kTol && SquareOffLine(*this, other.origin) <= kTol * kTol) {
    const SMat q = other.GetQ();
    double const u = direction.Prod(other.origin - origin), v = direction.Prod(q - origin);
    if (u >= -kTol && u <= length + kTol && v >= -kTol && v <= length + kTol &&
        SquareOffLine(*this, q) <= kTol * kTol) {
      if (onThis) *onThis = other.origin;
      if (onOther) *onOther = other.origin;
      return 0;
    }
  }
  SMat a, b;
  double s, t;
  internal::ClosestPoints(origin, direction, length, other.origin, other.direction, other.length, a,
                          b, s, t);
  if (onThis) *onThis = a;
  if (onOther) *onOther = b;
  return a.DistSquare(b);
}

}  // namespace Qz
