#pragma once
// Small helpers shared by the triangle sources (not installed).
#include <cmath>

#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>

namespace Qz::tri {

// Vertex and side numbers modulo 3.
inline int Next(int i) {
  return i == 2 ? 0 : i + 1;
}
inline int Prev(int i) {
  return i == 0 ? 2 : i - 1;
}
inline int Wrap(int i) {
  return ((i % 3) + 3) % 3;
}

// Whether a caller's optional normal counts: some component above 1e-10 in magnitude.
inline bool Counts(double const* n) {
  return n && (std::fabs(n[0]) > kTol || std::fabs(n[1]) > kTol || std::fabs(n[2]) > kTol);
}

// The point of the closed segment a b nearest to p, its distance from a along the segment
// (t) and its distance from p. A segment of zero length is its point a.
inline double NearestOnSide(SMat const& a, SMat const& b, SMat const& p, SMat& q, double& t) {
  const SMat e = b - a;
  const double l2 = e.SquareNorm();
  double u = l2 > 0 ? (p - a).Prod(e) / l2 : 0;
  if (!(u > 0)) {
    u = 0;
    q = a;
  } else if (u >= 1) {
    u = 1;
    q = b;
  } else {
    q = a + u * e;
  }
  t = u * std::sqrt(l2);
  return p.Dist(q);
}

}  // namespace Qz::tri
