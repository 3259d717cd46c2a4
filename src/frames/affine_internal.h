#pragma once
// The inverse that the affine transforms trust.
#include <zumbra/linalg/mat.h>

namespace Qz::internal {

// out := m^-1 (Mat::GetInverse), true only when m is square and has one: the LU
// decomposition also passes singular matrices, with a tiny pivot and huge entries, so the
// result is accepted only when m out is within kInverseCheckTol of the identity in every
// element (NaN fails). An empty m is its own inverse. out is written even when the answer is
// false.
bool CheckedInverse(Mat const& m, Mat& out);

}  // namespace Qz::internal
