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

// The point q of the closed segment a b nearest to p, as the fraction u of the way from a to
// b; the squared distance from p comes back. A segment of zero length is its point a.
inline double NearestOnSideSq(SMat const& a, SMat const& b, SMat const& p, SMat& q, double& u) {
  const SMat e = b - a;
  const double l2 = e.SquareNorm();
  u = l2 > 0 ? (p - a).Prod(e) / l2 : 0;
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

// As NearestOnSideSq, with t the distance of q from a along the segment; the distance from
// p comes back.
inline double NearestOnSide(SMat const& a, SMat const& b, SMat const& p, SMat& q, double& t) {
  double u = 0;
  const double d2 = NearestOnSideSq(a, b, p, q, u);
  t = u * a.Dist(b);
  return std::sqrt(d2);
}

// The squared distance between the closed segments a0 a1 and b0 b1, with the nearest points
// pa and pb. The second segment is measured in the frame of the first: along its line (s)
// and across it (w), so that the distance from the point of the second at lambda to the
// first, g(lambda) = out(s)^2 + |w|^2 with out(s) the part of s beyond [0, |a1 - a0|], is a
// convex piecewise quadratic in lambda. Its minimum lies at an end, at a point where s
// crosses 0 or the length, or at the vertex of a piece: g is evaluated at all of them. The
// across part is formed directly, not through the nearest points of the two lines, so that
// nearly parallel segments lose no more than the rounding of their coordinates. Directions
// well apart take the closed form of the nearest parameters instead.
inline double SegmentSegmentSq(SMat const& a0, SMat const& a1, SMat const& b0, SMat const& b1,
                               SMat& pa, SMat& pb) {
  {
    // Directions well apart (the sine of their angle above 1e-2): the closed form of the
    // nearest parameters is well conditioned and cheaper.
    const SMat d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
    const double a = d1.SquareNorm(), e = d2.SquareNorm(), b = d1.Prod(d2);
    const double denom = a * e - b * b;
    if (denom > 1e-4 * a * e && a > 0 && e > 0) {
      const double c = d1.Prod(r), f = d2.Prod(r);
      auto clamp = [](double x) { return x < 0 ? 0.0 : (x > 1 ? 1.0 : x); };
      double sa = clamp((b * f - c * e) / denom);
      double tb = (b * sa + f) / e;
      if (tb < 0) {
        tb = 0, sa = clamp(-c / a);
      } else if (tb > 1) {
        tb = 1, sa = clamp((b - c) / a);
      }
      pa = sa == 1 ? a1 : a0 + sa * d1;
      pb = tb == 1 ? b1 : b0 + tb * d2;
      return pa.DistSquare(pb);
    }
  }
  SMat u = a1 - a0;
  const double len = u.Norm();
  if (!(len > 0)) {
    double lambda = 0;
    pa = a0;
    return NearestOnSideSq(b0, b1, a0, pb, lambda);
  }
  u *= 1 / len;
  const SMat r0 = b0 - a0, r1 = b1 - a0;
  const double s0 = r0.Prod(u), s1 = r1.Prod(u), ds = s1 - s0;
  const SMat w0 = r0 - s0 * u, dw = (r1 - s1 * u) - w0;
  const double ww = dw.SquareNorm(), w0dw = w0.Prod(dw), all = ds * ds + ww;
  auto g = [&](double lambda) {
    const double s = s0 + lambda * ds;
    const double out = s < 0 ? -s : (s > len ? s - len : 0);
    return out * out + (w0 + lambda * dw).SquareNorm();
  };
  double cand[7];
  int n = 0;
  cand[n++] = 0, cand[n++] = 1;
  if (ds != 0) cand[n++] = -s0 / ds, cand[n++] = (len - s0) / ds;
  if (ww > 0) cand[n++] = -w0dw / ww;  // over the first segment
  if (all > 0) {
    cand[n++] = -(s0 * ds + w0dw) / all;          // before its start
    cand[n++] = -((s0 - len) * ds + w0dw) / all;  // beyond its end
  }
  double best = g(0), at = 0;
  for (int k = 1; k < n; ++k) {
    // A candidate beyond [0, 1] stands for the end, which is evaluated already.
    const double lambda = cand[k];
    if (!(lambda > 0 && lambda <= 1)) continue;
    const double v = g(lambda);
    if (v < best) best = v, at = lambda;
  }
  pb = at == 1 ? b1 : b0 + at * (b1 - b0);
  const double s = s0 + at * ds;
  pa = s <= 0 ? a0 : (s >= len ? a1 : a0 + s * u);
  return best;
}

}  // namespace Qz::tri
