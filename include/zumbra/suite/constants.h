#pragma once
// The constants that the suite's libraries and this kernel share, named once: the angles in the
// suite's own rounding (not the closest doubles to pi: results that callers compare against
// stored numbers depend on them), the "no value" marker and the default tolerance. The kernel's
// own constants (zumbra/module/constants.h) include these.

namespace Qz {

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = 1.570796326794895;
inline constexpr double kQuarterPi = 0.7853981633974475;
inline constexpr double kTwoPi = 6.28318530717958;
// Stands for "no angle" where an angle is undefined.
inline constexpr double kThreePi = 9.42477796076937;
inline constexpr double kNoAngle = kThreePi;

// Stands for "no value", "no root" or "not computed".
inline constexpr double kNoValue = 1e307;

// Library-wide default for lengths, distances and component differences.
inline constexpr double kTol = 1e-10;

}  // namespace Qz
