#pragma once
// Helpers shared by the line, segment and plane tests.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include <zumbra/linalg/smat.h>

namespace lines_test {

inline void ExpectPoint(Qz::SMat const& got, Qz::SMat const& want, double tol,
                        const char* why = "") {
  EXPECT_NEAR(got.x, want.x, tol) << why;
  EXPECT_NEAR(got.y, want.y, tol) << why;
  EXPECT_NEAR(got.z, want.z, tol) << why;
}

// Fixed-seed random numbers, points and directions for the oracle tests.
class Gen {
 public:
  explicit Gen(unsigned seed) : m_rng(seed) {}
  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
  double Exp10(double lo, double hi) { return std::pow(10.0, U(lo, hi)); }
  Qz::SMat Point(double r = 10) { return Qz::SMat(U(-r, r), U(-r, r), U(-r, r)); }
  Qz::SMat Unit() {
    Qz::SMat v;
    do v = Point(1);
    while (v.Norm() < 0.1);
    v.Normalize();
    return v;
  }
  // A unit vector orthogonal to u.
  Qz::SMat Ortho(Qz::SMat const& u) {
    Qz::SMat v = Unit();
    v -= v.Prod(u) * u;
    if (!v.Normalize()) u.GetAnyOrthoVect(v);
    return v;
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

 private:
  std::mt19937_64 m_rng;
};

}  // namespace lines_test
