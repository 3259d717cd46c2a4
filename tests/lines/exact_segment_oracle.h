#pragma once
// Segment distances computed exactly in rational arithmetic from the very doubles a test
// hands to the library: the oracle for cases where a floating-point oracle is no better than
// the routine it checks (nearly parallel segments, tiny offsets). Header-only, on Boost's
// rational numbers.
#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <zumbra/linalg/smat.h>

namespace QzTest {

using Q = boost::multiprecision::cpp_rational;

struct QVec {
  Q x, y, z;
  QVec() = default;
  QVec(Q a, Q b, Q c) : x(std::move(a)), y(std::move(b)), z(std::move(c)) {}
  explicit QVec(Qz::SMat const& p) : x(p.x), y(p.y), z(p.z) {}
  QVec operator+(QVec const& o) const { return {x + o.x, y + o.y, z + o.z}; }
  QVec operator-(QVec const& o) const { return {x - o.x, y - o.y, z - o.z}; }
  QVec operator*(Q const& s) const { return {x * s, y * s, z * s}; }
  Q Dot(QVec const& o) const { return x * o.x + y * o.y + z * o.z; }
};

inline Q Clamp01(Q const& t) {
  return t < 0 ? Q(0) : (t > 1 ? Q(1) : t);
}

// Squared distance from p to the closed segment a b (its point a when a == b).
inline Q SqDist(QVec const& p, QVec const& a, QVec const& b) {
  const QVec e = b - a;
  const Q l2 = e.Dot(e);
  const Q t = l2 == 0 ? Q(0) : Q(Clamp01((p - a).Dot(e) / l2));
  const QVec d = p - (a + e * t);
  return d.Dot(d);
}

// Squared distance between the closed segments a0 a1 and b0 b1: the interior critical pair
// when the directions are not parallel and it lies on both, else the best end to segment.
inline Q SqDist(QVec const& a0, QVec const& a1, QVec const& b0, QVec const& b1) {
  Q best =
      std::min({SqDist(a0, b0, b1), SqDist(a1, b0, b1), SqDist(b0, a0, a1), SqDist(b1, a0, a1)});
  const QVec d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  const Q a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), d = d1.Dot(r), e = d2.Dot(r);
  const Q den = a * c - b * b;
  if (den != 0) {
    const Q s = (b * e - c * d) / den, t = (a * e - b * d) / den;
    if (s >= 0 && s <= 1 && t >= 0 && t <= 1) {
      const QVec w = (a0 + d1 * s) - (b0 + d2 * t);
      best = std::min(best, Q(w.Dot(w)));
    }
  }
  return best;
}

inline double Root(Q const& q) {
  return std::sqrt(q.convert_to<double>());
}

// A distance divided by `unit`, for coordinates whose squares do not exist in double.
inline double Root(Q const& q, double unit) {
  const Q u(unit);
  return std::sqrt(Q(q / (u * u)).convert_to<double>());
}

// Distance from p to the segment a b, and between the segments a0 a1 and b0 b1.
inline double ExactDist(Qz::SMat const& p, Qz::SMat const& a, Qz::SMat const& b) {
  return Root(SqDist(QVec(p), QVec(a), QVec(b)));
}
inline double ExactDist(Qz::SMat const& a0, Qz::SMat const& a1, Qz::SMat const& b0,
                        Qz::SMat const& b1) {
  return Root(SqDist(QVec(a0), QVec(a1), QVec(b0), QVec(b1)));
}
inline double ExactDistIn(double unit, Qz::SMat const& p, Qz::SMat const& a, Qz::SMat const& b) {
  return Root(SqDist(QVec(p), QVec(a), QVec(b)), unit);
}
inline double ExactDistIn(double unit, Qz::SMat const& a0, Qz::SMat const& a1, Qz::SMat const& b0,
                          Qz::SMat const& b1) {
  return Root(SqDist(QVec(a0), QVec(a1), QVec(b0), QVec(b1)), unit);
}

}  // namespace QzTest
