#pragma once
// Table<T>: samples of a function of one variable, the suite's container for tabulations.
// Values are kept in an owned array; positions are either uniform (sample i at
// xFirst + i·step, no array) or explicit (an owned array of positions, allocated the first time
// a position is set or a sample inserted). Every access is checked: an index outside the
// samples reads a default value (a NaN position) and writes nothing.
//
// DoubleBoolPair: a value and a flag, the sample type of adaptive tabulations (the flag of
// sample i there says that the segment from sample i to i + 1 needs no more refinement).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace Qz {

struct DoubleBoolPair {
  double value = 0;
  bool flag = false;
};

template <class T>
class Table {
 public:
  // Capacity an empty table takes on its first insert.
  static constexpr std::int64_t kFirstCapacity = 16;

  // Empty, uniform, first position 0, step 0.
  Table() = default;
  // Deep copies: a table owns its samples.
  Table(Table const& t) { *this = t; }
  Table& operator=(Table const& t) {
    if (this == &t) return *this;
    std::unique_ptr<double[]> xs;
    std::unique_ptr<T[]> values;
    if (t.m_nCapacity > 0) {
      values.reset(new T[t.m_nCapacity]());
      std::copy(t.m_pValues.get(), t.m_pValues.get() + t.m_nCount, values.get());
      if (t.m_pXs) {
        xs.reset(new double[t.m_nCapacity]());
        std::copy(t.m_pXs.get(), t.m_pXs.get() + t.m_nCount, xs.get());
      }
    }
    m_pXs = std::move(xs);
    m_pValues = std::move(values);
    m_xFirst = t.m_xFirst, m_xLast = t.m_xLast, m_step = t.m_step;
    m_nCapacity = t.m_nCapacity, m_nCount = t.m_nCount, m_bUniform = t.m_bUniform;
    return *this;
  }

  // Moves take the samples over; the source is left empty and uniform.
  Table(Table&& t) noexcept { *this = std::move(t); }
  Table& operator=(Table&& t) noexcept {
    if (this == &t) return *this;
    m_pXs = std::move(t.m_pXs);
    m_pValues = std::move(t.m_pValues);
    m_xFirst = t.m_xFirst, m_xLast = t.m_xLast, m_step = t.m_step;
    m_nCapacity = t.m_nCapacity, m_nCount = t.m_nCount, m_bUniform = t.m_bUniform;
    t.m_nCapacity = t.m_nCount = 0;
    t.m_bUniform = true;
    return *this;
  }

  std::int64_t GetCount() const { return m_nCount; }
  std::int64_t GetCapacity() const { return m_nCapacity; }
  bool IsUniform() const { return m_bUniform; }
  double GetXFirst() const { return m_xFirst; }
  double GetXLast() const { return m_xLast; }
  double GetStep() const { return m_step; }
  void SetXFirst(double x) { m_xFirst = x; }
  void SetXLast(double x) { m_xLast = x; }
  // Uniform positions from xFirst in steps of `step`; explicit positions are forgotten.
  void SetUniform(double xFirst, double step) {
    m_pXs.reset();
    m_bUniform = true;
    m_xFirst = xFirst, m_step = step;
    m_xLast = m_nCount > 0 ? xFirst + static_cast<double>(m_nCount - 1) * step : xFirst;
  }

  // Sets the count to n, growing both arrays to capacity n when they are smaller (the samples
  // kept are copied). Samples added by a larger count are default values, their explicit
  // positions 0. False, nothing changed, for a negative n.
  bool SetSize(std::int64_t n) {
    if (n < 0) return false;
    if (n > m_nCapacity) Grow(n);
    for (std::int64_t k = m_nCount; k < n; ++k) {
      m_pValues[k] = T();
      if (m_pXs) m_pXs[k] = 0;
    }
    m_nCount = n;
    return true;
  }

