#pragma once
#include <zumbra/export.h>

namespace Qz {

// Rounding helpers on doubles.
class ZUMBRA_API Double {
 public:
  // Nearest integer value (halves away from zero).
  static double Round(double x);
  // Nearest multiple of `step` (step <= 0: Round(x)).
  static double Round(double x, double step);
  // Smallest integer value not below x, where x within tol of an integer counts as it.
  static double Ceil(double x, double tol = 0.0);
  // x reduced into [0, |m|): 0 when x lies within tol of a multiple of m; x itself when
  // m is 0.
  static double Modulod(double x, double m, double tol);
};

}  // namespace Qz
