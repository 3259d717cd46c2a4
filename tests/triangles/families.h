#pragma once
// Fixed-seed random triangles, segments and points, in general position and in the
// degenerate families the triangle code has to answer: flat triangles, slivers, segments
// parallel to the plane (in it and off it), piercing segments, segments touching at a
// vertex or an edge, point-like segments; at the scales 1e-3, 1 and 1e4.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/testing.h"
#include <zumbra/linalg/smat.h>

namespace QzTest {

struct TriangleCase {
  std::string family;
  double scale;  // the size of the inputs: what a tolerance "relative to scale" multiplies
  Qz::SMat a, b, c;
  Qz::SMat p, q;  // a segment (p == q: a point-like segment), or p alone for point queries
};

// The case in full, for the trace of a failing check.
inline std::string Describe(TriangleCase const& c) {
  return c.family + ": triangle " + Full(c.a) + " " + Full(c.b) + " " + Full(c.c) + ", query " +
         Full(c.p) + " " + Full(c.q);
}

class CaseMaker {
 public:
  explicit CaseMaker(unsigned seed) : m_rng(seed) {}

  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
  Qz::SMat Cube(double s) { return Qz::SMat(U(-s, s), U(-s, s), U(-s, s)); }
  Qz::SMat Unit() {
    for (;;) {
      Qz::SMat v = Cube(1);
      if (v.Norm() > 0.1 && v.Norm() <= 1) return (1 / v.Norm()) * v;
    }
  }

  // Triangles: "general", "sliver" (height 1e-7 of its longest side), and the flat ones
  // "two-equal", "collinear", "all-equal". The offset moves the whole case away from the
  // coordinate origin by up to three times its size.
  void Triangle(std::string const& kind, double s, TriangleCase& c) {
    const Qz::SMat o = Cube(3 * s);
    c.a = o + Cube(s), c.b = o + Cube(s), c.c = o + Cube(s);
    if (kind == "two-equal") c.b = c.a;
    if (kind == "all-equal") c.b = c.c = c.a;
    if (kind == "collinear") c.c = c.a + U(-1, 2) * (c.b - c.a);
    if (kind == "sliver") {
      Qz::SMat e = c.b - c.a, w;
      w.CrossProd(e, Unit());
      w.Normalize(0);
      c.c = c.a + U(0, 1) * e + (1e-7 * e.Norm()) * w;
    }
    c.scale = std::max(
        {s, o.GetMaxAbsCoord(), c.a.GetMaxAbsCoord(), c.b.GetMaxAbsCoord(), c.c.GetMaxAbsCoord()});
  }

  // The point a + u (b - a) + v (c - a) + h n of the triangle's frame.
  static Qz::SMat At(TriangleCase const& c, double u, double v, double h = 0) {
    Qz::SMat n;
    n.CrossProd(c.a, c.b, c.c);
    if (!n.Normalize(0)) n.SetAll(0);
    return c.a + u * (c.b - c.a) + v * (c.c - c.a) + h * n;
  }

  // Segments against the triangle of `c`: "random", "point", "pierce", "touch-vertex",
  // "touch-edge", and for triangles with a plane "in-plane", "inside-in-plane",
  // "parallel-off", "nearly-parallel".
  void Segment(std::string const& kind, TriangleCase& c) {
    const double s = c.scale;
    const double size = std::max({c.a.Dist(c.b), c.b.Dist(c.c), c.a.Dist(c.c), 1e-3 * s});
    const Qz::SMat mid = (1.0 / 3) * (c.a + c.b + c.c);
    if (kind == "random") {
      c.p = mid + Cube(2 * size), c.q = mid + Cube(2 * size);
    } else if (kind == "point") {
      c.p = c.q = mid + Cube(2 * size);
    } else if (kind == "pierce") {
      const double u = U(0.05, 0.9), v = U(0.05, 0.9 - u);
      const Qz::SMat x = At(c, u, v), d = Unit();
      c.p = x - (U(0.1, 1) * size) * d, c.q = x + (U(0.1, 1) * size) * d;
    } else if (kind == "touch-vertex") {
      const Qz::SMat* v[3] = {&c.a, &c.b, &c.c};
      c.p = *v[m_rng() % 3], c.q = c.p + (U(0.1, 1) * size) * Unit();
    } else if (kind == "touch-edge") {
      const Qz::SMat* v[3] = {&c.a, &c.b, &c.c};
      const int i = static_cast<int>(m_rng() % 3);
      c.p = *v[i] + U(0, 1) * (*v[(i + 1) % 3] - *v[i]), c.q = c.p + (U(0.1, 1) * size) * Unit();
    } else if (kind == "in-plane") {
      c.p = At(c, U(-0.5, 1.5), U(-0.5, 1.5)), c.q = At(c, U(-0.5, 1.5), U(-0.5, 1.5));
    } else if (kind == "inside-in-plane") {
      const double u = U(0.05, 0.9), v = U(0.05, 0.9 - u), w = U(0.05, 0.9), x = U(0.05, 0.9 - w);
      c.p = At(c, u, v), c.q = At(c, w, x);
    } else if (kind == "parallel-off") {
      const double h = (m_rng() % 2 ? 1 : -1) * U(0.01, 1) * size;
      c.p = At(c, U(-0.5, 1.5), U(-0.5, 1.5), h), c.q = c.p + At(c, U(-1, 1), U(-1, 1)) - c.a;
    } else if (kind == "nearly-parallel") {
      c.p = At(c, U(-0.5, 1.5), U(-0.5, 1.5), U(-1e-6, 1e-6) * size);
      c.q = At(c, U(-0.5, 1.5), U(-0.5, 1.5), U(-1e-6, 1e-6) * size);
    }
  }

  QzTest::Rng& Rng() { return m_rng; }

 private:
  QzTest::Rng m_rng;
};

inline const std::vector<std::string>& TriangleKinds() {
  static const std::vector<std::string> k = {"general", "sliver", "two-equal", "collinear",
                                             "all-equal"};
  return k;
}
inline bool IsFlat(std::string const& kind) {
  return kind == "two-equal" || kind == "collinear" || kind == "all-equal";
}
inline const std::vector<std::string>& SegmentKinds(bool flat) {
  static const std::vector<std::string> any = {"random", "point", "touch-vertex", "touch-edge"};
  static const std::vector<std::string> planar = {
      "random",   "point",           "pierce",       "touch-vertex",   "touch-edge",
      "in-plane", "inside-in-plane", "parallel-off", "nearly-parallel"};
  return flat ? any : planar;
}

// Every family at every scale, `count` cases each.
inline std::vector<TriangleCase> SegmentCases(int count, unsigned seed) {
  CaseMaker m(seed);
  std::vector<TriangleCase> out;
  for (double s : {1e-3, 1.0, 1e4})
    for (auto const& tk : TriangleKinds())
      for (auto const& sk : SegmentKinds(IsFlat(tk)))
        for (int k = 0; k < count; ++k) {
          TriangleCase c;
          c.family = tk + "/" + sk;
          m.Triangle(tk, s, c);
          m.Segment(sk, c);
          out.push_back(c);
        }
  return out;
}

}  // namespace QzTest
