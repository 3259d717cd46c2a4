#pragma once
// RangeScalar: one closed interval [min, max] of doubles, as a multi-range keeps one per
// index. An interval with min > max is empty; the full interval is the whole real line.
#include <limits>

#include <zumbra/export.h>

namespace Qz {

class ZUMBRA_API RangeScalar {
 public:
  // Empty.
  RangeScalar() = default;
  // [min, max] as given (empty when min > max).
  RangeScalar(double min, double max) : m_dMin(min), m_dMax(max) {}

  void Set(double min, double max) { m_dMin = min, m_dMax = max; }
  // The whole real line, from -infinity to +infinity.
  void SetFull() {
    m_dMin = -std::numeric_limits<double>::infinity();
    m_dMax = std::numeric_limits<double>::infinity();
  }
  void SetEmpty() { *this = RangeScalar(); }
  bool IsFull() const {
    return m_dMin == -std::numeric_limits<double>::infinity() &&
           m_dMax == std::numeric_limits<double>::infinity();
  }
  bool IsEmpty() const { return m_dMin > m_dMax; }
  // min - tol <= x <= max + tol
  bool In(double x, double tol = 0) const { return x >= m_dMin - tol && x <= m_dMax + tol; }

  double GetMin() const { return m_dMin; }
  double GetMax() const { return m_dMax; }
  bool operator==(RangeScalar const& r) const { return m_dMin == r.m_dMin && m_dMax == r.m_dMax; }
  bool operator!=(RangeScalar const& r) const { return !(*this == r); }

 private:
  double m_dMin = std::numeric_limits<double>::infinity();
  double m_dMax = -std::numeric_limits<double>::infinity();
};

}  // namespace Qz
