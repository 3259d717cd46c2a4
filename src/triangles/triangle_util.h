#pragma once
// Small helpers shared by the triangle sources (not installed).
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>

// GCC's straight-line vectoriser pairs the scalar products of the segment fast path two at
// a time, at a cost in shuffles and register copies above what it saves; the query that
// inlines them opts out. Other compilers take plain scalar code as it stands.
#if defined(__GNUC__) && !defined(__clang__)
#define ZUMBRA_SCALAR_FAST_PATH [[gnu::optimize("no-tree-slp-vectorize")]]
#else
#define ZUMBRA_SCALAR_FAST_PATH
#endif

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

// --- the fast paths of the queries ---------------------------------------------------------
// The common query (coordinates of ordinary size, a triangle that is not thin) is answered
// in the triangle's own terms: the sides from its vertices and the normal (P1 - P0) x
// (P2 - P0), of twice the area in length, neither normalised. Everything else keeps the
// general code, which the fast paths fall back to whole.

// Below this ratio of |n|^2 to (|P1 - P0|^2 + |P2 - P0|^2)^2 a triangle counts as thin for
// the fast paths. The ratio bounds the squared sine of every angle from below (by half of
// it), so that the signs of the regions, taken from products of the sides, lose no more than
// about eps L / sin, under 1e-13 of the triangle's size L, to rounding.
inline constexpr double kFastThin = 1e-4;
// Below this squared sine of the angle between a segment and the triangle's plane the
// segment counts as parallel for the fast path: far above the 1e-10 at which the plane
// meeting is refused, so that the general code's parallel branches never fall to it.
inline constexpr double kFastParallelSin2 = 1e-16;

// Whether every coordinate of the given points is finite and within kScaledExtent, with the
// largest magnitude into m (when they are). False for NaN and infinities: such input keeps the
// general code and its answers. On SSE2 two coordinates are compared at a time.
template <class... P>
[[gnu::always_inline]] inline bool FastExtent(double& m, P const&... pts) {
#if defined(__SSE2__)
  const __m128d sign = _mm_set1_pd(-0.0), limit = _mm_set1_pd(kScaledExtent);
  __m128d beyond = _mm_setzero_pd(), top = _mm_setzero_pd();
  auto take = [&](SMat const& p) {
    const __m128d xy = _mm_andnot_pd(sign, _mm_loadu_pd(&p.x));
    const __m128d z0 = _mm_andnot_pd(sign, _mm_load_sd(&p.z));
    // Not below or at the limit: beyond it, or not a number.
    beyond = _mm_or_pd(beyond, _mm_or_pd(_mm_cmpnle_pd(xy, limit), _mm_cmpnle_pd(z0, limit)));
    top = _mm_max_pd(top, _mm_max_pd(xy, z0));
  };
  (take(pts), ...);
  m = _mm_cvtsd_f64(_mm_max_sd(top, _mm_unpackhi_pd(top, top)));
  return _mm_movemask_pd(beyond) == 0;
#else
  bool ok = true;
  m = 0;
  auto take = [&](SMat const& p) {
    for (double c : {p.x, p.y, p.z}) {
      double const a = std::fabs(c);
      ok = ok && a <= kScaledExtent;
      m = a > m ? a : m;
    }
  };
  (take(pts), ...);
  return ok;
#endif
}

// The square root of x as the processor's instruction: the fast paths take roots of sums of
// squares only, so that the library call that std::sqrt keeps for a negative argument (for
// errno) is dead code there, and GCC places the call, not the instruction, on paths it
// deems cold.
[[gnu::always_inline]] inline double Root(double x) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
  return std::sqrt(x);
#endif
}

// x clamped to [0, 1].
[[gnu::always_inline]] inline double Clamp01(double x) {
  // In the form of the processor's maximum and minimum (no branch); NaN gives 0.
  x = x > 0 ? x : 0;
  return x < 1 ? x : 1;
}

// Bounds of the squared lengths that the fast paths take (a triangle's |P1 - P0|^2 +
// |P2 - P0|^2, a query point's squared distance from P0): the products of up to four lengths
// that they form then stay clear of overflow and of the subnormal range, and input beyond
// them (huge, tiny, infinite or not a number) keeps the general code.
inline constexpr double kFastSqMax = 1e140;
inline constexpr double kFastSqMin = 1e-140;
// The largest coordinate magnitude of the pierce count's fast path (the square root of
// kFastSqMax): its products then stay in range too.
inline constexpr double kFastCoordMax = 1e70;

// Whether the triangle with sides ab and ac from its first vertex (lab = |ab|^2, lac =
// |ac|^2, m = ab . ac) suits the fast paths: not thin (kFastThin, with the squared area g =
// lab lac - m^2 of the Gram determinant, whose rounding is far below the bound), and of a
// size within kFastSqMin and kFastSqMax.
[[gnu::always_inline]] inline bool FastShape(double lab, double lac, double g) {
  double const s = lab + lac;
  return g > kFastThin * s * s && s > kFastSqMin && s < kFastSqMax;
}

