#pragma once
// The closest points of two segments given as start, unit direction and length: the steps
// that Segment's distances and the triangle's sides share (not installed). A triangle's side
// is measured without building a Segment, whose constructor only repeats the normalisation.
#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>

namespace Qz::internal {

// v clamped to [0, hi].
inline double ClampTo(double v, double hi) {
  return v < 0 ? 0 : (v > hi ? hi : v);
}

// Below this squared sine of the angle between the directions the closed form of the nearest
// parameters is left for the measure in the frame of the first segment: the closed form
// divides by the squared sine, and its distance loses about eps L / sin (L the segments'
// extent), which is 1e-14 L at this bound.
inline constexpr double kNearlyParallelSin2 = 1e-4;

// The nearly parallel case of ClosestParams, measured in the frame of the first segment
// (segment_dist.cpp).
void ClosestParamsNearlyParallel(SMat const& p1, SMat const& d, double l1, SMat const& p2,
                                 SMat const& e, double l2, double& s, double& t);

// Closest points of the segments p1 + s d (s in [0, l1]) and p2 + t e (t in [0, l2]), d and
// e of unit length, l1 and l2 at least 1e-10. Directions well apart take the closed form of
// the minimum of a convex quadratic over a rectangle: the line solution for s, then t for
// that s; when t has to be clamped, s is recomputed for the clamped t. Nearly parallel ones
// are measured in the frame of the first segment.
[[gnu::always_inline]] inline void ClosestParams(SMat const& p1, SMat const& d, double l1,
                                                 SMat const& p2, SMat const& e, double l2,
                                                 double& s, double& t) {
  SMat n;
  n.CrossProd(d, e);
  // The squared sine through the cross product, which keeps its accuracy near parallel.
  double const denom = n.SquareNorm();
  if (!(denom > kNearlyParallelSin2)) {
    ClosestParamsNearlyParallel(p1, d, l1, p2, e, l2, s, t);
    return;
  }
  const SMat r = p1 - p2;
  double const b = d.Prod(e), c = d.Prod(r), f = e.Prod(r);
  s = ClampTo((b * f - c) / denom, l1);
  t = b * s + f;
  if (t < 0) {
    t = 0;
    s = ClampTo(-c, l1);
  } else if (t > l2) {
    t = l2;
    s = ClampTo(b * l2 - c, l1);
  }
}

// The parameter of the point of the segment o + u d (u in [0, l]) nearest to p, that point
// into f (o itself and o + l d at the clamps), as Segment::FindNearestPoint.
[[gnu::always_inline]] inline double NearestParam(SMat const& o, SMat const& d, double l,
                                                  SMat const& p, SMat& f) {
  double c = d.Prod(p - o);
  if (c > l) {
    c = l;
    f = o + l * d;
  } else if (c < 0) {
    c = 0;
    f = o;
  } else {
    f = o + c * d;
  }
  return c;
}

// The closest points a and b of two segments (start, unit direction, length), with their
// parameters in length units. A segment shorter than 1e-10 counts as its start point.
[[gnu::always_inline]] inline void ClosestPoints(SMat const& o1, SMat const& d1, double l1,
                                                 SMat const& o2, SMat const& d2, double l2, SMat& a,
                                                 SMat& b, double& s, double& t) {
  bool const thisPoint = l1 < kTol, otherPoint = l2 < kTol;
  if (!thisPoint && !otherPoint) {
    ClosestParams(o1, d1, l1, o2, d2, l2, s, t);
    a = o1 + s * d1;
    b = o2 + t * d2;
  } else if (otherPoint && !thisPoint) {
    b = o2;
    t = 0;
    s = NearestParam(o1, d1, l1, b, a);
  } else if (thisPoint && !otherPoint) {
    a = o1;
    s = 0;
    t = NearestParam(o2, d2, l2, a, b);
  } else {
    a = o1;
    b = o2;
    s = t = 0;
  }
}

}  // namespace Qz::internal
