#pragma once
// Segment distances computed exactly in rational arithmetic from the very doubles a test
// hands to the library: the oracle for cases where a floating-point oracle is no better than
// the routine it checks (nearly parallel segments, tiny offsets). Header-only, on Boost's
// rational numbers.
#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>

#include "common/exact_segments.h"

namespace QzTest {

using Q = boost::multiprecision::cpp_rational;

using QVec = QVecT<Q>;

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
