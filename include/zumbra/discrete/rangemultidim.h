#pragma once
// RangeMultiDim: a box of intervals in n dimensions, one RangeScalar per dimension, on the
// base library's multi-range (no fields of its own).
#include <zumbra/export.h>
#include <zumbra/suite/base/rangemulti.h>

namespace Qz {

class ZUMBRA_API RangeMultiDim : public RangeMulti {
 public:
  RangeMultiDim() = default;
  // n empty intervals (SetCount); n <= 0 gives none.
  explicit RangeMultiDim(int n);
  RangeMultiDim(RangeMultiDim const&) = default;
  RangeMultiDim& operator=(RangeMultiDim const&) = default;
  ~RangeMultiDim() override;

  // Every interval becomes the whole real line.
  void SetFull() override;
};

}  // namespace Qz
