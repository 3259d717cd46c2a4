#pragma once
// Small helpers shared by the triangle sources (not installed).
#include <cmath>

#include <zumbra/lines/segment.h>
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

// The distance from p to the side from a to b, with the nearest point q and its distance t
// from a along the side (Segment::FindNearestPoint; a side shorter than 1e-10 is its point a).
inline double NearestOnSide(SMat const& a, SMat const& b, SMat const& p, SMat& q, double& t) {
  const Segment side(a, b);
  double d = 0;
  t = side.FindNearestPoint(p, &q, &d);
  return d;
}

}  // namespace Qz::tri
