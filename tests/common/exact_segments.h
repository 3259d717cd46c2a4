#pragma once
// Exact squared distances of points and segments over a rational number type Q, for the
// oracles of the line and triangle tests (each picks its own rational type). The doubles a
// test hands to the library convert without rounding, so the answers are the true ones.
#include <algorithm>
#include <utility>

#include <zumbra/linalg/smat.h>

namespace QzTest {

template <class Q>
struct QVecT {
  Q x, y, z;
  QVecT() = default;
  QVecT(Q a, Q b, Q c) : x(std::move(a)), y(std::move(b)), z(std::move(c)) {}
  explicit QVecT(Qz::SMat const& p) : x(p.x), y(p.y), z(p.z) {}
  QVecT operator+(QVecT const& o) const { return {x + o.x, y + o.y, z + o.z}; }
  QVecT operator-(QVecT const& o) const { return {x - o.x, y - o.y, z - o.z}; }
  QVecT operator*(Q const& s) const { return {x * s, y * s, z * s}; }
  Q Dot(QVecT const& o) const { return x * o.x + y * o.y + z * o.z; }
  QVecT Cross(QVecT const& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
};

template <class Q>
Q Clamp01(Q const& t) {
  return t < 0 ? Q(0) : (t > 1 ? Q(1) : t);
}

// Squared distance from p to the closed segment a b (its point a when a == b).
template <class Q>
Q SqDist(QVecT<Q> const& p, QVecT<Q> const& a, QVecT<Q> const& b) {
  QVecT<Q> const e = b - a;
  const Q l2 = e.Dot(e);
  const Q t = l2 == 0 ? Q(0) : Clamp01(Q((p - a).Dot(e) / l2));
  QVecT<Q> const d = p - (a + e * t);
  return d.Dot(d);
}

// Squared distance between the closed segments a0 a1 and b0 b1: the interior critical pair
// when the directions are not parallel and it lies on both, else the best end to segment.
template <class Q>
Q SqDist(QVecT<Q> const& a0, QVecT<Q> const& a1, QVecT<Q> const& b0, QVecT<Q> const& b1) {
  Q best =
      std::min({SqDist(a0, b0, b1), SqDist(a1, b0, b1), SqDist(b0, a0, a1), SqDist(b1, a0, a1)});
  QVecT<Q> const d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  const Q a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), d = d1.Dot(r), e = d2.Dot(r);
  const Q den = a * c - b * b;
  if (den != 0) {
    const Q s = (b * e - c * d) / den, t = (a * e - b * d) / den;
    if (s >= 0 && s <= 1 && t >= 0 && t <= 1) {
      QVecT<Q> const w = (a0 + d1 * s) - (b0 + d2 * t);
      best = std::min(best, Q(w.Dot(w)));
    }
  }
  return best;
}

}  // namespace QzTest
