/*
 * Tests a point against one scalar range per coordinate, failing at the first coordinate outside
 * its range.
 */
#include <zumbra/suite/base/rangemulti.h>

namespace Qz {

RangeMulti::~RangeMulti() = default;

void RangeMulti::SetFull() {
  for (RangeScalar& r : *this) r.SetFull();
}

bool RangeMulti::In(double const* x, double tol) const {
  if (!x) return false;
  int i = 0;
  for (RangeScalar const& r : *this)
    if (!r.In(x[i++], tol)) return false;
  return true;
}

}  // namespace Qz
