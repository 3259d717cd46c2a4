#pragma once
// RangeMulti: a box of intervals, one RangeScalar per index.
#include <zumbra/export.h>
#include <zumbra/suite/base/rangescalar.h>
#include <zumbra/suite/base/simparr.h>

namespace Qz {

class ZUMBRA_API RangeMulti : public CAISimpArr<RangeScalar> {
 public:
  RangeMulti() = default;
  // n empty intervals (SetCount).
  explicit RangeMulti(int n) : CAISimpArr<RangeScalar>(n) {}
  RangeMulti(RangeMulti const&) = default;
  RangeMulti& operator=(RangeMulti const&) = default;
  ~RangeMulti() override;

  // Every interval becomes the whole real line.
  virtual void SetFull();
  // Every interval holds the matching coordinate of x (x has GetCount() values).
  bool In(double const* x, double tol = 0) const;
};

}  // namespace Qz
