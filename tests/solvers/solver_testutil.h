#pragma once
// Shared pieces of the solver tests: a counting delegate over any callable, the table of
// classic functions with their roots, and the Boost.Math oracles (test-only).
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <boost/math/tools/toms748_solve.hpp>
#include <gtest/gtest.h>

#include <zumbra/solvers/delegate.h>

#include "common/testing.h"

namespace solvertest {

// A delegate over a std::function that counts its evaluations.
class Fn : public Qz::IDelegateIntern {
 public:
  Fn() = default;
  explicit Fn(std::function<double(double)> f) : m_f(std::move(f)) {}
  double GetValue(double x) override {
    ++calls;
    return m_f(x);
  }
  double operator()(double x) const { return m_f(x); }
  long calls = 0;

 private:
  std::function<double(double)> m_f;
};

// A function of the table: a bracket [lo, hi] around exactly one sign change at `root`.
struct Classic {
  char const* why;
  std::function<double(double)> f;
  double lo, hi;
  double root;  // in closed form
  // Multiple roots converge linearly, on the bisections of Brent's safeguard: at tolerances
  // far below the default they may use up the method's 100 evaluations.
  bool multiple = false;
};

inline std::vector<Classic> ClassicRoots() {
  double const big = 1e8 + 0.3;
  return {
      {"simple root, sqrt 2", [](double x) { return x * x - 2; }, 0, 2, std::sqrt(2.0)},
      {"root at 0, linear", [](double x) { return x; }, -1, 2, 0},
      {"root at 0, sine", [](double x) { return std::sin(x); }, -1, 2, 0},
      {"triple root at 0", [](double x) { return x * x * x; }, -1, 2, 0, true},
      {"fifth-order root", [](double x) { return std::pow(x - 1, 5); }, 0.2, 3, 1, true},
      {"exponential", [](double x) { return std::exp(x) - 1e5; }, 0, 20, std::log(1e5)},
      {"trigonometric fixed point", [](double x) { return std::cos(x) - x; }, 0, 1.5,
       0.73908513321516064},
      {"nearly flat, order 11", [](double x) { return std::pow(x - 0.3, 11); }, 0, 1, 0.3, true},
      {"shallow slope", [](double x) { return 1e-6 * std::atan(x - 0.7); }, -3, 4, 0.7},
      {"near 1e8", [big](double x) { return x - big; }, 1e8 - 5, 1e8 + 7, big},
      {"near -1e8, curved", [](double x) { return std::cbrt(x + 1e8); }, -1e8 - 1e3, -1e8 + 2e3,
       -1e8},
  };
}

// The root of f in [lo, hi] by Boost.Math's TOMS 748 to full precision.
inline double Toms748(std::function<double(double)> const& f, double lo, double hi) {
  std::uintmax_t iters = 500;
  auto const r = boost::math::tools::toms748_solve(
      f, lo, hi, boost::math::tools::eps_tolerance<double>(52), iters);
  return 0.5 * (r.first + r.second);
}

// Brent's stop width of the solver at x for argument tolerance tol: the root lies within twice
// that of the answer.
inline double BrentWidth(double x, double tol) {
  return 2 * (2 * tol * std::fabs(x) + 0.5 * tol);
}

}  // namespace solvertest
