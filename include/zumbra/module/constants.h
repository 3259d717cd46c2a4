#pragma once
// The literal constants of the library, named once. The angle constants are the library's
// own rounded values, not the closest doubles to pi: results that callers compare against
// stored numbers depend on them.

namespace Qz {

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = 1.570796326794895;
inline constexpr double kQuarterPi = 0.7853981633974475;
inline constexpr double kTwoPi = 6.28318530717958;
// Stands for "no angle" where an angle is undefined.
inline constexpr double kThreePi = 9.42477796076937;
inline constexpr double kNoAngle = kThreePi;
// Degrees to radians and back, as the interfaces convert their angles (the first is pi/180
// with the library's pi, the second the suite's own rounding of 180/pi).
inline constexpr double kDegToRad = 0.017453292519943278;
inline constexpr double kRadToDeg = 57.29577951308238;

// The angle step of a circle's drawn outline: 2 pi / 96, as the library writes it.
inline constexpr double kCircleDumpStep = 0.0654498469497873;

// Stands for "no value", "no root" or "not computed".
inline constexpr double kNoValue = 1e307;
// The largest magnitude accepted as a valid coordinate or element.
inline constexpr double kMaxCoord = 1e306;

// Library-wide default for lengths, distances and component differences.
inline constexpr double kTol = 1e-10;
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

}  // namespace Qz
