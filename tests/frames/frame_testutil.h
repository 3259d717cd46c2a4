#pragma once
// Shared pieces of the frame tests: fixed-seed random right-handed frames and their Eigen
// twins, and comparisons that print both sides.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <cmath>
#include <random>

#include <zumbra/frames/frame.h>
#include <zumbra/linalg/smat.h>

namespace frametest {

using Qz::Frame;
using Qz::SMat;

inline Eigen::Vector3d E(SMat const& v) {
  return {v.x, v.y, v.z};
}
inline SMat S(Eigen::Vector3d const& v) {
  return {v.x(), v.y(), v.z()};
}

// The frame's rigid map: local p to global A p + origin.
inline Eigen::Isometry3d Iso(Frame const& f) {
  Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
  for (int i = 0; i < 3; ++i) t.linear().col(i) = E(f.axes[i]);
  t.translation() = E(f.origin);
  return t;
}

// Any Eigen transform whose linear part is a rotation.
template <class T>
Frame FromIso(T const& t) {
  Frame f;
  for (int i = 0; i < 3; ++i) f.axes[i] = S(t.linear().col(i));
  f.origin = S(t.translation());
  f.SetModifiedNow();
  return f;
}

inline bool Finite(SMat const& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline ::testing::AssertionResult VecNear(SMat const& a, SMat const& b, double tol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ") beyond " << tol;
}

inline ::testing::AssertionResult FrameNear(Frame const& a, Frame const& b, double tol) {
  if (a.Dist(b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "frames differ by " << a.Dist(b) << " (tol " << tol << ")\n"
         << a.ToString() << "vs\n"
         << b.ToString();
}

#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_TRUE(::frametest::VecNear((a), (b), (tol)))
#define EXPECT_FRAME_NEAR(a, b, tol) EXPECT_TRUE(::frametest::FrameNear((a), (b), (tol)))

// Random right-handed orthonormal frames: orientation uniform (normalised Gaussian
// quaternion), origin in a box.
struct RandomFrames {
  std::mt19937 gen;
  std::uniform_real_distribution<double> box{-10, 10};
  std::normal_distribution<double> gauss{0, 1};

  explicit RandomFrames(unsigned seed = 20240611) : gen(seed) {}

  SMat Point() { return {box(gen), box(gen), box(gen)}; }
  SMat Direction() {
    SMat d;
    do d.Set(gauss(gen), gauss(gen), gauss(gen));
    while (d.Norm() < 1e-3);
    d.Normalize(0);
    return d;
  }
  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen);
  }
  Eigen::Quaterniond Orientation() {
    Eigen::Quaterniond q(gauss(gen), gauss(gen), gauss(gen), gauss(gen));
    return q.normalized();
  }
  Frame Next() {
    Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
    t.linear() = Orientation().toRotationMatrix();
    t.translation() = E(Point());
    return FromIso(t);
  }
};

}  // namespace frametest