  // Position of sample i; NaN when i is not a sample.
  double GetX(std::int64_t i) const {
    if (i < 0 || i >= m_nCount) return std::numeric_limits<double>::quiet_NaN();
    return m_pXs ? m_pXs[i] : m_xFirst + static_cast<double>(i) * m_step;
  }
  // Gives sample i the position x, making the positions explicit (the uniform ones are
  // written out first). Position 0 also sets xFirst, the last one xLast. False for an i that
  // is not a sample.
  bool SetX(std::int64_t i, double x) {
    if (i < 0 || i >= m_nCount) return false;
    MakeExplicit();
    m_pXs[i] = x;
    if (i == 0) m_xFirst = x;
    if (i == m_nCount - 1) m_xLast = x;
    return true;
  }

  // Value of sample i; a default value when i is not a sample.
  T GetValue(std::int64_t i) const { return i >= 0 && i < m_nCount ? m_pValues[i] : T(); }
  // False, nothing written, for an i that is not a sample.
  bool SetValue(std::int64_t i, T const& v) {
    if (i < 0 || i >= m_nCount) return false;
    m_pValues[i] = v;
    return true;
  }

  // Inserts the sample (x, v) before sample i (i == count appends), shifting the later ones
  // up; positions become explicit. An empty table first takes capacity 16, a full one grows
  // to 2·count − 1 and never to less than count + 1. False for i outside 0..count.
  bool Insert(std::int64_t i, double x, T const& v) {
    if (i < 0 || i > m_nCount) return false;
    MakeExplicit();
    if (m_nCount >= m_nCapacity)
      Grow(m_nCapacity <= 0 ? kFirstCapacity : std::max(2 * m_nCount - 1, m_nCount + 1));
    std::copy_backward(m_pValues.get() + i, m_pValues.get() + m_nCount,
                       m_pValues.get() + m_nCount + 1);
    std::copy_backward(m_pXs.get() + i, m_pXs.get() + m_nCount, m_pXs.get() + m_nCount + 1);
    m_pValues[i] = v;
    m_pXs[i] = x;
    ++m_nCount;
    if (i == 0) m_xFirst = x;
    if (i == m_nCount - 1) m_xLast = x;
    return true;
  }

  // Drops the first k samples; the rest move down and xFirst becomes the old position k.
  // Nothing for k <= 0; k at or beyond the count empties the table (xFirst kept).
  void DropFirst(std::int64_t k) {
    if (k <= 0) return;
    if (k >= m_nCount) {
      m_nCount = 0;
      return;
    }
    m_xFirst = GetX(k);
    std::copy(m_pValues.get() + k, m_pValues.get() + m_nCount, m_pValues.get());
    if (m_pXs) std::copy(m_pXs.get() + k, m_pXs.get() + m_nCount, m_pXs.get());
    m_nCount -= k;
  }

 private:
  // Reallocates both arrays (the positions only when explicit) to `capacity`, keeping the
  // samples.
  void Grow(std::int64_t capacity) {
    std::unique_ptr<T[]> values(new T[capacity]());
    if (m_pValues) std::copy(m_pValues.get(), m_pValues.get() + m_nCount, values.get());
    m_pValues = std::move(values);
    if (m_pXs) {
      std::unique_ptr<double[]> xs(new double[capacity]());
      std::copy(m_pXs.get(), m_pXs.get() + m_nCount, xs.get());
      m_pXs = std::move(xs);
    }
    m_nCapacity = capacity;
  }
  // Writes the uniform positions out into an owned array.
  void MakeExplicit() {
    if (m_pXs) return;
    std::unique_ptr<double[]> xs(new double[std::max<std::int64_t>(m_nCapacity, 1)]());
    for (std::int64_t k = 0; k < m_nCount; ++k) xs[k] = m_xFirst + static_cast<double>(k) * m_step;
    m_pXs = std::move(xs);
    m_bUniform = false;
  }

  std::unique_ptr<double[]> m_pXs;  // explicit positions; null while uniform
  std::unique_ptr<T[]> m_pValues;   // sample values
  double m_xFirst = 0;              // position of the first sample
  double m_xLast = 0;               // position of the last sample
  std::int64_t m_nCapacity = 0;     // allocated elements
  std::int64_t m_nCount = 0;        // used elements
  double m_step = 0;                // spacing of uniform samples
  bool m_bUniform = true;           // sample i at xFirst + i·step
};

}  // namespace Qz
