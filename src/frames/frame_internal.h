#pragma once
// Small steps shared by the frame sources.
#include <cmath>

#include <zumbra/linalg/smat.h>
#include <zumbra/module/constants.h>
#include <zumbra/module/exception.h>

#include "linalg/linalg_internal.h"

namespace Qz::internal {

// Axis lengths and orthogonality accepted by Frame::IsValid (10^4 times kTol).
inline constexpr double kValidTol = 1e4 * kTol;
// Origins beyond this first coordinate make a frame invalid.
inline constexpr double kMaxOriginX = 1e100;

// Removes from `a` its component along `ref`. Fails, leaving `a` as it was, when `ref` has no
// length or when what remains is no longer than `tol`: a frame never takes an arbitrary
// replacement for an axis the caller gave parallel to another one.
inline bool OrthoTo(SMat& a, SMat const& ref, double tol = kOrthoTol) {
  const double e = ref.SquareNorm();
  if (!(e > 0)) return false;
  const double d = a.Prod(ref);
  if (d == 0) return a.Norm() > tol;
  const SMat r = a - (d / e) * ref;
  if (!(r.Norm() > tol)) return false;
  a = r;
  return true;
}

// Whether i names an axis (0, 1 or 2).
inline bool IsAxisIndex(int i) {
  return i >= 0 && i <= 2;
}

// True when some component of v exceeds 1e-10 in magnitude.
inline bool HasComponent(SMat const& v) {
  return !v.IsZero(kTol);
}

// Axis matrix A times v, A holding the axes as columns.
inline SMat AxesTimes(SMat const* axes, SMat const& v) {
  return SMat(axes[0].x * v.x + axes[1].x * v.y + axes[2].x * v.z,
              axes[0].y * v.x + axes[1].y * v.y + axes[2].y * v.z,
              axes[0].z * v.x + axes[1].z * v.y + axes[2].z * v.z);
}

// A^T v: the components of v along the three axes.
inline SMat AxesTransposeTimes(SMat const* axes, SMat const& v) {
  return SMat(axes[0].Prod(v), axes[1].Prod(v), axes[2].Prod(v));
}

}  // namespace Qz::internal
