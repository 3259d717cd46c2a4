#pragma once
// The literal constants of the library, named once. The angles (the library's own rounded
// values, not the closest doubles to pi), the "no value" marker and the default tolerance are
// shared with the suite's libraries and named in their header, which this one includes; the
// rest are the kernel's own.
#include <zumbra/suite/constants.h>

namespace Qz {

// The largest magnitude accepted as a valid coordinate or element.
inline constexpr double kMaxCoord = 1e306;

// Plane side tests use a band of this many tolerances.
inline constexpr double kPlaneBand = 1.5;
// Pivot floor of the LU decomposition.
inline constexpr double kTinyPivot = 1e-20;
// Tolerance of the orthogonalisation steps of frames (SMat::MakeOrtho).
inline constexpr double kOrthoTol = 1e-13;
// Identity and standard-axis tests of frames (10^3 times kTol).
inline constexpr double kIdentityTol = 1e3 * kTol;
// Band of the in-plane classification of triangle points (10^2 times kTol).
inline constexpr double kTol2D = 1e-8;
// An inverse is taken only when M times it is this close to the identity in every element
// (10^4 times kTol): the LU decomposition passes singular matrices with a tiny pivot.
inline constexpr double kInverseCheckTol = 1e4 * kTol;
// Coordinates beyond this magnitude (2^200) are measured at a power-of-two scale that brings
// them to about 2^100 (kScaledExponent): a triangle's unnormalised normal grows as the square
// of its extent and its squared norm as the fourth power, which stays in range below 2^256.
inline constexpr double kScaledExtent = 0x1p200;
inline constexpr int kScaledExponent = 100;
// Axes whose squared norms and products are this close to 1 and 0 are orthonormal to the
// rounding of a few products (about 50 ulps): repairing them changes nothing beyond rounding.
inline constexpr double kRoundingBand = 1e-14;

}  // namespace Qz
