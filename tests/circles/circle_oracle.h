#pragma once
// Oracles of the circle tests: a circle parametrised in an orthonormal basis of its own (built
// with Eigen, not by the library), dense sampling of a function of the angle refined by
// golden-section search, and random circles spread over the decades.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include <zumbra/circles/circle.h>

#include "common/golden.h"
#include "common/testing.h"

namespace QzTest {

// The circle as c + r (u cos t + v sin t), u and v orthonormal in its plane.
struct RingParam {
  Eigen::Vector3d c, u, v, n;
  double r;
  explicit RingParam(Qz::Circle const& circle)
      : c(ToEigen(circle.origin)),
        n(ToEigen(circle.direction).normalized()),
        r(std::fabs(circle.m_dRadius)) {
    u = n.unitOrthogonal();
    v = n.cross(u);
  }
  Eigen::Vector3d At(double t) const { return c + r * (std::cos(t) * u + std::sin(t) * v); }
  // Unit radial direction at t.
  Eigen::Vector3d Radial(double t) const { return std::cos(t) * u + std::sin(t) * v; }
};

// Distance from p to the ring and to the disk of c, in closed form.
inline double PointRing(Eigen::Vector3d const& p, RingParam const& c) {
  const Eigen::Vector3d w = p - c.c;
  double const h = w.dot(c.n);
  double const rho = (w - h * c.n).norm();
  return std::hypot(h, rho - c.r);
}
inline double PointDisk(Eigen::Vector3d const& p, RingParam const& c) {
  const Eigen::Vector3d w = p - c.c;
  double const h = w.dot(c.n);
  double const rho = (w - h * c.n).norm();
  return rho <= c.r ? std::fabs(h) : std::hypot(h, rho - c.r);
}

// The least value of a 2 pi periodic f: n samples, then the four least local minima among
// them (a flat f has a minimum at every sample) refined by golden-section search over their
// two neighbouring intervals.
inline double PeriodicMin(std::function<double(double)> const& f, int n, double* at = nullptr) {
  double const step = 2 * M_PI / n;
  std::vector<double> w(n);
  for (int k = 0; k < n; ++k) w[k] = f(k * step);
  std::vector<std::pair<double, int>> minima;
  for (int k = 0; k < n; ++k)
    if (w[k] <= w[(k + n - 1) % n] && w[k] <= w[(k + 1) % n]) minima.push_back({w[k], k});
  std::sort(minima.begin(), minima.end());
  if (minima.size() > 4) minima.resize(4);
  double best = 1e308, bestAt = 0;
  for (auto const& [value, k] : minima) {
    double t = 0;
    double const v = GoldenMin(f, (k - 1) * step, (k + 1) * step, &t);
    if (v < best) best = v, bestAt = t;
  }
  if (at) *at = bestAt;
  return best;
}

// Distance from p to the segment from a to b.
inline double PointSegment(Eigen::Vector3d const& p, Eigen::Vector3d const& a,
                           Eigen::Vector3d const& b) {
  const Eigen::Vector3d e = b - a;
  double const l2 = e.squaredNorm();
  double const t = l2 > 0 ? std::clamp((p - a).dot(e) / l2, 0.0, 1.0) : 0.0;
  return (a + t * e - p).norm();
}

// A circle of radius r about c with normal n (normalised here).
inline Qz::Circle MakeCircle(Qz::SMat c, Qz::SMat n, double r, bool disk = false) {
  Qz::Circle k(r);
  k.origin = c;
  n.Normalize();
  k.direction = n;
  k.m_bDisk = disk;
  return k;
}

// A line (or a plane, read as point and unit normal) through o along d (normalised here).
inline Qz::Ray MakeLine(Qz::SMat o, Qz::SMat d) {
  d.Normalize();
  Qz::Ray r;
  r.origin = o;
  r.direction = d;
  return r;
}

// A random circle: centre within `spread` times its radius of the origin, radius 10^U(lo, hi).
inline Qz::Circle RandomCircle(Rng& rng, double lo = -3, double hi = 4, double spread = 3) {
  Qz::Circle c(rng.Exp10(lo, hi));
  c.origin = rng.Point(spread * c.m_dRadius);
  c.direction = rng.Unit();
  return c;
}

inline std::string Full(Qz::Circle const& c) {
  return "circle centre " + Full(c.origin) + " normal " + Full(c.direction) + " radius " +
         Full(c.m_dRadius) + (c.m_bDisk ? " disk" : " ring");
}

// Distance from p to the ring and to the disk of `c` within tol relative to `scale`.
inline ::testing::AssertionResult OnRing(Qz::Circle const& c, Qz::SMat const& p, double tol) {
  double const scale = std::fmax(1.0, std::fabs(c.m_dRadius) + c.origin.Norm());
  const Qz::SMat w = p - c.origin;
  double const h = w.Prod(c.direction);
  double const rho = (w - h * c.direction).Norm();
  if (std::fabs(h) <= tol * scale && std::fabs(rho - std::fabs(c.m_dRadius)) <= tol * scale)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Full(p) << " is " << Full(h) << " off the plane and " << Full(rho) << " from the axis";
}
inline ::testing::AssertionResult OnDisk(Qz::Circle const& c, Qz::SMat const& p, double tol) {
  double const scale = std::fmax(1.0, std::fabs(c.m_dRadius) + c.origin.Norm());
  const Qz::SMat w = p - c.origin;
  double const h = w.Prod(c.direction);
  double const rho = (w - h * c.direction).Norm();
  if (std::fabs(h) <= tol * scale && rho <= std::fabs(c.m_dRadius) + tol * scale)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Full(p) << " is " << Full(h) << " off the plane and " << Full(rho) << " from the axis";
}

}  // namespace QzTest
