#pragma once
// The request of the suite's sphere-services module that the kernel uses: the spherical
// interpolation of two directions. A stand-in service answers it; it is attached to
// DMID_GLOBE when the library loads.
#include <zumbra/export.h>

namespace Qz {

// Command group and command of "combine two directions with a parameter".
inline constexpr int kGlobeGroupVectors = 11;
inline constexpr int kGlobeCommandCombine = 26;

// The unit direction at parameter t on the great arc from a to b (both normalised first):
// t = 0 gives a, t = 1 gives b. False (out unchanged) for a zero or non-finite input, or
// for opposite directions, where the arc is not defined.
ZUMBRA_API bool SphereCombine(double const* a, double const* b, double t, double* out);

// Attaches the stand-in service to DMID_GLOBE (done at load), or detaches it.
ZUMBRA_API void AttachSphereServices(bool attach);

}  // namespace Qz
