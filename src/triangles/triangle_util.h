#pragma once
// Small helpers shared by the triangle sources (not installed).
#include <cmath>

#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/triangles/triangle3d.h>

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

// The sides of the triangle pt: side i runs from vertex i to the next, e[i] = P(i+1) - P(i),
// with its square length l[i]. Formed once where a query needs both the normal and the
// sides, and the same doubles as each of them forms alone.
struct Sides {
  SMat e[3];
  double l[3];
  explicit Sides(SMat const* pt) : e{pt[1] - pt[0], pt[2] - pt[1], pt[0] - pt[2]} {
    for (int i = 0; i < 3; ++i) l[i] = e[i].SquareNorm();
  }
};

// Triangle3D::AreaNormal of t on its sides s, formed by the caller; inline, so that a query
// that formed the sides keeps them in its registers.
inline bool AreaNormalOf(Triangle3D const& t, Sides const& s, SMat& n) {
  // The cross product of the two sides at the vertex opposite the longest side: its
  // rounding is a fraction of the area there, whatever the triangle's shape (from another
  // vertex a long needle's normal can be wrong by far more than its width). Vertices whose
  // largest angle has a sine below 1e-10 are collinear for this purpose: rounding alone
  // would decide the direction of the normal, and the sides cover the triangle.
  SMat const &e0 = s.e[0], &e1 = s.e[1], &e2 = s.e[2];
  double const l0 = s.l[0], l1 = s.l[1], l2 = s.l[2];
  int const longest = l1 > l0 ? (l2 > l1 ? 2 : 1) : (l2 > l0 ? 2 : 0);
  // The opposite vertex k = longest - 1, where sides k - 1 and k meet: the product of those
  // two sides, along (P1 - P0) x (P2 - P0), with the indices spelt out per case.
  double la, lb;
  if (longest == 0) {
    n.CrossProd(e1, e2), la = l1, lb = l2;
  } else if (longest == 1) {
    n.CrossProd(e2, e0), la = l2, lb = l0;
  } else {
    n.CrossProd(e0, e1), la = l0, lb = l1;
  }
  double const nn = n.SquareNorm();
  if (!(nn > kTol * kTol * la * lb)) return false;
  // GetNormal(..., 1e-10) decides which triangles have a normal at all; most pass its first
  // test (the product longer than 1e-10), which this product answers as well.
  SMat m;
  if (!(nn > kTol * kTol) && !t.GetNormal(m, kTol)) return false;
  // The rounding of the product turns it every way; only a turn about the longest side is
  // in the nature of a thin triangle (its width decides it). The longest side's direction is
  // known to full precision, so the normal is made orthogonal to it: the points of a sliver
  // then keep their heights to the precision of its width.
  SMat const& el = longest == 0 ? e0 : (longest == 1 ? e1 : e2);
  double const ll = longest == 0 ? l0 : (longest == 1 ? l1 : l2);
  n -= (n.Prod(el) / ll) * el;
  return n.SquareNorm() > 0;
}

// The point q of the closed side a b nearest to p, as the fraction u of the way from a to b,
// for the side's vector e = b - a and its square l2; the squared distance from p comes back.
inline double NearestAlongSideSq(SMat const& a, SMat const& b, SMat const& e, double l2,
                                 SMat const& p, SMat& q, double& u) {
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

// The point q of the closed side a b nearest to p, as the fraction u of the way from a to b;
// the squared distance from p comes back. A side of zero length is its point a. Free of
// roots on purpose: a point distance measures three sides and needs one root, the nearest's.
inline double NearestOnSideSq(SMat const& a, SMat const& b, SMat const& p, SMat& q, double& u) {
  const SMat e = b - a;
  return NearestAlongSideSq(a, b, e, e.SquareNorm(), p, q, u);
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
