#pragma once
// Polinom: a polynomial held in a one-row matrix. Of degree d it is 1 x (d + 1), element k
// being the coefficient of lambda^k (lowest degree first). It adds no data to Mat.
#include <zumbra/export.h>
#include <zumbra/linalg/mat.h>

namespace Qz {

class ZUMBRA_API Polinom : public Mat {
 public:
  // Empty; SetDimensions(1, d + 1) makes room for degree d.
  Polinom() = default;
  Polinom(Polinom const& p) = default;
  Polinom(Polinom&& p) noexcept = default;
  Polinom& operator=(Polinom const& p) = default;
  ~Polinom() override;

  // Degree: columns - 1 (-1 for an empty polynomial).
  int GetDegree() const { return m_nCols - 1; }
  // The value at x (Horner); 0 for an empty polynomial.
  double Eval(double x) const;
  // Replaces a polynomial of degree d >= 1 by its quotient by (lambda - x), dropping the
  // remainder, and makes it 1 x d. A polynomial of one coefficient (or none) is unchanged.
  void DivideByRoot(double x);
};

}  // namespace Qz
