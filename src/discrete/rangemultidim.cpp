/*
 * Holds n scalar ranges and passes SetFull on to each of them.
 */
#include <zumbra/discrete/rangemultidim.h>

namespace Qz {

RangeMultiDim::RangeMultiDim(int n) {
  SetCount(n);
}

RangeMultiDim::~RangeMultiDim() = default;

void RangeMultiDim::SetFull() {
  for (RangeScalar& r : *this) r.SetFull();
}

}  // namespace Qz
