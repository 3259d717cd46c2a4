#pragma once
// SolverBase: the abstract base of the library's solvers. It holds nothing but the virtual
// table.
#include <zumbra/export.h>

namespace Qz {

class ZUMBRA_API SolverBase {
 public:
  SolverBase() = default;
  SolverBase(SolverBase const&) = default;
  SolverBase& operator=(SolverBase const&) = default;
  virtual ~SolverBase();
};

}  // namespace Qz
