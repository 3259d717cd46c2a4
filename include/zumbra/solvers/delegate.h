#pragma once
// IDelegateIntern: the callback through which the solvers and the function classes evaluate a
// caller's function of one double. The library never owns a delegate: whoever attaches one
// keeps it alive for as long as the solver or function may call it, and releases it.
#include <zumbra/export.h>

namespace Qz {

class ZUMBRA_API IDelegateIntern {
 public:
  // The caller's function at x. It may answer NaN or an infinity; every search of the library
  // that meets such a value ends and reports no root rather than trusting it.
  virtual double GetValue(double x) = 0;
  // Not for deleting through: the library never releases a delegate. Virtual so that a
  // caller that does may do it through this interface.
  virtual ~IDelegateIntern() = default;
};

}  // namespace Qz
