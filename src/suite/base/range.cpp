/*
 * Classifies points and intervals against a linear range or an angular one, within a tolerance.
 * Linear location queries sort the ends first, so a reversed range gives the same answer. Angular
 * ones measure everything as an offset from the range's own start, reduced into one turn, and fall
 * back on the linear classification once wrapping has been dealt with. Location queries on an
 * unset range answer undefined.
 */
#include <zumbra/suite/constants.h>
#include <zumbra/suite/base/range.h>

#include <algorithm>
#include <cmath>

namespace Qz {

namespace {

bool Near(double a, double b, double tol) {
  return std::fabs(a - b) <= tol;
}

// Location of [b0, b1] against [a0, a1], both in order.
Range::ERangeLocn LinearLocation(double a0, double a1, double b0, double b1, double tol) {
  if (Near(b0, a0, tol) && Near(b1, a1, tol)) return Range::eRgEqual;
  if (b1 < a0 - tol) return Range::eRgBefore;
  if (b0 > a1 + tol) return Range::eRgAfter;
  // A touch needs B to reach beyond the shared end by more than tol. Against [0, 10], [-5, 0]
  // touches the start, while the single point [0, 0] falls through to the same-start case.
  if (Near(b1, a0, tol) && b0 < a0 - tol) return Range::eRgTouchStart;
  if (Near(b0, a1, tol) && b1 > a1 + tol) return Range::eRgTouchEnd;
  const bool startBefore = b0 < a0 - tol, startAt = Near(b0, a0, tol);
  const bool endAfter = b1 > a1 + tol, endAt = Near(b1, a1, tol);
  const bool startIn = !startBefore && !startAt, endIn = !endAfter && !endAt;
  if (startIn && endIn) return Range::eRgInside;
  if (startAt && endIn) return Range::eRgSameStart;
  if (startIn && endAt) return Range::eRgSameEnd;
  if (startBefore && endAfter) return Range::eRgContains;
  if (startBefore && endIn) return Range::eRgOverlapStart;
  if (startIn && endAfter) return Range::eRgOverlapEnd;
  return Range::eRgOutside;  // covers A and shares one of its ends
}

// Angle reduced into [0, 2π).
double Reduce(double a) {
  double r = std::fmod(a, kTwoPi);
  if (r < 0) r += kTwoPi;
  // A tiny negative remainder plus 2π can round to exactly 2π, which has to become 0 to keep the
  // interval half open.
  if (r >= kTwoPi) r -= kTwoPi;
  return r;
}

}  // namespace

// Ranges that share one value intersect in it: [0, 5] and [5, 9] give [5, 5]. On false this range
// is unchanged.
bool Range::Intersect(const Range& other) {
  if (!m_bSet || !other.m_bSet) return false;
  double lo = std::max(m_min, other.m_min);
  double hi = std::min(m_max, other.m_max);
  if (lo > hi) return false;
  m_min = lo;
  m_max = hi;
  return true;
}

void Range::Expand(double x) {
  if (!m_bSet) {
    Set(x, x);
    return;
  }
  m_min = std::min(m_min, x);
  m_max = std::max(m_max, x);
}

double Range::Map(double x) const {
  double len = m_max - m_min;
  return len == 0 ? 0.0 : (x - m_min) / len;
}

Range::ELocn Range::GetPointLocation(double x, double tol) const {
  if (!m_bSet) return eLocUndefined;
  double lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
  bool atLo = Near(x, lo, tol), atHi = Near(x, hi, tol);
  if (atLo && atHi) return eLocSingle;
  if (atLo) return eLocStart;
  if (atHi) return eLocEnd;
  if (x < lo) return eLocBefore;
  if (x > hi) return eLocAfter;
  return eLocInner;
}

Range::ERangeLocn Range::GetRangeLocation(const Range& b, double tol) const {
  if (!m_bSet || !b.m_bSet) return eRgUndefined;
  return LinearLocation(std::min(m_min, m_max), std::max(m_min, m_max), std::min(b.m_min, b.m_max),
                        std::max(b.m_min, b.m_max), tol);
}

double RangeS1::GetOpening() const {
  double d = m_max - m_min;
  // Caught before reducing, since a full turn would otherwise come out as 0. A maximum below the
  // minimum wraps: from 3π/2 to π/2, d is -π and reduces to π.
  if (d >= kTwoPi) return kTwoPi;
  return Reduce(d);
}

Range::ELocn RangeS1::GetPointLocation(double angle, double tol) const {
  if (!m_bSet) return eLocUndefined;
  double open = GetOpening();
  double rel = Reduce(angle - m_min);
  // An angle just below the start reduces to nearly 2π, so closeness is tested on both sides of
  // the wrap.
  bool atStart = rel <= tol || kTwoPi - rel <= tol;
  bool atEnd = Near(rel, open, tol) || (open >= kTwoPi - tol && atStart);
  // On a full circle start and end coincide and the start is reported; only an opening within tol
  // is a single point.
  if (atStart && atEnd) return open <= tol ? eLocSingle : eLocStart;
  if (atStart) return eLocStart;
  if (atEnd) return eLocEnd;
  return rel < open ? eLocInner : eLocOutside;
}

Range::ERangeLocn RangeS1::GetRangeLocation(const RangeS1& b, double tol) const {
  if (!m_bSet || !b.m_bSet) return eRgUndefined;
  const double open = GetOpening();
  double b0 = Reduce(b.m_min - m_min);
  if (kTwoPi - b0 <= tol) b0 -= kTwoPi;  // a start just before ours is at ours
  const double b1 = b0 + b.GetOpening();
  if (b1 > kTwoPi + tol) {
    // B runs past our start again from behind.
    const double wrapped = b1 - kTwoPi;
    // B starts in the gap behind our end. With open = 2, b0 = 5 and b1 = 7.5, wrapped is about
    // 1.22, so B covers our start and ends inside.
    if (b0 > open + tol) {
      if (wrapped < open - tol) return eRgOverlapStart;
      if (Near(wrapped, open, tol)) return eRgOutside;
      return eRgContains;
    }
    return eRgOutside;
  }
  if (Near(b0, open, tol) && Near(b1, kTwoPi, tol) && open > tol) return eRgTouchBoth;
  if (Near(b1, kTwoPi, tol) && b0 > open + tol) return eRgTouchStart;
  ERangeLocn c = LinearLocation(0.0, open, b0, b1, tol);
  // Before and after mean nothing on a circle.
  if (c == eRgBefore || c == eRgAfter) return eRgOutside;
  return c;
}

}  // namespace Qz
