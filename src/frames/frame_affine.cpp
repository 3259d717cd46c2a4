// Frame: the affine transforms of a frame, its local-to-global map and its mirror.
#include <zumbra/frames/affine.h>
#include <zumbra/frames/frame.h>
#include <zumbra/linalg/mat.h>

#include "affine_internal.h"

namespace Qz {

void Frame::GetTransform(AffinTransf& t) const {
  t.matrix.SetDimensions(3, 3);
  GetMatrix(t.matrix);
  t.translation = origin;
}

void Frame::ToGlobal(AffinTransf& t) const {
  Mat a(3, 3);
  GetMatrix(a);
  Mat inverse;
  // A frame's axes need not be orthonormal here, so A^T would not do; without an inverse
  // the matrix itself stands in, as it always has.
  if (!internal::CheckedInverse(a, inverse)) inverse.Replicate(a);
  // A S: column 0 (axis 0) negated.
  Mat as(a);
  for (int r = 0; r < 3; ++r) as.Set(r, 0, -as.GetElem(r, 0));
  t.matrix.Replicate(as * inverse);
  SMat moved;
  moved.Mult(t.matrix, origin);
  t.translation = origin - moved;
}

}  // namespace Qz
