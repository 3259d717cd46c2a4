#pragma once
// What the movement, affine and scaling tests share beyond the frame helpers: an Eigen
// vector back as a vector of the library, and a finiteness check.
#include <Eigen/Dense>
#include <cmath>

#include <zumbra/linalg/smat.h>

namespace motiontest {

// Any three-vector expression of Eigen, evaluated.
inline Qz::SMat S(Eigen::Vector3d const& v) {
  return Qz::SMat(v.x(), v.y(), v.z());
}

inline bool Finite(Qz::SMat const& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace motiontest
