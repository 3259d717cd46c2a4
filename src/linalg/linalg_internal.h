#pragma once
// Small steps of the vector classes that the sources of several families share (not installed).
#include <zumbra/linalg/smat.h>
#include <zumbra/module/exception.h>

namespace Qz::internal {

// A unit vector orthogonal to v into `out` (SMat::GetAnyOrthoVect). A v too short to have one
// gives `fallback` instead of the exception: the callers draw or complete axes and have a
// sensible stand-in ready.
inline void AnyOrthoOr(SMat const& v, SMat& out, SMat const& fallback) {
  try {
    v.GetAnyOrthoVect(out);
  } catch (MatrExeption* e) {
    e->Delete();
    out = fallback;
  }
}

}  // namespace Qz::internal
