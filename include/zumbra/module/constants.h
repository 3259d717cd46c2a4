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

}  // namespace Qz
