#pragma once
// Golden-section search, the refinement step of the sampled oracles.
#include <functional>

namespace QzTest {

// The least value of f on [lo, hi] for f unimodal there, by golden-section search down to a
// parameter interval of `width`; `at` (when given) receives where it was found. The value,
// not the argument, is what the oracles compare: it converges to rounding level even where f
// is flat.
inline double GoldenMin(std::function<double(double)> const& f, double lo, double hi,
                        double* at = nullptr, double width = 1e-14) {
  double const r = 0.6180339887498949;
  double m1 = hi - r * (hi - lo), m2 = lo + r * (hi - lo);
  double f1 = f(m1), f2 = f(m2);
  while (hi - lo > width) {
    if (f1 < f2) {
      hi = m2, m2 = m1, f2 = f1;
      m1 = hi - r * (hi - lo), f1 = f(m1);
    } else {
      lo = m1, m1 = m2, f1 = f2;
      m2 = lo + r * (hi - lo), f2 = f(m2);
    }
  }
  double best = f1, x = m1;
  if (f2 < best) best = f2, x = m2;
  double const flo = f(lo), fhi = f(hi);
  if (flo < best) best = flo, x = lo;
  if (fhi < best) best = fhi, x = hi;
  if (at) *at = x;
  return best;
}

}  // namespace QzTest
