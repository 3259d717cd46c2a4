#pragma once
// The literal constants of the library, named once. The angles (the library's own rounded
// values, not the closest doubles to pi), the "no value" marker and the default tolerance are
// shared with the suite's libraries and named in their header, which this one includes; the
// rest are the kernel's own.
#include <zumbra/suite/constants.h>

namespace Qz {

// The angle step of a circle's drawn outline: 2 pi / 96, as the library writes it.
inline constexpr double kCircleDumpStep = 0.0654498469497873;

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
// Factors whose axes are this close to orthonormal (an eighth of kRoundingBand) have a product
// within kRoundingBand of orthonormal: its Gram matrix strays by at most four times theirs
// plus the product's own rounding (about 2e-15), so that its check can be left out.
inline constexpr double kProductFactorBand = kRoundingBand / 8;

// Scalar solver defaults: argument tolerance (Brent's relative tolerance and the width at
// which bisections stop), the same for a solver built from a function pointer, and the step
// of the difference quotients.
inline constexpr double kSolverArgTol = 1e-8;
inline constexpr double kSolverPointerArgTol = 1e-7;
inline constexpr double kSolverDerStep = 1e-7;
// Evaluations Brent's method may spend inside its loop before it gives up.
inline constexpr int kBrentMaxIterations = 100;
// Brent's stop width is 2 tol |b| plus this times tol, the classic method's absolute half
// tolerance: without it the width vanishes with b and a root at 0 is never reached.
inline constexpr double kBrentAbsTolFactor = 0.5;
// The critical-point search raises the argument and value tolerances by these factors.
inline constexpr double kExtremArgTolScale = 1000;
inline constexpr double kExtremValTolScale = 100000;
// Simpson's rule takes one pair of panels per this many argument tolerances of length...
inline constexpr double kSimpsonPairWidth = 100000;
// ...and never more than this many pairs, whatever the length and tolerance.
inline constexpr int kSimpsonMaxPairs = 10000000;

// First-root searches over exact functions: the step of their difference quotient, the margin
// before the domain's end at which the quotient is moved back inside, and the least value
// tolerance (eps) with which a stepping search may run.
inline constexpr double kFunctionDerStep = 1e-7;
inline constexpr double kFunctionDerMargin = 1e-8;
inline constexpr double kFirstRootMinEps = 1e-8;

}  // namespace Qz
