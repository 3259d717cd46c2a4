#pragma once
// Shared pieces of the frame tests: random right-handed frames and their Eigen twins, and a
// frame comparison that prints both sides.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <cmath>
#include <random>

#include <zumbra/frames/frame.h>
#include <zumbra/linalg/smat.h>

#include "common/testing.h"

namespace frametest {

using Qz::Frame;
using Qz::SMat;

using QzTest::FromEigen;
using QzTest::ToEigen;

// The frame's rigid map: local p to global A p + origin.
inline Eigen::Isometry3d Iso(Frame const& f) {
  Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
  for (int i = 0; i < 3; ++i) t.linear().col(i) = ToEigen(f.axes[i]);
  t.translation() = ToEigen(f.origin);
  return t;
}

// Any Eigen transform whose linear part is a rotation.
template <class T>
Frame FromIso(T const& t) {
  Frame f;
  for (int i = 0; i < 3; ++i) f.axes[i] = FromEigen(Eigen::Vector3d(t.linear().col(i)));
  f.origin = FromEigen(Eigen::Vector3d(t.translation()));
  f.SetModifiedNow();
  return f;
}

inline ::testing::AssertionResult FrameNear(Frame const& a, Frame const& b, double tol) {
  if (a.Dist(b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "frames differ by " << a.Dist(b) << " (tol " << tol << ")\n"
         << a.ToString() << "vs\n"
         << b.ToString();
}

#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_TRUE(::QzTest::NearAbs((a), (b), (tol)))
#define EXPECT_FRAME_NEAR(a, b, tol) EXPECT_TRUE(::frametest::FrameNear((a), (b), (tol)))

// Random right-handed orthonormal frames on the shared seeded generator: orientation uniform
// (normalised Gaussian quaternion), origin in a box.
struct RandomFrames {
  QzTest::Rng rng;
  std::normal_distribution<double> gauss{0, 1};

  explicit RandomFrames(unsigned seed = 20240611) : rng(seed) {}

  SMat Point() { return rng.Point(10); }
  SMat Direction() {
    SMat d;
    do d.Set(Gauss(), Gauss(), Gauss());
    while (d.Norm() < 1e-3);
    d.Normalize(0);
    return d;
  }
  double Uniform(double lo, double hi) { return rng.U(lo, hi); }
  Eigen::Quaterniond Orientation() {
    Eigen::Quaterniond q(Gauss(), Gauss(), Gauss(), Gauss());
    return q.normalized();
  }
  Frame Next() {
    Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
    t.linear() = Orientation().toRotationMatrix();
    t.translation() = ToEigen(Point());
    return FromIso(t);
  }

 private:
  double Gauss() { return gauss(rng.Engine()); }
};

}  // namespace frametest
