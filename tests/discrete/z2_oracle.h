#pragma once
// Brute-force oracles over Z2: a matrix of one byte an element, with the textbook product
// and Gaussian elimination mod 2, element by element. Slow and obvious on purpose.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/testing.h"
#include <zumbra/discrete.h>

namespace QzTest {

struct Dense {
  int r = 0, c = 0;
  std::vector<std::uint8_t> a;

  Dense() = default;
  Dense(int rows, int cols) : r(rows), c(cols), a(static_cast<size_t>(rows) * cols, 0) {}
  std::uint8_t& at(int i, int j) { return a[static_cast<size_t>(i) * c + j]; }
  std::uint8_t at(int i, int j) const { return a[static_cast<size_t>(i) * c + j]; }
  bool operator==(Dense const& o) const { return r == o.r && c == o.c && a == o.a; }

  static Dense Random(int rows, int cols, QzTest::Rng& rng, double density = 0.5) {
    Dense d(rows, cols);
    std::bernoulli_distribution bit(density);
    for (auto& e : d.a) e = bit(rng) ? 1 : 0;
    return d;
  }
  static Dense Identity(int n) {
    Dense d(n, n);
    for (int i = 0; i < n; ++i) d.at(i, i) = 1;
    return d;
  }
  static Dense Of(Qz::MatrZ2 const& m) {
    Dense d(m.GetRows(), m.GetCols());
    for (int i = 0; i < d.r; ++i)
      for (int j = 0; j < d.c; ++j) d.at(i, j) = static_cast<std::uint8_t>(m.GetElem(i, j));
    return d;
  }
  Qz::MatrZ2 ToZ2() const {
    Qz::MatrZ2 m(r, c);
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < c; ++j) m.Set(i, j, at(i, j));
    return m;
  }
  Qz::MatSparce ToSparse() const {
    Qz::MatSparce m(static_cast<short>(r), static_cast<short>(c));
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < c; ++j)
        if (at(i, j)) m.Set(static_cast<short>(i), static_cast<short>(j), 1);
    return m;
  }
};

// Rows of 0s and 1s between slashes: the input of a failing random case.
inline std::string Full(Dense const& d) {
  std::string s;
  for (int i = 0; i < d.r; ++i) {
    if (i) s += '/';
    for (int j = 0; j < d.c; ++j) s += d.at(i, j) ? '1' : '0';
  }
  return s;
}

inline Dense Mul(Dense const& x, Dense const& y) {
  Dense z(x.r, y.c);
  for (int i = 0; i < x.r; ++i)
    for (int j = 0; j < y.c; ++j) {
      int s = 0;
      for (int k = 0; k < x.c; ++k) s ^= x.at(i, k) & y.at(k, j);
      z.at(i, j) = static_cast<std::uint8_t>(s);
    }
  return z;
}

// Rank over Z2 by elimination, one element at a time.
inline int Rank(Dense m) {
  int rank = 0;
  for (int col = 0; col < m.c && rank < m.r; ++col) {
    int p = rank;
    while (p < m.r && !m.at(p, col)) ++p;
    if (p == m.r) continue;
    for (int j = 0; j < m.c; ++j) std::swap(m.at(p, j), m.at(rank, j));
    for (int i = 0; i < m.r; ++i)
      if (i != rank && m.at(i, col))
        for (int j = 0; j < m.c; ++j) m.at(i, j) ^= m.at(rank, j);
    ++rank;
  }
  return rank;
}

inline Dense Transposed(Dense const& m) {
  Dense t(m.c, m.r);
  for (int i = 0; i < m.r; ++i)
    for (int j = 0; j < m.c; ++j) t.at(j, i) = m.at(i, j);
  return t;
}

}  // namespace QzTest
