#pragma once
// Small helpers shared by the triangle sources (not installed).
#include <cmath>

#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>

namespace Qz::internal {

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

// The point q of the closed side a b nearest to p, as the fraction u of the way from a to b;
// the squared distance from p comes back. A side of zero length is its point a. Free of
// roots on purpose: a point distance measures three sides and needs one root, the nearest's.
inline double NearestOnSideSq(SMat const& a, SMat const& b, SMat const& p, SMat& q, double& u) {
  const SMat e = b - a;
  double const l2 = e.SquareNorm();
  if (l2 < 1e-200) {
    // A side shorter than 1e-100 (a small triangle measured from far away at a reduced
    // scale): its square loses digits to underflow, or vanishes, so the fraction is taken
    // on the side divided by its largest component.
    double const m = e.GetMaxAbsCoord();
    const SMat f = m > 0 ? e / m : e;
    u = m > 0 ? (p - a).Prod(f) / f.SquareNorm() / m : 0;
  } else {
    u = (p - a).Prod(e) / l2;
  }
  if (!(u > 0)) {
    u = 0;
    q = a;
  } else if (u >= 1) {
    u = 1;
    q = b;
  } else {
    q = a + u * e;
  }
  return p.DistSquare(q);
}

// The distance from p to the side from a to b, with the nearest point q and its distance t
// from a along the side.
inline double NearestOnSide(SMat const& a, SMat const& b, SMat const& p, SMat& q, double& t) {
  double u = 0;
  double const d2 = NearestOnSideSq(a, b, p, q, u);
  t = u * a.Dist(b);
  return std::sqrt(d2);
}

}  // namespace Qz::internal
