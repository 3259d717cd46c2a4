#pragma once
// Distances of points, segments and triangles computed exactly in rational arithmetic from
// the very doubles the library is given, with CGAL's exact predicates deciding whether a
// segment or a line meets a triangle: the oracle of the triangle tests. Degenerate triangles
// and segments are measured as what they cover (a segment or a point).
//
// The distances are worked out here rather than taken from CGAL's squared_distance: in the
// CGAL of this platform the segment-to-segment distance comes out wrong for nearly parallel
// segments.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_rational.h>

#include <algorithm>
#include <cmath>

#include "common/exact_segments.h"

namespace QzTest {

using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using Q = CGAL::Exact_rational;

using QVec = QVecT<Q>;

inline bool IsZero(QVec const& v) {
  return CGAL::is_zero(v.x) && CGAL::is_zero(v.y) && CGAL::is_zero(v.z);
}
inline EK::Point_3 ToPoint(QVec const& v) {
  return EK::Point_3(EK::FT(v.x), EK::FT(v.y), EK::FT(v.z));
}

// A possibly degenerate triangle and what it covers: itself, or the segment between its two
// farthest vertices (a point when all three coincide).
struct ExactTriangle {
  ExactTriangle(Qz::SMat const& a, Qz::SMat const& b, Qz::SMat const& c)
      : v{QVec(a), QVec(b), QVec(c)} {
    n = (v[1] - v[0]).Cross(v[2] - v[0]);
    flat = IsZero(n);
    if (flat) {
      int i = 0, j = 1;
      Q best = (v[1] - v[0]).Dot(v[1] - v[0]);
      for (auto [p, q] : {std::pair{1, 2}, std::pair{0, 2}}) {
        const Q l = (v[q] - v[p]).Dot(v[q] - v[p]);
        if (l > best) best = l, i = p, j = q;
      }
      h0 = v[i], h1 = v[j];
    }
  }
  EK::Triangle_3 ToTriangle() const {
    return EK::Triangle_3(ToPoint(v[0]), ToPoint(v[1]), ToPoint(v[2]));
  }
  QVec v[3];
  QVec n;
  bool flat = false;
  QVec h0, h1;  // the covered segment of a flat triangle
};

// Squared distance from p to the closed triangle.
inline Q SqDist(QVec const& p, ExactTriangle const& t) {
  if (t.flat) return SqDist(p, t.h0, t.h1);
  // Over the inside (the foot on the inner side of every edge): the plane distance.
  bool inside = true;
  for (int i = 0; i < 3 && inside; ++i)
    inside = (t.v[(i + 1) % 3] - t.v[i]).Cross(p - t.v[i]).Dot(t.n) >= 0;
  if (inside) {
    const Q h = (p - t.v[0]).Dot(t.n);
    return h * h / t.n.Dot(t.n);
  }
  return std::min(
      {SqDist(p, t.v[0], t.v[1]), SqDist(p, t.v[1], t.v[2]), SqDist(p, t.v[2], t.v[0])});
}

// Squared distance between the closed segment p q and the closed triangle.
inline Q SqDist(QVec const& p, QVec const& q, ExactTriangle const& t) {
  if (t.flat) return SqDist(p, q, t.h0, t.h1);
  if (!IsZero(p - q) && CGAL::do_intersect(EK::Segment_3(ToPoint(p), ToPoint(q)), t.ToTriangle()))
    return 0;
  // Apart, the nearest pair has an end of the segment over the triangle or a point on a
  // side: the minimum over those candidates is the distance.
  Q best = std::min(SqDist(p, t), SqDist(q, t));
  for (int i = 0; i < 3; ++i) best = std::min(best, SqDist(p, q, t.v[i], t.v[(i + 1) % 3]));
  return best;
}

inline double Root(Q const& q) {
  return std::sqrt(CGAL::to_double(q));
}

inline double ExactDist(Qz::SMat const& p, ExactTriangle const& t) {
  return Root(SqDist(QVec(p), t));
}
inline double ExactDist(Qz::SMat const& p, Qz::SMat const& a, Qz::SMat const& b) {
  return Root(SqDist(QVec(p), QVec(a), QVec(b)));
}
inline double ExactDist(Qz::SMat const& p, Qz::SMat const& q, ExactTriangle const& t) {
  return Root(SqDist(QVec(p), QVec(q), t));
}

}  // namespace QzTest
