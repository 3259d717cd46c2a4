#pragma once
// Small steps of the vector classes that the sources of several families share (not installed).
#include <cmath>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <zumbra/linalg/smat.h>
#include <zumbra/module/exception.h>

namespace Qz::internal {

// A unit vector orthogonal to v into `out` (SMat::GetAnyOrthoVect). A v too short to have one
// gives `fallback` instead of the exception: the callers draw or complete axes and have a
// sensible stand-in ready.
inline void AnyOrthoOr(SMat const& v, SMat& out, SMat const& fallback) {
  try {
    v.GetAnyOrthoVect(out);
  } catch (MatrExeption* e) {
    e->Delete();
    out = fallback;
  }
}

// The power of two by which coordinates of the given extent are measured: 1 up to
// kScaledExtent (and for an extent that is not finite, which no scale mends), otherwise the one
// that brings the extent to about 2^kScaledExponent. A power of two changes no digit of the
// coordinates (but those 2^-1000 below the extent, which no answer can show anyway).
inline double ExtentScale(double extent) {
  if (!(extent > kScaledExtent) || !std::isfinite(extent)) return 1;
  return std::ldexp(1.0, kScaledExponent - std::ilogb(extent));
}

// Whether every coordinate of the given points is within kScaledExtent: the test of every
// query. A NaN coordinate passes it; it needs no scale either (Extent would answer NaN, and
// ExtentScale 1). On SSE2 two coordinates are compared at a time and the answers gathered
// in one mask, so that the test costs a few instructions a point instead of a chain of
// maxima.
template <class... P>
[[gnu::always_inline]] inline bool WithinScaledExtent(P const&... pts) {
#if defined(__SSE2__)
  const __m128d sign = _mm_set1_pd(-0.0), limit = _mm_set1_pd(kScaledExtent);
  __m128d beyond = _mm_setzero_pd();
  auto take = [&](SMat const& p) {
    // |c| > limit is false for NaN, as the maximum below ignores NaN.
    const __m128d xy = _mm_andnot_pd(sign, _mm_loadu_pd(&p.x));
    const __m128d z0 = _mm_andnot_pd(sign, _mm_load_sd(&p.z));
    beyond = _mm_or_pd(beyond, _mm_or_pd(_mm_cmpgt_pd(xy, limit), _mm_cmpgt_pd(z0, limit)));
  };
  (take(pts), ...);
  return _mm_movemask_pd(beyond) == 0;
#else
  double m = 0;
  auto take = [&m](SMat const& p) {
    const double ax = std::fabs(p.x), ay = std::fabs(p.y), az = std::fabs(p.z);
    const double a = ax > ay ? ax : ay;
    const double b = az > a ? az : a;
    m = b > m ? b : m;
  };
  (take(pts), ...);
  return m <= kScaledExtent;
#endif
}

// The largest magnitude of the coordinates of the given points; NaN when one is NaN, so
// that input which is not a number keeps the unscaled path and its answers.
inline double Extent(std::initializer_list<SMat const*> pts) {
  double m = 0;
  for (SMat const* p : pts)
    for (double c : {p->x, p->y, p->z}) {
      double const a = std::fabs(c);
      if (!(a <= m)) m = a;
    }
  return m;
}

}  // namespace Qz::internal
