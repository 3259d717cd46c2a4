#pragma once
// Intervals of reals and of angles on the circle, with location codes.
#include <zumbra/export.h>

namespace Qz {

// A closed interval [m_min, m_max]. m_bSet is false for a range never given values.
// Members do not reorder the ends: a caller that sets (5, 1) has a reversed range, which
// Swap() or Normalize() puts right.
class ZUMBRA_API Range {
 public:
  // Where a value lies against a range (tolerance applied at the ends).
  enum ELocn {
    eLocUndefined = 0,  // the range has no values
    eLocInner = 1,      // strictly between the ends
    eLocStart = 2,      // at the lower end
    eLocEnd = 3,        // at the upper end
    eLocSingle = 4,     // at both ends of a range of length within the tolerance
    eLocBefore = 5,     // below the lower end
    eLocAfter = 6,      // above the upper end
    eLocOutside = 7,    // off an angular range (neither before nor after on the circle)
  };
  // Where a range B lies against this range A (tolerance applied at the ends).
  enum ERangeLocn {
    eRgUndefined = 0,
    eRgInside = 1,        // B strictly inside A
    eRgOverlapStart = 2,  // B covers A's lower end only
    eRgOverlapEnd = 3,    // B covers A's upper end only
    eRgTouchStart = 4,    // B ends at A's lower end
    eRgTouchEnd = 5,      // B starts at A's upper end
    eRgEqual = 6,         // same ends
    eRgContains = 7,      // A strictly inside B
    eRgSameStart = 8,     // B inside A, sharing A's lower end
    eRgSameEnd = 9,       // B inside A, sharing A's upper end
    eRgTouchBoth = 10,    // B touches A at both ends, from outside (angles only)
    eRgBefore = 11,       // B wholly below A
    eRgAfter = 12,        // B wholly above A
    eRgOutside = 13,      // disjoint otherwise, or B covers A sharing one end
  };

  Range() = default;
  Range(double a, double b) : m_min(a), m_max(b), m_bSet(true) {}
  Range(const Range&) = default;
  Range& operator=(const Range&) = default;

  void Set(double a, double b) {
    m_min = a;
    m_max = b;
    m_bSet = true;
  }
  void Copy(const Range& o) { *this = o; }
  // Exchanges the two ends.
  void Swap() {
    double t = m_min;
    m_min = m_max;
    m_max = t;
  }
  // Puts the ends in order.
  void Normalize() {
    if (m_min > m_max) Swap();
  }
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  bool IsSet() const { return m_bSet; }
  double GetLength() const { return m_max - m_min; }
  // min − tol ≤ x ≤ max + tol.
  bool In(double x, double tol = 0.0) const {
    return m_bSet && x >= m_min - tol && x <= m_max + tol;
  }
  // min + tol < x < max − tol.
  bool InOpen(double x, double tol = 0.0) const {
    return m_bSet && x > m_min + tol && x < m_max - tol;
  }
  // This range becomes its intersection with `other`; false (this unchanged) when it is
  // empty or either range has no values.
  bool Intersect(const Range& other);
  // Grows the range to take x in (a range without values becomes [x, x]).
  void Expand(double x);
  // Scales both ends.
  Range& operator*=(double f) {
    m_min *= f;
    m_max *= f;
    return *this;
  }
  bool IsSingleton(double tol = 0.0) const { return m_bSet && m_max - m_min <= tol; }
  // The value at parameter t: min + t·(max − min).
  double GetPoint(double t) const { return m_min + t * (m_max - m_min); }
  // The k-th of the points that divide the range into n equal parts: min + k·(max − min)/n
  // (k = 0 is min, k = n is max); min for n <= 0.
  double GetPoint(int k, int n) const { return n > 0 ? m_min + k * ((m_max - m_min) / n) : m_min; }
  // Moves both ends inwards by d (outwards for a negative d): [min + d, max − d].
  void Narrow(double d) {
    m_min += d;
    m_max -= d;
  }
  // The parameter of x: (x − min) / (max − min); 0 for a singleton.
  double Map(double x) const;
  // x clamped into [a, b].
  static double ToRange(double a, double b, double x) { return x < a ? a : (x > b ? b : x); }
  // x clamped into this range.
  double ToRange(double x) const { return ToRange(m_min, m_max, x); }

  ELocn GetPointLocation(double x, double tol) const;
  ERangeLocn GetRangeLocation(const Range& b, double tol) const;

  double m_min = 0.0;
  double m_max = 0.0;
  bool m_bSet = false;
};

// Two ranges: a box of two coordinates.
struct ZUMBRA_API Range2D {
  Range2D() = default;
  Range2D(const Range& a, const Range& b) : m_r{a, b} {}
  Range& operator[](int i) { return m_r[i & 1]; }
  const Range& operator[](int i) const { return m_r[i & 1]; }
  Range m_r[2];
};

// An arc of angles: from m_min counter-clockwise to m_max (radians). Both ends are kept as
// given; values are compared modulo 2π.
class ZUMBRA_API RangeS1 : public Range {
 public:
  RangeS1() = default;
  RangeS1(double a, double b) : Range(a, b) {}
  void Copy(const RangeS1& o) { *this = o; }
  // The ends (and whether it is set) of a plain range, taken as angles.
  void Copy(const Range& o) { Range::operator=(o); }
  // The arc's opening in [0, 2π].
  double GetOpening() const;
  // eLocInner, eLocStart, eLocEnd, eLocSingle, eLocOutside (or eLocUndefined).
  ELocn GetPointLocation(double angle, double tol) const;
  // Location of arc b against this arc, from where b's ends lie; codes as for ranges,
  // eRgBefore/eRgAfter never arise on the circle.
  ERangeLocn GetRangeLocation(const RangeS1& b, double tol) const;
};

}  // namespace Qz