// The distance from p to the triangle a b c and its nearest point, by the regions of the
// triangle's plane (its vertices, its sides, its inside) told apart in the triangle's own
// coordinates: p's offset from a projected on the two sides at a (d1, d2), against the Gram
// matrix of those sides; the projections from b and c follow from these without another
// product. Over the inside the point is measured to the plane. False, with nothing written,
// for a triangle or a point that the fast paths do not take (FastShape, kFastSqMax) and for
// the rare point that rounding leaves in no region.
[[gnu::always_inline]] inline bool FastPointDist(SMat const& a, SMat const& b, SMat const& c,
                                                 SMat const& p, SMat* nearest, double& dist) {
  const SMat ab = b - a, ac = c - a, ap = p - a;
#if defined(__SSE2__)
  // The two sides side by side, a coordinate to a register: [lab, lac], m in both lanes and
  // [d1, d2] cost five packed operations each instead of twice as many scalar ones.
  const __m128d ex = _mm_set_pd(ac.x, ab.x), ey = _mm_set_pd(ac.y, ab.y),
                ez = _mm_set_pd(ac.z, ab.z);
  const __m128d ll =
      _mm_add_pd(_mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey)), _mm_mul_pd(ez, ez));
  const __m128d mm = _mm_add_pd(_mm_add_pd(_mm_mul_pd(ex, _mm_shuffle_pd(ex, ex, 1)),
                                           _mm_mul_pd(ey, _mm_shuffle_pd(ey, ey, 1))),
                                _mm_mul_pd(ez, _mm_shuffle_pd(ez, ez, 1)));
  const __m128d dd =
      _mm_add_pd(_mm_add_pd(_mm_mul_pd(ex, _mm_set1_pd(ap.x)), _mm_mul_pd(ey, _mm_set1_pd(ap.y))),
                 _mm_mul_pd(ez, _mm_set1_pd(ap.z)));
  double const lab = _mm_cvtsd_f64(ll), lac = _mm_cvtsd_f64(_mm_unpackhi_pd(ll, ll));
  double const m = _mm_cvtsd_f64(mm);
  double const d1 = _mm_cvtsd_f64(dd), d2 = _mm_cvtsd_f64(_mm_unpackhi_pd(dd, dd));
#else
  double const lab = ab.SquareNorm(), lac = ac.SquareNorm(), m = ab.Prod(ac);
  double const d1 = ab.Prod(ap), d2 = ac.Prod(ap);
#endif
  double const g = lab * lac - m * m;
  if (!FastShape(lab, lac, g) || !(ap.SquareNorm() < kFastSqMax)) return false;
  // The projections of p - b and p - c on the same sides.
  double const d3 = d1 - lab, d4 = d2 - m, d5 = d1 - m, d6 = d2 - lac;
  // The nearest point q, a coordinate to a register (an SMat would go through memory).
  double qx, qy, qz;
  if (d1 <= 0 && d2 <= 0) {
    qx = a.x, qy = a.y, qz = a.z;
  } else if (d3 >= 0 && d4 <= d3) {
    qx = b.x, qy = b.y, qz = b.z;
  } else if (d6 >= 0 && d5 <= d6) {
    qx = c.x, qy = c.y, qz = c.z;
  } else {
    // Twice the signed areas of the triangles p b c, a p c and a b p (projected) times
    // twice the area: p's barycentric coordinates times g.
    double const vb = lac * d1 - m * d2, vc = lab * d2 - m * d1, va = g - vb - vc;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      double const u = d1 / lab;
      qx = a.x + u * ab.x, qy = a.y + u * ab.y, qz = a.z + u * ab.z;
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      double const u = d2 / lac;
      qx = a.x + u * ac.x, qy = a.y + u * ac.y, qz = a.z + u * ac.z;
    } else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
      double const u = (d4 - d3) / (lab + lac - 2 * m);
      qx = b.x + u * (c.x - b.x), qy = b.y + u * (c.y - b.y), qz = b.z + u * (c.z - b.z);
    } else if (va > 0 && vb > 0 && vc > 0) {
      SMat n;
      n.CrossProd(ab, ac);
      double const nn = n.SquareNorm(), h = n.Prod(ap), t = h / nn;
      dist = std::fabs(h) / Root(nn);
      if (nearest) *nearest = SMat(p.x - t * n.x, p.y - t * n.y, p.z - t * n.z);
      return true;
    } else {
      return false;
    }
  }
  // Measured before the nearest point is written: the caller's nearest may be p itself.
  double const ox = p.x - qx, oy = p.y - qy, oz = p.z - qz;
  dist = Root(ox * ox + oy * oy + oz * oz);
  if (nearest) *nearest = SMat(qx, qy, qz);
  return true;
}

}  // namespace Qz::internal
