#pragma once
// What the test files share: near checks that print both values in full, a seeded random
// generator whose seed is printed on failure and can be set with ZUMBRA_SEED, converters to
// and from Eigen, and the catcher of the library's exceptions (raises.h).
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <zumbra/linalg/mat.h>
#include <zumbra/linalg/mat3.h>
#include <zumbra/linalg/smat.h>
#include <zumbra/suite/planix/point2d.h>

#include "common/raises.h"

namespace QzTest {

// Both values at %.17g, so that a failure shows the last digit that differs.
inline std::string Full(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
// One format call: g++ 12 at -O2 warns (-Wrestrict, falsely) on "(" + std::string.
inline std::string Full(Qz::SMat const& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.17g, %.17g, %.17g)", v.x, v.y, v.z);
  return buf;
}

inline std::string Full(Qz::Point2D const& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.17g, %.17g)", p.x, p.y);
  return buf;
}
// A matrix row by row, every element at %.17g: the input of a failing random case.
inline std::string Full(Qz::Mat const& m) {
  std::string s = "[";
  for (int i = 0; i < m.NRows(); ++i) {
    s += i ? "; " : "";
    for (int j = 0; j < m.NCols(); ++j) s += (j ? " " : "") + Full(m.GetElem(i, j));
  }
  return s + "]";
}
// A run of doubles, e.g. the coefficients of a polynomial or a quaternion's parts.
inline std::string Full(std::initializer_list<double> v) {
  std::string s = "(";
  for (double x : v) s += (s.size() > 1 ? ", " : "") + Full(x);
  return s + ")";
}
inline std::string Full(std::vector<double> const& v) {
  std::string s = "(";
  for (double x : v) s += (s.size() > 1 ? ", " : "") + Full(x);
  return s + ")";
}
// Bytes in hexadecimal, two digits each, first byte first.
inline std::string FullBytes(unsigned char const* b, std::size_t n) {
  static char const kHex[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) s += {kHex[b[i] >> 4], kHex[b[i] & 15]};
  return s;
}

// |got - want| <= tol.
inline ::testing::AssertionResult NearAbs(double got, double want, double tol) {
  if (std::fabs(got - want) <= tol || (std::isnan(got) && std::isnan(want)) || got == want)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Full(got) << ", want " << Full(want)
                                       << ", difference " << Full(got - want) << " > " << Full(tol);
}
// |got - want| <= tol * max(1, |want|): relative for large values, absolute near zero.
inline ::testing::AssertionResult NearRel(double got, double want, double tol) {
  return NearAbs(got, want, tol * std::fmax(1.0, std::fabs(want)));
}
// Component by component; a NaN component matches only a NaN.
inline ::testing::AssertionResult NearAbs(Qz::SMat const& got, Qz::SMat const& want, double tol) {
  double d = 0;
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    ok = ok && NearAbs(got[i], want[i], tol);
    if (std::fabs(got[i] - want[i]) > d) d = std::fabs(got[i] - want[i]);
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Full(got) << ", want " << Full(want)
                                       << ", largest difference " << Full(d) << " > " << Full(tol);
}
inline ::testing::AssertionResult NearRel(Qz::SMat const& got, Qz::SMat const& want, double tol) {
  double const scale =
      std::fmax(1.0, std::fmax(std::fabs(want.x), std::fmax(std::fabs(want.y), std::fabs(want.z))));
  return NearAbs(got, want, tol * scale);
}

// Fixed-seed random numbers, points and directions. The seed is the test's own unless
// ZUMBRA_SEED is set; a failing test prints the seed it ran with (a scoped trace), so that
// the case can be run again: ZUMBRA_SEED=<seed> ./test_lines --gtest_filter=...
class Rng {
 public:
  explicit Rng(std::uint64_t seed)
      : m_seed(SeedOr(seed)),
        m_gen(m_seed),
        m_trace(__FILE__, __LINE__, "seed " + std::to_string(m_seed)) {}
  Rng(Rng const&) = delete;
  Rng& operator=(Rng const&) = delete;
  std::uint64_t Seed() const { return m_seed; }
  // A uniform random bit generator itself, for the standard distributions and algorithms.
  using result_type = std::mt19937_64::result_type;
  static constexpr result_type min() { return std::mt19937_64::min(); }
  static constexpr result_type max() { return std::mt19937_64::max(); }
  result_type operator()() { return m_gen(); }
  std::mt19937_64& Engine() { return m_gen; }
  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_gen); }
  // 10^U(lo, hi): a scale spread evenly over the decades.
  double Exp10(double lo, double hi) { return std::pow(10.0, U(lo, hi)); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_gen); }
  bool Coin() { return Pick(2) == 1; }
  Qz::SMat Point(double r = 10) { return Qz::SMat(U(-r, r), U(-r, r), U(-r, r)); }
  Qz::SMat Unit() {
    Qz::SMat v;
    do v = Point(1);
    while (v.Norm() < 0.1 || v.Norm() > 1);
    v.Normalize();
    return v;
  }
  // A unit vector orthogonal to the unit vector u.
  Qz::SMat Ortho(Qz::SMat const& u) {
    for (;;) {
      Qz::SMat v = Unit();
      v -= v.Prod(u) * u;
      if (v.Norm() > 0.1) {
        v.Normalize();
        return v;
      }
    }
  }

 private:
  static std::uint64_t SeedOr(std::uint64_t seed) {
    char const* s = std::getenv("ZUMBRA_SEED");
    if (s == nullptr || *s == '\0') return seed;
    return std::strtoull(s, nullptr, 0);
  }
  std::uint64_t m_seed;
  std::mt19937_64 m_gen;
  ::testing::ScopedTrace m_trace;
};

// Eigen, as a test-only oracle.
inline Eigen::Vector3d ToEigen(Qz::SMat const& v) {
  return {v.x, v.y, v.z};
}
inline Eigen::MatrixXd ToEigen(Qz::Mat const& m) {
  Eigen::MatrixXd e(m.NRows(), m.NCols());
  for (int i = 0; i < m.NRows(); ++i)
    for (int j = 0; j < m.NCols(); ++j) e(i, j) = m.GetElem(i, j);
  return e;
}
// A vector of three rows (fixed at compile time) comes back as an SMat, a fixed 3 x 3 matrix as
// a Mat3, anything else as a Mat;
// Eigen expressions are taken as they are.
template <class D>
auto FromEigen(Eigen::MatrixBase<D> const& e) {
  if constexpr (D::RowsAtCompileTime == 3 && D::ColsAtCompileTime == 1) {
    return Qz::SMat(e(0), e(1), e(2));
  } else if constexpr (D::RowsAtCompileTime == 3 && D::ColsAtCompileTime == 3) {
    Qz::Mat3 m;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.E(i, j) = e(i, j);
    return m;
  } else {
    Qz::Mat m(static_cast<int>(e.rows()), static_cast<int>(e.cols()));
    for (int i = 0; i < e.rows(); ++i)
      for (int j = 0; j < e.cols(); ++j) m.Set(i, j, e(i, j));
    return m;
  }
}

}  // namespace QzTest
