#pragma once
// What the circle benchmarks share: random circles and the conversion to Wild Magic's circles.
#include <random>

#include <zumbra/circles/circle.h>

#ifdef ZUMBRA_HAVE_WM5
#include <Wm5Circle3.h>
#include <Wm5Vector3.h>
#endif

namespace circle_bench {

// Centres in a box of ±10, radii 0.5 to 5, normals uniform on the sphere.
struct CircleGen {
  explicit CircleGen(unsigned seed) : gen(seed) {}
  Qz::SMat Gauss() { return Qz::SMat(g(gen), g(gen), g(gen)); }
  Qz::SMat Unit() {
    Qz::SMat v = Gauss();
    v.Normalize();
    return v;
  }
  double Radius() { return rad(gen); }
  Qz::Circle Circle() {
    Qz::Circle c(rad(gen));
    c.origin.Set(box(gen), box(gen), box(gen));
    c.direction = Unit();
    return c;
  }

  std::mt19937 gen;
  std::uniform_real_distribution<double> box{-10, 10}, rad{0.5, 5};
  std::normal_distribution<double> g{0, 1};
};

#ifdef ZUMBRA_HAVE_WM5
inline Wm5::Vector3d W(Qz::SMat const& s) {
  return Wm5::Vector3d(s.x, s.y, s.z);
}
inline Wm5::Circle3d ToWm5(Qz::Circle const& c) {
  Qz::SMat u, v;
  c.direction.GetAnyOrthoVect(u);
  v.CrossProd(c.direction, u);
  return Wm5::Circle3d(W(c.origin), W(u), W(v), W(c.direction), c.m_dRadius);
}
#endif

}  // namespace circle_bench
